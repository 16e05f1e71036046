// The too-small message at every size: whole where it fits, wrapped by words where it does not.
#include "size_message.hpp"

#include <gtest/gtest.h>

namespace tamvedit {
namespace {

using Lines = std::vector<std::string>;

// The size in the message comes out columns first, so 20 rows and 60 columns read "60 x 20".
TEST(ScreenSizeMessage, OneLineForTheStart) {
    EXPECT_EQ(size_message(20, 60), "The terminal is 60 x 20; tamvedit needs at least 80 x 25.");
}

// Each case is rows, columns and the expected lines. At 20 x 5 the first message wraps to four
// lines and the second to two ("Please enlarge the" is 18 columns, and adding " window." would
// make 26), so the six lines are cut to five rows and "window." is dropped.
TEST(ScreenSizeMessage, WrappedByWordsToTheTerminal) {
    struct {
        int rows;
        int cols;
        Lines lines;
    } cases[] = {
        {24, 80, {"The terminal is 80 x 24; tamvedit needs at least 80 x 25.", "Please enlarge the window."}},
        {20, 40, {"The terminal is 40 x 20; tamvedit needs", "at least 80 x 25.", "Please enlarge the window."}},
        {5, 20,
         {"The terminal is", "20 x 5; tamvedit", "needs at least", "80 x 25.", "Please enlarge the"}},
        {6, 20,
         {"The terminal is", "20 x 6; tamvedit", "needs at least", "80 x 25.", "Please enlarge the", "window."}},
        {3, 8, {"The", "terminal", "is"}},
        {2, 6, {"The", "termin"}},
        {1, 120, {"The terminal is 120 x 1; tamvedit needs at least 80 x 25."}},
        {0, 20, {}},
        {5, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        Lines lines = size_message_lines(c.rows, c.cols);
        EXPECT_EQ(lines, c.lines);
        // At 6 columns "terminal" is wider than the terminal and is cut into "termin" and "al", of
        // which two rows keep only "The" and "termin"; zero rows or zero columns give no lines.
        // Each line is also checked against the width by itself.
        for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<std::size_t>(c.cols)) << line;
    }
}

}  // namespace
}  // namespace tamvedit
