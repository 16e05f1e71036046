// The relay loop: poll, read, pass on, with whole writes and a drain at the end.
#include "relay.hpp"

#include "full_io.hpp"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace zento {
namespace {

// Turns a due time into a poll timeout: max gives -1 (wait with no limit) and a past time gives 0.
// It rounds up so poll does not wake just before the due time; for example, 1.2 ms left gives 2.
// The cap of 60000 ms is safe because run() recomputes the timeout each turn.
int milliseconds_until(RelayClock::time_point due) {
    if (due == RelayClock::time_point::max()) return -1;
    const auto now = RelayClock::now();
    if (due <= now) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
    return ms > 60000 ? 60000 : static_cast<int>(ms);
}

}  // namespace

void RelayHooks::typed(std::string_view bytes, Relay& relay) { relay.to_shell(bytes); }

Relay::Relay(const RelayEnds& ends, RelayHooks& hooks) : ends_(ends), hooks_(hooks) {
    const int flags = ::fcntl(ends_.shell, F_GETFL);
    // Only the shell end is made non-blocking, so a full pseudo-terminal never blocks the loop. If
    // F_GETFL fails, the flags are left as they are.
    if (flags >= 0) ::fcntl(ends_.shell, F_SETFL, flags | O_NONBLOCK);
}

void Relay::to_shell(std::string_view bytes) {
    // Bytes are appended behind any still queued, which keeps them in order.
    to_shell_.append(bytes);
    write_shell();
}

void Relay::to_terminal(std::string_view bytes) {
    if (terminal_failed_) return;
    // After one failed write, all later output is dropped, and run() returns TERMINAL_FAILED on
    // its next turn.
    if (!dos::write_all(ends_.terminal_out, bytes.data(), bytes.size())) terminal_failed_ = true;
}

void Relay::write_shell() {
    while (!to_shell_.empty()) {
        const ssize_t n = ::write(ends_.shell, to_shell_.data(), to_shell_.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            // On EAGAIN the queue is kept and a later POLLOUT resumes writing.
            if (errno != EAGAIN && errno != EWOULDBLOCK) to_shell_.clear();  // the shell is gone
            return;
        }
        // A partial write removes only the prefix that was written.
        to_shell_.erase(0, static_cast<std::size_t>(n));
        last_activity_ = RelayClock::now();
    }
}

// Reads one chunk of shell output and shows it; false when nothing was there to read.
bool Relay::read_shell(bool& closed) {
    char* buffer = read_buffer_.data();
    const ssize_t n = dos::read_some(ends_.shell, buffer, read_buffer_.size());
    // End of file or any error other than EAGAIN means the pseudo-terminal has closed.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        closed = true;  // EIO: every holder of the terminal's other side has closed it
        return false;
    }
    if (n < 0) return false;
    const std::string_view output(buffer, static_cast<std::size_t>(n));
    to_terminal(output);
    last_activity_ = RelayClock::now();
    hooks_.shown(output);
    return true;
}

// Passes on what the shell has written and not yet been read.
bool Relay::drain_shell() {
    bool closed = false;
    // Reads until the pseudo-terminal has nothing more (EAGAIN) or closes.
    while (read_shell(closed)) {
    }
    return closed;
}

RelayEnd Relay::run() {
    std::vector<pollfd> fds;
    std::vector<int> extra;
    for (;;) {
        if (terminal_failed_) return RelayEnd::TERMINAL_FAILED;
        if (finishing_) {
            // Output already waiting is passed on before run() returns.
            drain_shell();
            return RelayEnd::SHELL_FINISHED;
        }
        extra.clear();
        hooks_.watched(extra);
        fds.clear();
        // With 64 KiB or more queued, the terminal entry gets fd -1, which poll ignores. Keys then
        // wait in the terminal until the shell reads its input, and the queue stops growing.
        const bool take_keys = to_shell_.size() < SHELL_QUEUE_LIMIT;
        // POLLOUT is asked only while bytes wait; otherwise poll would report the writable shell
        // at once on every turn.
        fds.push_back({ends_.shell, static_cast<short>(POLLIN | (to_shell_.empty() ? 0 : POLLOUT)), 0});
        fds.push_back({take_keys ? ends_.terminal_in : -1, POLLIN, 0});
        // The entries at indices 0, 1 and 2 are fixed and relied upon below; hook descriptors
        // start at 3.
        fds.push_back({ends_.wake, POLLIN, 0});
        for (int fd : extra) fds.push_back({fd, POLLIN, 0});

        const int ready = ::poll(fds.data(), fds.size(), milliseconds_until(hooks_.due(*this)));
        // On EINTR the loop goes on with ready below 0, so only the timer check runs.
        if (ready < 0 && errno != EINTR) return RelayEnd::TERMINAL_FAILED;

        if (ready > 0) {
            if (fds[0].revents & POLLOUT) write_shell();
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                // A few reads in a row while output keeps coming: fewer polls, keys still read.
                bool closed = false;
                // At most 8 chunks are read per turn, so typed keys are still handled while output
                // streams.
                for (int reads = 0; reads < 8 && read_shell(closed);) ++reads;
                if (closed) {
                    drain_shell();
                    return RelayEnd::SHELL_CLOSED;
                }
            }
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                const ssize_t n = dos::read_some(ends_.terminal_in, buffer, sizeof buffer);
                // End of file ends the relay. EAGAIN is tolerated, since the terminal's file
                // description may be non-blocking when shared.
                if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)))
                    return RelayEnd::TERMINAL_CLOSED;
                if (n > 0) hooks_.typed(std::string_view(buffer, static_cast<std::size_t>(n)), *this);
            }
            if (fds[2].revents & POLLIN) hooks_.woken(*this);
            for (std::size_t i = 3; i < fds.size(); ++i)
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) hooks_.ready(fds[i].fd, *this);
        }
        // due() is asked again, since the hooks above may have moved it. The timer fires whenever
        // that time has passed, whether poll timed out or not.
        if (hooks_.due(*this) <= RelayClock::now()) hooks_.timer(*this);
    }
}

}  // namespace zento
