// Terminal modes and window size through termios and ioctl.
#include "terminal_mode.hpp"

#include <cerrno>
#include <csignal>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zento {
namespace {

bool set_modes(int fd, const termios& modes) {
    // TCSADRAIN first waits for pending output to be written. That wait can be interrupted by a
    // signal, so it is retried on EINTR.
    while (::tcsetattr(fd, TCSADRAIN, &modes) != 0)
        if (errno != EINTR) return false;
    return true;
}

// Set only by the SIGCONT handler, so its type allows writing from a handler.
volatile sig_atomic_t continued = 0;

void note_continued(int) { continued = 1; }

}  // namespace

bool wait_for_foreground(int fd) {
    // The previous SIGCONT disposition is saved and put back before returning.
    struct sigaction on_continue {}, previous {};
    on_continue.sa_handler = note_continued;
    sigemptyset(&on_continue.sa_mask);
    ::sigaction(SIGCONT, &on_continue, &previous);
    bool held = false;
    for (;;) {
        const pid_t foreground = ::tcgetpgrp(fd);
        // Not the controlling terminal (ENOTTY): there is no foreground to wait for.
        held = (foreground < 0 && errno == ENOTTY) || foreground == ::getpgrp();
        if (held || foreground < 0) break;
        // Cleared before the stop, so only a SIGCONT that arrives after it counts.
        continued = 0;
        ::kill(0, SIGTTIN);  // stops the group here until it is continued
        // If kill returned without a SIGCONT, the stop did not happen (refused, ignored or
        // blocked), so the wait gives up and returns false.
        if (!continued) break;
    }
    ::sigaction(SIGCONT, &previous, nullptr);
    return held;
}

std::string terminal_reset_sequence(bool alternate_screen) {
    // The alternate screen is left first, so the resets that follow take effect on the normal
    // screen.
    std::string reset = alternate_screen ? "\033[?1049l" : "";
    reset += "\033[?1l\033>";                                     // cursor keys, keypad
    reset += "\033[?2004l";                                        // bracketed paste
    reset += "\033[?1000l\033[?1002l\033[?1003l\033[?1006l";        // mouse reports
    reset += "\033[?25h\033[m";                                    // cursor shown, plain pen
    return reset;
}

bool TerminalMode::capture(int fd) {
    if (::tcgetattr(fd, &saved_) != 0) return false;
    fd_ = fd;
    return true;
}

bool TerminalMode::make_raw() const {
    if (fd_ < 0) return false;
    termios raw = saved_;
    ::cfmakeraw(&raw);
    // With VMIN 1 and VTIME 0, a read waits for at least one byte, with no timer.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return set_modes(fd_, raw);
}

bool TerminalMode::restore() const { return fd_ >= 0 && set_modes(fd_, saved_); }

std::optional<WindowSize> window_size(int fd) {
    winsize ws{};
    // A size with zero rows or columns is treated as no size.
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return std::nullopt;
    return WindowSize{ws.ws_row, ws.ws_col};
}

bool set_window_size(int fd, WindowSize size) {
    winsize ws{};
    ws.ws_row = size.rows;
    ws.ws_col = size.columns;
    return ::ioctl(fd, TIOCSWINSZ, &ws) == 0;
}

std::optional<char> erase_character(int fd) {
    termios modes{};
    if (::tcgetattr(fd, &modes) != 0) return std::nullopt;
    const cc_t erase = modes.c_cc[VERASE];
    // _POSIX_VDISABLE in VERASE means the terminal has no erase character.
    if (erase == _POSIX_VDISABLE) return std::nullopt;
    return static_cast<char>(erase);
}

}  // namespace zento
