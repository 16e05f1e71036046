// The terminal backend: shows the console's screen on an ncursesw terminal, reads keys in raw
// mode and rings the bell for tones. One Terminal at a time.
#pragma once

#include <memory>
#include <string>

#include "console.hpp"

namespace tamvedit {

class Terminal : public KeySource, public Speaker {
public:
    Terminal();
    ~Terminal() override;  // restores the terminal
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Takes over the terminal on standard input and output. Returns false with a message in
    // *error (not a terminal, or smaller than 80 x 25) and leaves the terminal untouched.
    bool open(std::string* error);
    // Gives the terminal back as it was; also done by the destructor and after fatal signals.
    void close();
    bool is_open() const { return open_; }

    int next_key(const ScreenImage& screen, int cursor_row, int cursor_col) override;
    void sound(int frequency, int milliseconds) override;

private:
    struct State;
    std::unique_ptr<State> state_;
    bool open_ = false;
};

}  // namespace tamvedit
