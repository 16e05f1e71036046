// The toolkit on a real terminal: the driver program under tmux at 80 x 25, keys sent with
// send-keys, the screen read back with capture-pane.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Reads the command's standard output through popen until end of file. It gives an empty string if
// popen fails and ignores the command's exit status.
std::string run_output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, count);
    ::pclose(pipe);
    return out;
}

bool tmux_available() { return std::system("tmux -V >/dev/null 2>&1 </dev/null") == 0; }

// One tmux server on its own socket, running one command in an 80 x 25 (or given) window.
class TmuxSession {
public:
    // The socket name joins the process id and a counter, so test processes running side by side,
    // and sessions within one process, never share a server. -f /dev/null skips any user
    // configuration and -d starts detached. The command is wrapped in single quotes for the shell,
    // so it must not contain one itself.
    TmuxSession(const std::string& command, int cols = 80, int rows = 25) {
        static int counter = 0;
        socket_ = "tamvedit-screen-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        std::string line = tmux() + " -f /dev/null new-session -d -x " + std::to_string(cols) +
                          " -y " + std::to_string(rows) + " '" + command + "' </dev/null";
        started_ = std::system(line.c_str()) == 0;
    }
    // Killing the server also ends the command running in it. The socket file is then removed by
    // hand.
    ~TmuxSession() {
        std::system((tmux() + " kill-server >/dev/null 2>&1 </dev/null").c_str());
        std::filesystem::remove(socket_path());
    }

    bool started() const { return started_; }
    // A socket path of the test's own, removed afterwards (a named server leaves its file behind).
    std::string socket_path() const { return (std::filesystem::temp_directory_path() / socket_).string(); }
    std::string tmux() const { return "tmux -S " + socket_path(); }
    // The shell splits the keys at blanks, so "7 5 Enter" is three tmux key names, sent in order.
    void send(const std::string& keys) {
        std::system((tmux() + " send-keys " + keys + " </dev/null").c_str());
    }
    void command(const std::string& words) {
        std::system((tmux() + " " + words + " </dev/null").c_str());
    }
    std::string capture_with_colours() {
        // -e keeps the colour escape sequences in the capture.
        return run_output(tmux() + " capture-pane -p -e </dev/null 2>/dev/null");
    }
    // -J joins lines that tmux wrapped.
    std::string capture() { return run_output(tmux() + " capture-pane -p -J </dev/null 2>/dev/null"); }
    // Polls the screen until it contains `text`; returns the last capture either way.
    std::string wait_for(const std::string& text, std::string* screen = nullptr) {
        // Polls every 50 ms for up to 15 seconds. On timeout it still returns the last capture, so
        // a failing EXPECT prints the screen as it stood.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        std::string shown;
        do {
            shown = capture();
            if (shown.find(text) != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        if (screen != nullptr) *screen = shown;
        return shown;
    }

private:
    std::string socket_;
    bool started_ = false;
};

// Row is counted from 0. A screen with fewer rows gives an empty string. For the last row without
// a newline, find gives npos, and substr then takes the rest.
std::string line_of(const std::string& screen, int row) {
    std::size_t start = 0;
    for (int i = 0; i < row && start != std::string::npos; ++i) {
        start = screen.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return {};
    return screen.substr(start, screen.find('\n', start) - start);
}

std::string driver_command(const std::string& extra = "") {
    // The echo leaves the driver's exit status on the screen for the test to read. The sleep keeps
    // the pane, with its text, alive to be captured after the driver ends.
    return "env LANG=C.UTF-8 " + std::string(SCREEN_DRIVER_PATH) + "; echo \"driver exit $?\"" + extra + "; sleep 60";
}

TEST(ScreenTerminal, BoxesMessagesAndPromptAnsweredWithY) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession tmux(driver_command());
    ASSERT_TRUE(tmux.started());

    std::string screen = tmux.wait_for("Screen toolkit driver");
    // rfind with position 0 is a starts-with test: row 0 must begin with the box's top left
    // corner.
    EXPECT_EQ(line_of(screen, 0).rfind("┌──", 0), 0u) << screen;
    EXPECT_NE(line_of(screen, 0).find("──┐"), std::string::npos) << screen;
    EXPECT_EQ(line_of(screen, 7).rfind("└──", 0), 0u) << screen;
    EXPECT_NE(line_of(screen, 4).find("Month:  All"), std::string::npos) << screen;

    // A failing check shows its message box; any key takes it away.
    tmux.send("7 5 Enter");
    // Minute 75 fails its check, so the message box appears.
    screen = tmux.wait_for("Minute must be");
    EXPECT_NE(line_of(screen, 12).find("╒═══"), std::string::npos) << screen;
    EXPECT_NE(line_of(screen, 13).find("│ Minute must be * or between 0 and 59.  │"), std::string::npos) << screen;
    tmux.send("x");
    tmux.send("C-y 1 2 Enter Right Right Enter a b Enter");
    screen = tmux.wait_for("Ok to exit?");
    EXPECT_NE(line_of(screen, 4).find("Month:  Feb"), std::string::npos) << screen;
    // The box starts after 31 spaces. 3 * 4 covers "╒═══", whose four characters are three UTF-8
    // bytes each.
    EXPECT_EQ(line_of(screen, 12).substr(0, 31 + 3 * 4), std::string(31, ' ') + "╒═══") << screen;
    EXPECT_NE(line_of(screen, 13).find("│ Ok to exit?  N │"), std::string::npos) << screen;
    // The prompt is drawn on a red background (PC colour 4).
    EXPECT_NE(line_of(tmux.capture_with_colours(), 13).find("41m"), std::string::npos);

    tmux.send("y");
    screen = tmux.wait_for("Ok to exit?  Y");
    EXPECT_NE(line_of(screen, 13).find("│ Ok to exit?  Y │"), std::string::npos) << screen;
    tmux.send("Enter");
    screen = tmux.wait_for("driver exit");
    EXPECT_NE(screen.find("driver: minute='12' month=' 2' name='AB'"), std::string::npos) << screen;
    EXPECT_NE(screen.find("driver exit 0"), std::string::npos) << screen;
}

TEST(ScreenTerminal, ControlKeysAreKeysAndEscapeAsksToDiscontinue) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession tmux(driver_command());
    ASSERT_TRUE(tmux.started());
    tmux.wait_for("Screen toolkit driver");
    // Raw mode: these are keys (ignored by the line editor), not signals or flow control.
    tmux.send("C-c C-z C-s C-q C-\\\\");
    tmux.send("Escape");
    std::string screen = tmux.wait_for("Discontinue editing current record?");
    EXPECT_NE(screen.find("Discontinue editing current record?  Y"), std::string::npos) << screen;
    tmux.send("Enter");
    tmux.wait_for("Ok to exit?");
    tmux.send("y Enter");
    screen = tmux.wait_for("driver exit");
    EXPECT_NE(screen.find(" abandoned"), std::string::npos) << screen;
}

TEST(ScreenTerminal, ShrinkingBelowTheMinimumShowsAMessageUntilEnlarged) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession tmux(driver_command());
    ASSERT_TRUE(tmux.started());
    tmux.wait_for("Screen toolkit driver");
    // Shrinking the window to 60 x 20 delivers a window-change signal. The next key wait then
    // shows the wrapped message in place of the screen.
    tmux.command("resize-window -x 60 -y 20");
    std::string screen = tmux.wait_for("Please enlarge the window.");
    EXPECT_NE(screen.find("The terminal is 60 x 20"), std::string::npos) << screen;
    tmux.command("resize-window -x 80 -y 25");
    // Going back to 80 x 25 makes the driver's screen come back in full.
    screen = tmux.wait_for("Screen toolkit driver");
    EXPECT_EQ(line_of(screen, 0).rfind("┌──", 0), 0u) << screen;
    tmux.send("Enter Enter Enter");
    tmux.wait_for("Ok to exit?");
    tmux.send("y Enter");
    screen = tmux.wait_for("driver exit");
    EXPECT_NE(screen.find("driver: minute=' 0'"), std::string::npos) << screen;
}

TEST(ScreenTerminal, SmallTerminalGetsAMessage) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    // The window starts at 60 x 20, so opening the terminal fails with the size message and the
    // driver's status is expected to be 1.
    TmuxSession tmux(driver_command(), 60, 20);
    ASSERT_TRUE(tmux.started());
    std::string screen = tmux.wait_for("driver exit");
    EXPECT_NE(screen.find("The terminal is 60 x 20; tamvedit needs at least 80 x 25."), std::string::npos) << screen;
    EXPECT_NE(screen.find("driver exit 1"), std::string::npos) << screen;
}

TEST(ScreenTerminal, FatalSignalRestoresTheTerminal) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    // mkdtemp replaces the XXXXXX and creates the directory.
    char dir_template[] = "/tmp/tamvedit-screen-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    std::filesystem::path dir = dir_template;
    std::string pid_file = (dir / "pid").string();
    // The inner shell writes its own process id ($$, escaped so the outer shell does not expand
    // it) and then execs the driver, so that id becomes the driver's. After the driver ends, stty
    // -a is split at semicolons and grep keeps the echo and icanon entries.
    TmuxSession tmux("sh -c \"echo \\$\\$ > " + pid_file + "; exec env LANG=C.UTF-8 " + SCREEN_DRIVER_PATH +
                     "\"; echo \"driver exit $?\"; stty -a | tr \";\" \"\\n\" | grep -w -e echo -e icanon; sleep 60");
    ASSERT_TRUE(tmux.started());
    tmux.wait_for("Screen toolkit driver");
    std::string pid;
    std::ifstream(pid_file) >> pid;
    ASSERT_FALSE(pid.empty());
    // The fatal-signal handler restores the terminal and re-raises SIGTERM with its default
    // action, so the shell reports 128 + 15 = 143.
    std::system(("kill -TERM " + pid).c_str());
    std::string screen = tmux.wait_for("driver exit");
    // Waits for the stty output, which is printed after the exit line.
    screen = tmux.wait_for("icanon");
    EXPECT_NE(screen.find("driver exit 143"), std::string::npos) << screen;
    // stty marks a mode that is off with a leading '-'. The trailing blank in "-echo " keeps it
    // from matching other modes whose names begin with echo.
    EXPECT_EQ(screen.find("-icanon"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("-echo "), std::string::npos) << screen;
    std::filesystem::remove_all(dir);
}

}  // namespace
