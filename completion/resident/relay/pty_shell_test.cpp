// The shell on a new pseudo-terminal: its own session, the terminal as controlling terminal, the
// window size set before it starts, and its exit status.
#include "pty_shell.hpp"

#include "full_io.hpp"
#include "resident_session.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zento {
namespace {

// Reads the master until the pseudo-terminal closes (EIO) or 10 seconds pass.
std::string read_until_closed(int master) {
    std::string out;
    char buffer[4096];
    for (int waited = 0; waited < 10000;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 100) == 0) {
            waited += 100;
            continue;
        }
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

TEST(ZentoResidentPty, ShellGetsItsOwnSessionTerminalAndSize) {
    ShellProcess shell;
    std::string error;
    ASSERT_TRUE(open_pseudo_terminal(WindowSize{33, 101}, nullptr, shell, error)) << error;
    ASSERT_TRUE(start_shell("/bin/sh", shell, error)) << error;
    EXPECT_EQ(shell.slave, -1);
    // The shell's process id, then its session and controlling terminal from /proc.
    const std::string script = "stty size; echo \"ID $$ $(cut -d' ' -f6,7 /proc/$$/stat)\"; exit 7\n";
    ASSERT_TRUE(dos::write_all(shell.master, script.data(), script.size()));
    const std::string out = read_until_closed(shell.master);
    EXPECT_NE(out.find("33 101"), std::string::npos) << out;
    const unsigned long major_number = major(shell.terminal), minor_number = minor(shell.terminal);
    const unsigned long tty_nr =
        (major_number << 8) | (minor_number & 0xff) | ((minor_number & ~0xfful) << 12);
    const std::string id = "ID " + std::to_string(shell.pid) + " " + std::to_string(shell.pid) +
                           " " + std::to_string(tty_nr);
    EXPECT_NE(out.find(id), std::string::npos) << "want " << id << " in " << out;
    int status = 0;
    ASSERT_EQ(::waitpid(shell.pid, &status, 0), shell.pid);
    EXPECT_EQ(exit_status_of(status), 7);
    ::close(shell.master);
}

TEST(ZentoResidentPty, AShellThatCannotStartIsReported) {
    ShellProcess shell;
    std::string error;
    ASSERT_TRUE(open_pseudo_terminal(WindowSize{}, nullptr, shell, error)) << error;
    EXPECT_FALSE(start_shell("/nonexistent/shell", shell, error));
    EXPECT_NE(error.find("cannot start /nonexistent/shell"), std::string::npos) << error;
    EXPECT_EQ(shell.master, -1);
}

TEST(ZentoResidentPty, ABackspaceIsTypedAsTheTerminalsEraseCharacter) {
    ShellProcess shell;
    std::string error;
    ASSERT_TRUE(open_pseudo_terminal(WindowSize{}, nullptr, shell, error)) << error;
    EXPECT_EQ(erase_character(shell.master), '\x7f');  // the line discipline's default
    EXPECT_EQ(as_keys(" \b", erase_character(shell.master)), " \x7f");
    EXPECT_EQ(as_keys("a\bb", std::nullopt), "a\bb");
    ::close(shell.slave);
    ::close(shell.master);
}

}  // namespace
}  // namespace zento
