// The real terminal's modes and size: raw mode for the session, and putting them back.
#pragma once

#include <optional>
#include <termios.h>

namespace zento {

struct WindowSize {
    unsigned short rows = 24;
    unsigned short columns = 80;
};

// Holds the terminal's modes as found, so that they can be put back.
class TerminalMode {
public:
    // Reads the modes of `fd`; false when it is not a terminal.
    bool capture(int fd);
    // Raw mode: every byte arrives as typed (no signals, no echo, no line editing, no flow
    // control), and output is passed unchanged.
    bool make_raw() const;
    // The modes as captured (after output already written has drained).
    bool restore() const;

private:
    int fd_ = -1;
    termios saved_{};
};

// The window size of a terminal, or nothing when it has none.
std::optional<WindowSize> window_size(int fd);
bool set_window_size(int fd, WindowSize size);

// The erase character the terminal's line discipline uses (typed as Backspace), or nothing.
std::optional<char> erase_character(int fd);

}  // namespace zento
