// Opening the pseudo-terminal and starting the shell in it.
#include "pty_shell.hpp"

#include "full_io.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zento {
namespace {

// Reads errno, so it must be called before anything else can change it.
std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// In the child: becomes the shell. Reports the exec failure's errno on `report`.
[[noreturn]] void become_shell(const std::string& shell, int slave, int report) {
    ::setsid();
    // setsid comes first because TIOCSCTTY only works for a session leader without a controlling
    // terminal. The slave was opened O_CLOEXEC, so only the copies on 0, 1 and 2 survive exec.
    if (::ioctl(slave, TIOCSCTTY, 0) != 0 || ::dup2(slave, 0) < 0 || ::dup2(slave, 1) < 0 ||
        ::dup2(slave, 2) < 0) {
        const int e = errno;
        dos::write_all(report, &e, sizeof e);
        ::_exit(127);
    }
    // Ignored signals and the signal mask carry across exec, so they are put back to defaults for
    // the shell.
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD})
        ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
    // This is reached only when execl fails. On success, the report pipe's write end closes at
    // exec and the parent reads end of file.
    const int e = errno;
    dos::write_all(report, &e, sizeof e);
    ::_exit(127);
}

}  // namespace

std::string user_shell() {
    const char* shell = std::getenv("SHELL");
    // An empty $SHELL counts as unset.
    return (shell && *shell) ? shell : "/bin/sh";
}

bool open_pseudo_terminal(WindowSize size, const termios* modes, ShellProcess& process,
                          std::string& error) {
    // With O_NOCTTY, this process does not gain the pseudo-terminal as its controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return error = failure("cannot open a pseudo-terminal"), false;
    char name[128];
    // grantpt and unlockpt must succeed before the slave can be opened; ptsname_r gives its path.
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
        error = failure("cannot prepare the pseudo-terminal");
        ::close(master);
        return false;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    // fstat supplies the slave's device number, which is stored as `terminal`.
    if (slave < 0 || ::fstat(slave, &st) != 0) {
        error = failure("cannot open the pseudo-terminal");
        if (slave >= 0) ::close(slave);
        ::close(master);
        return false;
    }
    // The modes are set on the slave before the shell starts; a failure here is not reported.
    if (modes) ::tcsetattr(slave, TCSANOW, modes);
    set_window_size(master, size);
    process.master = master;
    process.slave = slave;
    process.terminal = st.st_rdev;
    return true;
}

bool start_shell(const std::string& shell, ShellProcess& process, std::string& error) {
    int report[2];
    // The pipe carries the child's errno back. O_CLOEXEC closes it in the child when exec
    // succeeds.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = failure("cannot start the shell");
        return false;
    }
    const pid_t pid = ::fork();
    // errno is saved at once, since the close calls below may change it.
    const int fork_errno = errno;
    if (pid == 0) become_shell(shell, process.slave, report[1]);
    ::close(report[1]);
    int child_errno = 0;
    // got is 0 (end of file) when exec succeeded, and above 0 when the child wrote an errno.
    const ssize_t got = pid < 0 ? 0 : dos::read_some(report[0], &child_errno, sizeof child_errno);
    ::close(report[0]);
    ::close(process.slave);
    process.slave = -1;
    if (pid < 0 || got > 0) {
        if (pid < 0) child_errno = fork_errno;
        // The failed child is reaped so it does not stay a zombie.
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        ::close(process.master);
        process.master = -1;
        errno = child_errno;
        error = failure(("cannot start " + shell).c_str());
        return false;
    }
    process.pid = pid;
    return true;
}

int exit_status_of(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    // For example, a shell killed by SIGKILL (9) gives 137. Any other status gives 1.
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return 1;
}

}  // namespace zento
