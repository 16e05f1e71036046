// The byte relay between the real terminal and the shell's pseudo-terminal, over given descriptors.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace zento {

using RelayClock = std::chrono::steady_clock;

// The descriptors the relay moves bytes between. It does not own them. `shell` is made
// non-blocking; the terminal descriptors are left as they are (they may share a file
// description with the user's other programs).
struct RelayEnds {
    int terminal_in = -1;
    int terminal_out = -1;
    int shell = -1;
    int wake = -1;  // optional: readable when a signal arrived (the read end of a self-pipe)
};

class Relay;

// What the resident session adds to the plain relay. The defaults relay bytes unchanged.
class RelayHooks {
public:
    virtual ~RelayHooks() = default;
    // Bytes typed on the terminal; pass what the shell gets with relay.to_shell().
    virtual void typed(std::string_view bytes, Relay& relay);
    // Shell output, already written whole to the terminal.
    virtual void shown(std::string_view) {}
    // The wake descriptor is readable (its bytes are for the hooks to read).
    virtual void woken(Relay&) {}
    // Further descriptors to watch for input, and what to do when one is readable.
    virtual void watched(std::vector<int>&) {}
    virtual void ready(int, Relay&) {}
    // When the next timer() is due; RelayClock::time_point::max() for never.
    virtual RelayClock::time_point due(const Relay&) { return RelayClock::time_point::max(); }
    virtual void timer(Relay&) {}
};

enum class RelayEnd {
    SHELL_CLOSED,     // the pseudo-terminal closed (EIO or end of file) after all its output
    SHELL_FINISHED,   // finish() was called; the output already there was passed on
    TERMINAL_CLOSED,  // the terminal's input ended or failed
    TERMINAL_FAILED,  // writing to the terminal failed
};

class Relay {
public:
    Relay(const RelayEnds& ends, RelayHooks& hooks);

    RelayEnd run();

    // Queues bytes for the shell's input; they are written whole, in order.
    void to_shell(std::string_view bytes);
    // Writes bytes whole to the terminal now.
    void to_terminal(std::string_view bytes);
    // Ends run() once the output waiting on the pseudo-terminal has been passed on.
    void finish() { finishing_ = true; }

    // The last moment shell output arrived or typed bytes were written to the shell.
    RelayClock::time_point last_activity() const { return last_activity_; }
    bool shell_input_pending() const { return !to_shell_.empty(); }

private:
    bool read_shell(bool& closed);
    bool drain_shell();
    void write_shell();

    static constexpr std::size_t SHELL_QUEUE_LIMIT = 1 << 16;  // stop reading keys beyond this

    RelayEnds ends_;
    RelayHooks& hooks_;
    std::string to_shell_;
    std::vector<char> read_buffer_ = std::vector<char>(1 << 16);  // large reads: fewer calls
    bool finishing_ = false;
    bool terminal_failed_ = false;
    RelayClock::time_point last_activity_ = RelayClock::now();
};

}  // namespace zento
