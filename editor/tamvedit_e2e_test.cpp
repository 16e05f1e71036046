// The built tamvedit in a real terminal: tmux at 80 x 25 on its own socket, in a temporary
// directory. Creates the schedule, adds a job through the form, moves, deletes and saves.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string run_output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

bool tmux_available() { return std::system("tmux -V >/dev/null 2>&1 </dev/null") == 0; }

// The characters of a captured UTF-8 line from column col on, count of them (cells are one
// column wide: the editor shows only code page 437 characters).
std::string columns(const std::string& line, int col, int count) {
    std::string out;
    int column = -1;
    for (unsigned char c : line) {
        if ((c & 0xC0) != 0x80) ++column;
        if (column >= col + count) break;
        if (column >= col) out.push_back(static_cast<char>(c));
    }
    return out;
}

class TmuxEditor {
public:
    // `environment`: assignments put before the program (as "TERM=vt100 ").
    TmuxEditor(const std::string& dir, const std::string& program, const std::string& environment = "")
        : socket_("tamvedit-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++sessions_)) {
        std::string command = "cd '" + dir + "' && " + environment + "'" + program + "'; echo EXIT=\\$?; exec sleep 600";
        std::string line = tmux() + " -f /dev/null new-session -d -x 80 -y 25 \"" + command +
                           "\" </dev/null >/dev/null 2>&1";
        started_ = std::system(line.c_str()) == 0;
    }
    ~TmuxEditor() {
        std::system((tmux() + " kill-server >/dev/null 2>&1 </dev/null").c_str());
        std::filesystem::remove(socket_path());
    }

    bool started() const { return started_; }
    void keys(const std::string& keys) {
        std::system((tmux() + " send-keys " + keys + " </dev/null").c_str());
    }
    void literal(const std::string& text) {
        std::system((tmux() + " send-keys -l '" + text + "' </dev/null").c_str());
    }
    // Pastes text as a terminal does: between bracketed-paste marks when the program asked for
    // them.
    void paste(const std::string& text, const std::string& scratch_file) {
        std::ofstream(scratch_file, std::ios::binary) << text;
        std::system((tmux() + " load-buffer -b pasted '" + scratch_file + "' </dev/null").c_str());
        std::system((tmux() + " paste-buffer -p -d -b pasted </dev/null").c_str());
    }
    // The screen's rows; with `attributes`, with the escape sequences of their attributes.
    std::vector<std::string> capture(bool attributes = false) {
        std::vector<std::string> lines;
        std::istringstream in(run_output(tmux() + (attributes ? " capture-pane -e -p" : " capture-pane -p") +
                                         " </dev/null 2>/dev/null"));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        lines.resize(25);
        return lines;
    }
    // Polls the screen until text stands at (row, col), or gives up after ten seconds.
    std::vector<std::string> wait_at(int row, int col, const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> screen;
        do {
            screen = capture();
            if (columns(screen[static_cast<std::size_t>(row)], col, static_cast<int>(text.size())) == text)
                return screen;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        } while (std::chrono::steady_clock::now() < deadline);
        ADD_FAILURE() << "not shown at (" << row << ", " << col << "): " << text << "\nscreen:\n" << dump(screen);
        return screen;
    }
    // Polls until some row contains text.
    std::vector<std::string> wait_for(const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> screen;
        do {
            screen = capture();
            for (const std::string& l : screen)
                if (l.find(text) != std::string::npos) return screen;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        } while (std::chrono::steady_clock::now() < deadline);
        ADD_FAILURE() << "never shown: " << text << "\nscreen:\n" << dump(screen);
        return screen;
    }
    // Leaves from the job list, answering No to "Save changes?" (asked once a form was opened).
    void leave_without_saving() {
        keys("Escape");
        wait_for("Ok to exit?  N");
        keys("y Enter");
        wait_for("Save changes?  Y");
        keys("n Enter");
        wait_for("EXIT=0");
    }
    static std::string dump(const std::vector<std::string>& screen) {
        std::string out;
        for (const std::string& l : screen) out += l + "\n";
        return out;
    }

private:
    // A socket path of the test's own, removed afterwards (a named server leaves its file behind).
    std::string socket_path() const { return (std::filesystem::temp_directory_path() / socket_).string(); }
    std::string tmux() const { return "tmux -S " + socket_path(); }
    static inline int sessions_ = 0;
    std::string socket_;
    bool started_ = false;
};

// A new temporary directory, holding TAMVIK.SCH with `schedule` when that is not empty.
std::string directory_with(const std::string& schedule) {
    char name[] = "/tmp/tamvedit-e2e-XXXXXX";
    if (mkdtemp(name) == nullptr) return "";
    if (!schedule.empty()) std::ofstream(std::string(name) + "/TAMVIK.SCH", std::ios::binary) << schedule;
    return name;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TamveditE2e, CreateAddMoveDeleteAndSaveInATerminal) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    char name[] = "/tmp/tamvedit-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string dir = name;
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH);
        ASSERT_TRUE(tmux.started());
        tmux.wait_for("Unable to find the TAMVIK.SCH file.  Create a new one?  N");
        tmux.keys("y Enter");

        auto screen = tmux.wait_at(1, 25, " Tamvik Schedule Editor v1.10 ");
        EXPECT_EQ(columns(screen[3], 2, 11), "Job   Minut");
        EXPECT_EQ(columns(screen[9], 3, 22), "Job   Minute   Hours  ");
        EXPECT_EQ(columns(screen[10], 3, 3), "═══");
        EXPECT_EQ(columns(screen[11], 1, 14), "->  1      *  ");
        EXPECT_EQ(columns(screen[12], 3, 3), "  2");
        EXPECT_EQ(columns(screen[24], 0, 45), " Enter-Edit       A-Add          ↑↓ - View Jo");
        EXPECT_EQ(columns(screen[4], 2, 3), "  1");

        // A new job: the minute is refused first, then corrected.
        tmux.keys("a");
        tmux.wait_at(4, 2, "  2");
        tmux.literal("75");
        tmux.keys("Enter");
        tmux.wait_for("Minute must be * or between 0 and 59.");
        tmux.keys("Enter");
        tmux.literal("30");
        tmux.keys("Enter Enter");  // minute, increment
        tmux.literal(" 2");
        tmux.keys("Enter");  // hour
        tmux.literal(" 2");
        tmux.keys("Enter Enter Enter Enter");  // end hour, increment, day, month
        for (int d = 0; d < 7; ++d) tmux.keys("y Enter");
        tmux.literal("A:\\UTIL\\backup.bat");
        tmux.keys("Enter");
        tmux.wait_for("Warning!  Unable to access the executable.");
        tmux.keys("Enter");
        tmux.literal("/Q");
        tmux.keys("Enter");
        screen = tmux.wait_at(12, 1, "->  2     30      2       *      *     SU MO TU WE TH FR SA   BACKUP.BAT");
        EXPECT_EQ(columns(screen[5], 14, 18), "A:\\UTIL\\BACKUP.BAT");
        EXPECT_EQ(columns(screen[6], 14, 3), "/Q ");

        // Move up, down and up again, then delete job 1.
        tmux.keys("Up");
        tmux.wait_at(11, 1, "->");
        tmux.keys("Down");
        tmux.wait_at(12, 1, "->");
        tmux.keys("Up d");
        tmux.wait_for("Ok to delete item?  N");
        tmux.keys("y Enter");
        screen = tmux.wait_at(11, 1, "->  1     30");
        EXPECT_EQ(columns(screen[12], 1, 20), "    2               ");

        tmux.keys("Escape");
        tmux.wait_for("Ok to exit?  N");
        tmux.keys("y Enter");
        tmux.wait_for("Save changes?  Y");
        tmux.keys("Enter");
        tmux.wait_for("Changes Saved.  Hit any key to exit.");
        tmux.keys("Enter");
        screen = tmux.wait_for("EXIT=0");
        EXPECT_EQ(screen[0], "Tamvik Schedule Editor v1.10, one of the Tamvik Tools.");
    }
    EXPECT_EQ(read_file(dir + "/TAMVIK.SCH"), "30       2    *   *  SuMoTuWeThFrSa  A:\\UTIL\\BACKUP.BAT  /Q\r\n");
    fs::remove_all(dir);
}

// Pasted text is typed, as far as its first line goes: its line ends and what follows them
// never open, confirm or answer anything.
TEST(TamveditE2e, PastedTextIsOnlyTyped) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const std::string job = "30       2    *   *  SuMoTuWeThFrSa  A:\\UTIL\\BACKUP.BAT  /Q\r\n";
    const std::string dir = directory_with(job);
    ASSERT_FALSE(dir.empty());
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH);
        ASSERT_TRUE(tmux.started());
        tmux.wait_at(11, 1, "->  1     30");
        // In the list: an Enter in the paste would open job 1's form, and "d" "y" would delete.
        tmux.paste("x\rdy\r", dir + "/.paste");
        tmux.keys("a");  // typed after the paste: the form of a new job 2
        tmux.wait_at(4, 2, "  2");
        // In the form's minute field: the first line is typed, the rest dropped.
        tmux.paste("45\r17\r", dir + "/.paste");
        tmux.wait_for("45");
        tmux.keys("Escape");
        tmux.wait_for("Discontinue editing current record?");
        tmux.keys("y Enter");
        auto screen = tmux.wait_at(11, 1, "->  1     30");
        EXPECT_EQ(columns(screen[12], 1, 20), "    2               ");
        tmux.leave_without_saving();
    }
    EXPECT_EQ(read_file(dir + "/TAMVIK.SCH"), job);
    fs::remove_all(dir);
}

// A slow link may cut the paste's end mark with a pause, or lose it: the paste still ends, and
// Enter works again afterwards.
TEST(TamveditE2e, PasteEndsWhenItsEndMarkIsCutOrLost) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const std::string dir = directory_with("30       2    *   *  Mo  A:X.BAT  /Q\r\n");
    ASSERT_FALSE(dir.empty());
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH);
        ASSERT_TRUE(tmux.started());
        tmux.wait_at(11, 1, "->  1     30");
        tmux.keys("-H 1b 5b 32 30 30 7e 78 1b 5b 32 30");  // paste start, "x", the end mark cut
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tmux.keys("-H 31 7e");
        tmux.keys("Enter");  // opens job 1's form, which Esc offers to leave
        tmux.keys("Escape");
        tmux.wait_for("Discontinue editing current record?");
        tmux.keys("y Enter");
        tmux.wait_at(11, 1, "->  1     30");
        tmux.keys("-H 1b 5b 32 30 30 7e 78");  // a paste whose end mark never comes
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        tmux.leave_without_saving();
    }
    fs::remove_all(dir);
}

// Without colours the field being edited still stands out: reverse and underlined, the
// other fields reverse only.
TEST(TamveditE2e, FieldBeingEditedStandsOutWithoutColours) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const std::string dir = directory_with("30       2    *   *  Mo  A:X.BAT  /Q\r\n");
    ASSERT_FALSE(dir.empty());
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH, "TERM=vt100 ");
        ASSERT_TRUE(tmux.started());
        tmux.wait_at(11, 1, "->  1     30");
        tmux.keys("Enter");
        tmux.wait_at(4, 2, "  1");
        const std::string row = tmux.capture(true)[4];
        EXPECT_NE(row.find("\x1b[4;7m30"), std::string::npos) << row;  // the minute, being edited
        EXPECT_NE(row.find("\x1b[7mN"), std::string::npos) << row;     // its increment
        tmux.keys("Escape");
        tmux.wait_for("Discontinue editing current record?");
        tmux.keys("y Enter");
        tmux.wait_at(11, 1, "->  1     30");
        tmux.leave_without_saving();
    }
    fs::remove_all(dir);
}

TEST(TamveditE2e, StartUpEndsOnNoAndOnAnUnreadableFile) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    char name[] = "/tmp/tamvedit-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string dir = name;
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH);
        ASSERT_TRUE(tmux.started());
        tmux.wait_for("Create a new one?  N");
        tmux.keys("Enter");
        tmux.wait_for("EXIT=0");
    }
    EXPECT_TRUE(fs::is_empty(dir));
    fs::create_directory(dir + "/tamvik.SCH");
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH);
        ASSERT_TRUE(tmux.started());
        tmux.wait_at(13, 18, "ERROR!  Unable to open the file TAMVIK.SCH.");
        tmux.keys("Enter");
        tmux.wait_for("EXIT=1");
    }
    fs::remove_all(dir);
}

}  // namespace
