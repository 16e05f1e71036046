// tamvedit on the terminals people have, under tmux: the screen's colours on 8- and 256-colour
// terminals, the status row to its last cell, and the message of a window made too small.
#include "tmux_editor.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tamvedit_e2e;

const std::string JOB = "30       2    *   *  SuMoTuWeThFrSa  C:\\UTIL\\BACKUP.BAT  /Q\r\n";

struct TerminalCase {
    const char* term;
    bool sixteen;  // the terminal has 16 colours or more; else bright is bold
};

void PrintTo(const TerminalCase& terminal, std::ostream* out) { *out << "TERM=" << terminal.term; }

class TamveditTerminalColours : public ::testing::TestWithParam<TerminalCase> {};

// The terminal colour a PC colour 0-15 is shown in (blue 1 is the terminal's 4, and so on).
int terminal_colour(int pc) {
    const int base[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return base[pc & 7] + (pc & 8);
}

// Checks that the cell at (row, col) shows PC foreground fg on background bg as this terminal
// can: itself with 16 colours, the base colour in bold with 8.
void expect_colours(const std::vector<std::vector<ShownCell>>& cells, const TerminalCase& terminal, int row,
                    int col, int fg, int bg) {
    SCOPED_TRACE("cell (" + std::to_string(row) + ", " + std::to_string(col) + ")");
    ASSERT_LT(static_cast<std::size_t>(row), cells.size());
    ASSERT_LT(static_cast<std::size_t>(col), cells[static_cast<std::size_t>(row)].size());
    const ShownCell& cell = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    EXPECT_EQ(cell.bg, terminal_colour(bg)) << "'" << cell.ch << "'";
    EXPECT_EQ(cell.fg, terminal_colour(terminal.sixteen ? fg : fg & 7)) << "'" << cell.ch << "'";
    EXPECT_EQ(cell.bold, !terminal.sixteen && (fg & 8) != 0) << "'" << cell.ch << "'";
    EXPECT_FALSE(cell.reverse);
}

TEST_P(TamveditTerminalColours, ScreenInThePcColours) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const TerminalCase terminal = GetParam();
    const std::string dir = directory_with(JOB);
    ASSERT_FALSE(dir.empty());
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH, std::string("TERM=") + terminal.term + " ");
        ASSERT_TRUE(tmux.started());
        tmux.wait_at(11, 1, "->  1     30");
        auto cells = tmux.capture_cells();
        expect_colours(cells, terminal, 0, 0, 5, 1);     // top frame: magenta on blue
        expect_colours(cells, terminal, 1, 26, 3, 1);    // title: cyan on blue
        expect_colours(cells, terminal, 3, 2, 10, 1);    // form headings: light green on blue
        expect_colours(cells, terminal, 4, 2, 7, 1);     // job number: light grey on blue
        expect_colours(cells, terminal, 4, 10, 11, 1);   // job shown: light cyan on blue
        expect_colours(cells, terminal, 8, 0, 3, 1);     // list frame: cyan on blue
        expect_colours(cells, terminal, 9, 3, 7, 1);     // list headings: light grey on blue
        expect_colours(cells, terminal, 11, 1, 11, 1);   // selected line: light cyan on blue
        expect_colours(cells, terminal, 12, 5, 7, 1);    // other lines: light grey on blue
        expect_colours(cells, terminal, 24, 1, 0, 3);    // status row: black on cyan
        expect_colours(cells, terminal, 24, 78, 0, 3);
        // The bottom-right cell too: its blank goes out as a no-break space.
        expect_colours(cells, terminal, 24, 79, 0, 3);
        EXPECT_EQ(cells[24][79].ch, "\u00a0");

        tmux.keys("Escape");
        tmux.wait_for("Ok to exit?  N");
        cells = tmux.capture_cells();
        expect_colours(cells, terminal, 13, 33, 15, 4);  // prompt: white on red
        expect_colours(cells, terminal, 13, 46, 0, 7);   // answer: black on light grey
        tmux.keys("Enter");
        tmux.wait_gone("╒");
        tmux.leave_without_saving();
    }
    EXPECT_EQ(read_file(dir + "/TAMVIK.SCH"), JOB);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TamveditTerminalColours,
                         ::testing::Values(TerminalCase{"xterm", false}, TerminalCase{"screen", false},
                                           TerminalCase{"linux", false}, TerminalCase{"xterm-256color", true}),
                         [](const ::testing::TestParamInfo<TerminalCase>& param) {
                             std::string name = param.param.term;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// Made smaller than 80 x 25 while it runs, the editor says so in words that fit the window, and
// comes back whole when the window is enlarged.
TEST(TamveditTerminalSize, TooSmallMessageFitsTheWindow) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const std::string dir = directory_with(JOB);
    ASSERT_FALSE(dir.empty());
    struct {
        int cols;
        int rows;
        std::vector<std::string> shown;
    } cases[] = {
        {20, 5, {"The terminal is", "20 x 5; tamvedit", "needs at least", "80 x 25.", "Please enlarge the"}},
        {40, 10, {"The terminal is 40 x 10; tamvedit needs", "at least 80 x 25.", "Please enlarge the window."}},
        {79, 25, {"The terminal is 79 x 25; tamvedit needs at least 80 x 25.", "Please enlarge the window."}},
        {12, 3, {"The terminal", "is 12 x 3;", "tamvedit"}},
    };
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH);
        ASSERT_TRUE(tmux.started());
        tmux.wait_at(11, 1, "->  1     30");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
            tmux.resize(c.cols, c.rows);
            tmux.wait_for(std::to_string(c.cols) + " x " + std::to_string(c.rows));
            auto screen = tmux.capture();
            for (std::size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(screen[i], c.shown[i]) << TmuxEditor::dump(screen);
            for (std::size_t i = c.shown.size(); i < static_cast<std::size_t>(c.rows); ++i) EXPECT_EQ(screen[i], "");
        }
        // Keys typed meanwhile are dropped; enlarged, the editor is as it was.
        tmux.keys("d");
        tmux.resize(80, 25);
        tmux.wait_at(11, 1, "->  1     30");
        auto screen = tmux.wait_at(24, 1, "Enter-Edit");
        EXPECT_EQ(columns(screen[1], 25, 30), " Tamvik Schedule Editor v1.10 ");
        tmux.leave_without_saving();
    }
    EXPECT_EQ(read_file(dir + "/TAMVIK.SCH"), JOB);
    fs::remove_all(dir);
}

}  // namespace
