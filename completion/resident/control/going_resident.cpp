// Setting up the session, running the relay, and putting everything back at the end.
#include "going_resident.hpp"

#include "control_slots.hpp"
#include "dos_text.hpp"
#include "full_io.hpp"
#include "messages.hpp"
#include "pty_shell.hpp"
#include "relay.hpp"
#include "resident_session.hpp"
#include "terminal_mode.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zento {
namespace {

int wake_write_end = -1;

void note_signal(int signal_number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal_number);
    [[maybe_unused]] const ssize_t n = ::write(wake_write_end, &byte, 1);
    errno = saved;
}

constexpr int SESSION_SIGNALS[] = {SIGCHLD, SIGWINCH, SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGINT};

bool catch_signals(int wake[2]) {
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    wake_write_end = wake[1];
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : SESSION_SIGNALS) ::sigaction(sig, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    return true;
}

// Takes the lowest free control slot of the shell's terminal; slot -1 when there is none.
ControlSlot take_control_slot(dev_t terminal) {
    ControlSlot slot;
    const uid_t uid = ::getuid();
    const ControlDirectory base = control_directory(uid);
    slot.terminal_dir = terminal_directory(base.path, terminal);
    std::string error;
    int lock = -1;
    // The lock is retried while a copy that is ending removes the directory under it.
    for (int tries = 0; lock < 0 && tries < 5; ++tries) {
        if (!ensure_private_directories(base.root, slot.terminal_dir, uid, error)) {
            dos::TextWriter(2).write(std::string(MSG_PREFIX) +
                                     "no control slot, later runs cannot reach this copy: " +
                                     error + "\n");
            return slot;
        }
        lock = lock_terminal_directory(slot.terminal_dir);
    }
    const SlotSearch search = search_slots(slot.terminal_dir, uid, CONTROL_ANSWER_MS);
    if (search.connection >= 0) ::close(search.connection);
    if (search.free_slot >= 0) {
        slot.listener = listen_on_slot(slot.terminal_dir, search.free_slot);
        if (slot.listener >= 0) slot.slot = search.free_slot;
    }
    if (lock >= 0) ::close(lock);
    return slot;
}

// Waits for the shell after its terminal has been closed (which hangs it up).
int wait_for_shell(pid_t pid) {
    int status = 0;
    for (int tries = 0; tries < 50; ++tries) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR)) return status;
        ::usleep(100000);
        if (tries == 20) ::kill(pid, SIGHUP);
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Where the shell's output goes: the terminal the keys come from. That is standard output
// when standard output is that terminal; otherwise (`ZENTO > /dev/null` quietens the status
// report only) the terminal is opened anew for writing, where it can be. -1 when neither is
// possible.
int open_terminal_output(int terminal_fd) {
    struct stat keys {}, out {};
    if (::fstat(terminal_fd, &keys) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && S_ISCHR(out.st_mode) &&
        out.st_rdev == keys.st_rdev)
        return ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    const char* name = ::ttyname(terminal_fd);
    const int opened = name ? ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
    // A terminal without a name here (no /dev/pts in this namespace): standard output, as
    // given, is all there is.
    return opened >= 0 ? opened : ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
}

}  // namespace

int go_resident(const Settings& settings, int terminal_fd, std::string& error) {
    TerminalMode terminal;
    if (!terminal.capture(terminal_fd)) {
        error = "standard input is not a terminal";
        return -1;
    }
    const int output = open_terminal_output(terminal_fd);
    const dos::FdCloser output_closer(output);
    if (output < 0) {
        error = "cannot write to the terminal on standard input";
        return -1;
    }
    const WindowSize size = window_size(terminal_fd).value_or(WindowSize{});
    termios modes{};
    ::tcgetattr(terminal_fd, &modes);

    ShellProcess shell;
    if (!open_pseudo_terminal(size, &modes, shell, error)) return -1;
    ControlSlot slot = take_control_slot(shell.terminal);
    int wake[2];
    if (!catch_signals(wake)) {
        error = "cannot catch signals";
        return -1;
    }
    if (!start_shell(user_shell(), shell, error)) {
        if (slot.slot >= 0) give_up_slot(slot.terminal_dir, slot.slot, slot.listener);
        return -1;
    }
    terminal.make_raw();

    int status = 0;
    {
        ResidentSession session(shell, settings, std::move(slot), terminal_fd, terminal, size,
                                wake[0]);
        Relay relay(RelayEnds{terminal_fd, output, shell.master, wake[0]}, session);
        relay.run();
        ::close(shell.master);
        status = session.shell_status() ? *session.shell_status() : wait_for_shell(shell.pid);
        const std::string reset = terminal_reset_sequence(session.on_alternate_screen());
        dos::write_all(output, reset.data(), reset.size());
    }
    terminal.restore();
    return exit_status_of(status);
}

}  // namespace zento
