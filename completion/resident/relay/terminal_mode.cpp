// Terminal modes and window size through termios and ioctl.
#include "terminal_mode.hpp"

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zento {
namespace {

bool set_modes(int fd, const termios& modes) {
    while (::tcsetattr(fd, TCSADRAIN, &modes) != 0)
        if (errno != EINTR) return false;
    return true;
}

}  // namespace

bool TerminalMode::capture(int fd) {
    if (::tcgetattr(fd, &saved_) != 0) return false;
    fd_ = fd;
    return true;
}

bool TerminalMode::make_raw() const {
    if (fd_ < 0) return false;
    termios raw = saved_;
    ::cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return set_modes(fd_, raw);
}

bool TerminalMode::restore() const { return fd_ >= 0 && set_modes(fd_, saved_); }

std::optional<WindowSize> window_size(int fd) {
    winsize ws{};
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
    if (erase == _POSIX_VDISABLE) return std::nullopt;
    return static_cast<char>(erase);
}

}  // namespace zento
