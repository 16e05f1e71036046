// The screen model: a terminal emulator (libvterm) fed with everything the session shows.
#pragma once

#include "screen_snapshot.hpp"

#include <string_view>

struct VTerm;

namespace zento {

class ScreenModel {
public:
    ScreenModel(int rows, int columns);
    ~ScreenModel();
    ScreenModel(const ScreenModel&) = delete;
    ScreenModel& operator=(const ScreenModel&) = delete;

    // Bytes written to the terminal, in the order the terminal got them.
    void feed(std::string_view bytes);
    void resize(int rows, int columns);

    // The screen as it stands, with the cursor.
    ScreenSnapshot snapshot() const;

private:
    VTerm* vt_;
};

}  // namespace zento
