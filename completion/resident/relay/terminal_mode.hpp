// The real terminal's modes and size: raw mode for the session, and putting them back.
#pragma once

#include <optional>
#include <string>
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

// Waits until this process's group is the foreground group of the terminal `fd`: a group in the
// background is stopped, as the terminal stops a background job that reads it, until the shell
// brings it back with `fg`. True at once when `fd` is not this process's controlling terminal.
// False, with the terminal untouched, when the group cannot be stopped (SIGTTIN ignored or
// blocked, or a group without a shell to continue it, whose stop the kernel refuses).
bool wait_for_foreground(int fd);

// What puts the real terminal back in its normal state after a session, whatever the programs
// in it left switched on: the normal screen (only when `alternate_screen`, since leaving it also
// moves the cursor back), normal cursor keys and keypad, bracketed paste and mouse reports off,
// the cursor shown, plain colours.
std::string terminal_reset_sequence(bool alternate_screen);

// The window size of a terminal, or nothing when it has none.
std::optional<WindowSize> window_size(int fd);
bool set_window_size(int fd, WindowSize size);

// The erase character the terminal's line discipline uses (typed as Backspace), or nothing.
std::optional<char> erase_character(int fd);

}  // namespace zento
