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

    // A change of the screen's cells, to see whether the cursor waits past the last column.
    void written(int row, int end_column);

private:
    VTerm* vt_;
    bool wrote_last_column_ = false;  // the last change ended in the last column
    int written_row_ = -1;            // on this row
};

}  // namespace zento
