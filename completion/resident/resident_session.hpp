// The resident copy at work: the relay hooks that catch the hot key, run the completion at the
// safe moment, answer the control slot and follow the shell's signals and window size.
#pragma once

#include "completion_gate.hpp"
#include "control_record.hpp"
#include "engine.hpp"
#include "hot_key_filter.hpp"
#include "pty_shell.hpp"
#include "relay.hpp"
#include "screen_follower.hpp"
#include "settings.hpp"
#include "terminal_mode.hpp"

#include <optional>
#include <string>

namespace zento {

// The control slot the copy listens on; slot -1 when it found none free.
struct ControlSlot {
    std::string terminal_dir;
    int slot = -1;
    int listener = -1;
};

// Typed keys that stay open (a lone Esc) end after this pause.
inline constexpr std::chrono::milliseconds KEY_PAUSE{40};
// A paste whose end mark never came ends after this pause in the typing.
inline constexpr std::chrono::milliseconds PASTE_PAUSE{1000};
// How long the control handler waits for a request after answering the connection.
inline constexpr int CONTROL_ANSWER_MS = 1000;

class ResidentSession final : public RelayHooks {
public:
    ResidentSession(const ShellProcess& shell, const Settings& settings, ControlSlot slot,
                    int terminal_in, const TerminalMode& terminal, WindowSize size, int wake);
    ~ResidentSession() override;

    void typed(std::string_view bytes, Relay& relay) override;
    void shown(std::string_view bytes) override;
    void woken(Relay& relay) override;
    void watched(std::vector<int>& fds) override;
    void ready(int fd, Relay& relay) override;
    RelayClock::time_point due(const Relay& relay) override;
    void timer(Relay& relay) override;

    // The shell's wait status once it has ended.
    std::optional<int> shell_status() const { return shell_status_; }
    bool removed() const { return removed_; }
    const Settings& settings() const { return settings_; }
    // Whether the session's output has left the terminal on its alternate screen.
    bool on_alternate_screen() { return model_.on_alternate_screen(); }

private:
    void pass_typed(const std::vector<TypedEvent>& events, Relay& relay);
    void run_completion(Relay& relay);
    void answer_control(int connection);
    void remove();
    void update_hot_key();
    void follow_window_size();
    void reap_shell(Relay& relay);

    ShellProcess shell_;
    Settings settings_;
    ControlSlot slot_;
    int terminal_in_;
    const TerminalMode& terminal_;
    int wake_;
    bool removed_ = false;
    HotKeyFilter filter_;
    CompletionGate gate_;
    ScreenFollower model_;
    CompletionState completion_;
    RelayClock::time_point last_key_ = RelayClock::now();
    std::optional<int> shell_status_;
};

// The typing queue's text as keys for the pseudo-terminal: a backspace becomes the terminal's
// erase character, which is what the Backspace key sends on this host.
std::string as_keys(std::string_view text, std::optional<char> erase);

}  // namespace zento
