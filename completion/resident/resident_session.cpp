// The resident session's hooks.
#include "resident_session.hpp"


#include "control_slots.hpp"
#include "directory_lister.hpp"
#include "dos_text.hpp"
#include "foreground_directory.hpp"
#include "full_io.hpp"
#include "hot_key_keys.hpp"
#include "typed_text.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zento {
namespace {

// The host's speaker: the terminal bell. Tone and length are the terminal's own.
class TerminalBell final : public Speaker {
public:
    explicit TerminalBell(Relay& relay) : relay_(relay) {}
    // Both arguments are ignored, so every tone the completion asks for becomes a single BEL byte
    // written to the terminal.
    void tone(unsigned, unsigned) override { relay_.to_terminal("\a"); }

private:
    Relay& relay_;
};

}  // namespace

// Without an erase character the text is returned unchanged; with 0x7f, for example, "ab\b"
// becomes "ab" followed by 0x7f.
std::string as_keys(std::string_view text, std::optional<char> erase) {
    std::string keys(text);
    if (erase)
        for (char& c : keys)
            if (c == '\b') c = *erase;
    return keys;
}

ResidentSession::ResidentSession(const ShellProcess& shell, const Settings& settings,
                                 ControlSlot slot, int terminal_in, const TerminalMode& terminal,
                                 WindowSize size, int wake)
    : shell_(shell), settings_(settings), slot_(std::move(slot)), terminal_in_(terminal_in),
      terminal_(terminal), wake_(wake), model_(size.rows, size.columns) {
    completion_.shell_reads_utf8 = environment_reads_utf8();
    // Loads the hot key sequences before the first typed bytes reach the filter.
    update_hot_key();
}

ResidentSession::~ResidentSession() {
    // The slot is given back only while still held; remove() sets it to -1 so it is never given up
    // twice.
    if (slot_.slot >= 0) give_up_slot(slot_.terminal_dir, slot_.slot, slot_.listener);
}

void ResidentSession::update_hot_key() {
    // An empty list when removed or sleeping means no sequence is caught, so every key reaches the
    // gate unfiltered.
    filter_.set_sequences(removed_ || settings_.sleeping ? std::vector<std::string>{}
                                                         : hot_key_sequences(settings_.hot_key));
}

void ResidentSession::typed(std::string_view bytes, Relay& relay) {
    // The key and paste pauses in due() and timer() are measured from this stamp.
    last_key_ = RelayClock::now();
    std::vector<TypedEvent> events;
    filter_.feed(bytes, events);
    pass_typed(events, relay);
}

void ResidentSession::pass_typed(const std::vector<TypedEvent>& events, Relay& relay) {
    std::string to_shell;
    gate_.typed(events, RelayClock::now(), to_shell);
    relay.to_shell(to_shell);
}

// Also after removal: at the end the screen tells whether the terminal was left on the
// alternate screen.
void ResidentSession::shown(std::string_view bytes) { model_.feed(bytes); }

RelayClock::time_point ResidentSession::due(const Relay& relay) {
    // The earliest of the gate's deadline and any open pause: with a key open at t and the gate
    // due at t+100ms, this returns t+40ms.
    RelayClock::time_point next = gate_.due(relay.last_activity());
    if (filter_.key_open()) next = std::min(next, last_key_ + KEY_PAUSE);
    if (filter_.in_paste()) next = std::min(next, last_key_ + PASTE_PAUSE);
    return next;
}

void ResidentSession::timer(Relay& relay) {
    const auto now = RelayClock::now();
    // A key still open after KEY_PAUSE (a lone Esc) is closed and its events passed on before the
    // gate is checked.
    if (filter_.key_open() && now >= last_key_ + KEY_PAUSE) {
        std::vector<TypedEvent> events;
        filter_.quiet(events);
        pass_typed(events, relay);
    }
    if (filter_.in_paste() && now >= last_key_ + PASTE_PAUSE) {
        std::vector<TypedEvent> events;
        filter_.end_paste(events);
        pass_typed(events, relay);
    }
    // Checked after the filter flushes, so events the pauses released are already in the gate.
    switch (gate_.check(now, relay.last_activity())) {
    case Moment::WAIT: break;
    case Moment::RUN: run_completion(relay); break;
    case Moment::GIVE_UP: relay.to_shell(gate_.close()); break;
    }
}

void ResidentSession::run_completion(Relay& relay) {
    // Taken first, so the completion reads the screen as the shell last drew it.
    const ScreenSnapshot screen = model_.snapshot();
    const char* home = std::getenv("HOME");
    DirectoryLister directories(foreground_directory(shell_.master, shell_.terminal, shell_.pid),
                                home ? home : "");
    TerminalBell bell(relay);
    const CompletionResult result =
        completion_step(screen, directories, bell, settings_, completion_);
    if (!result.listing.empty()) {
        const std::string shown_text = dos::to_dos_text(result.listing);
        relay.to_terminal(shown_text);
        // Fed to the model as well, so the next snapshot includes the listing just written.
        model_.feed(shown_text);
    }
    const std::string text(completion_.typing_queue.pending());
    // All pending text is taken and the queue advanced past it, so each queued byte is sent once.
    completion_.typing_queue.advance(text.size());
    relay.to_shell(as_keys(text, erase_character(shell_.master)));
    // The gate's closing bytes go after the completion's keys.
    relay.to_shell(gate_.close());
}

void ResidentSession::watched(std::vector<int>& fds) {
    // Once removed the listener is -1 and no longer watched.
    if (slot_.listener >= 0) fds.push_back(slot_.listener);
}

void ResidentSession::ready(int fd, Relay& relay) {
    if (fd != slot_.listener) return;
    const int connection = ::accept4(slot_.listener, nullptr, nullptr, SOCK_CLOEXEC);
    // A failed accept is dropped; the next readiness tries again.
    if (connection < 0) return;
    answer_control(connection);
    ::close(connection);
    // If the request removed the session, the gate is closed and what it holds goes to the shell.
    if (removed_) relay.to_shell(gate_.close());
}

void ResidentSession::answer_control(int connection) {
    answer_connection(connection, settings_, ::getuid(), /*removal_allowed=*/true,
                      [this] { remove(); }, CONTROL_ANSWER_MS);
    // A request may change the settings or remove the session, either of which changes the
    // sequences.
    update_hot_key();
}

// Stops completing and gives up the slot; the relay goes on passing bytes unchanged.
void ResidentSession::remove() {
    removed_ = true;
    if (slot_.slot >= 0) give_up_slot(slot_.terminal_dir, slot_.slot, slot_.listener);
    slot_.slot = -1;
    // Both set to -1 so the destructor, watched() and ready() no longer use them.
    slot_.listener = -1;
}

void ResidentSession::follow_window_size() {
    const auto size = window_size(terminal_in_);
    // Without a readable size, neither the shell nor the model is changed.
    if (!size) return;
    set_window_size(shell_.master, *size);
    model_.resize(size->rows, size->columns);
}

void ResidentSession::reap_shell(Relay& relay) {
    int status = 0;
    pid_t got;
    // Retried only on EINTR; with WNOHANG a still running shell returns 0 and nothing happens.
    while ((got = ::waitpid(shell_.pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (got == shell_.pid) {
        shell_status_ = status;
        relay.finish();
    }
}

void ResidentSession::woken(Relay& relay) {
    unsigned char signals[64];
    // Each byte is one signal number; a failed read gives n < 0 and the loop does nothing.
    const ssize_t n = ::read(wake_, signals, sizeof signals);
    for (ssize_t i = 0; i < n; ++i) {
        switch (signals[i]) {
        case SIGCHLD: reap_shell(relay); break;
        case SIGWINCH: follow_window_size(); break;
        case SIGTSTP:
            // The terminal mode is restored before stopping and made raw again on resume, with the
            // size re-read since it may have changed meanwhile.
            terminal_.restore();
            ::kill(::getpid(), SIGSTOP);
            terminal_.make_raw();
            follow_window_size();
            break;
        case SIGCONT:
            terminal_.make_raw();
            follow_window_size();
            break;
        default: relay.finish(); break;  // SIGTERM, SIGHUP, SIGINT: end the session
        }
    }
}

}  // namespace zento
