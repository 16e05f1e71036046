// The month picker's cycle and the month names.
#include <gtest/gtest.h>

#include "form.hpp"
#include "test_console.hpp"
#include "toolkit.hpp"

namespace tamvedit {
namespace {

TEST(ScreenMonthPicker, NamesOfNumbersAndTexts) {
    EXPECT_EQ(month_name(1), "Jan");
    EXPECT_EQ(month_name(12), "Dec");
    EXPECT_EQ(month_name(0), "All");
    EXPECT_EQ(month_name(13), "All");
    EXPECT_EQ(month_name(-1), "All");
    // Neither " *" nor "99" reads as 1 to 12, so both name All.
    EXPECT_EQ(month_name_of_text(" *"), "All");
    EXPECT_EQ(month_name_of_text(" 2"), "Feb");
    EXPECT_EQ(month_name_of_text("11"), "Nov");
    EXPECT_EQ(month_name_of_text("99"), "All");
}

TEST(ScreenMonthPicker, RightCyclesThroughTheYearAndBackToAll) {
    TestConsole tc;
    std::vector<std::string> shown;
    // Records three characters at the given place on each call; with 13 Rights and Enter the
    // expected list holds 14 names, ending on All after Dec wraps.
    tc.keys.observer = [&](const ScreenImage& screen, int row, int col) {
        shown.push_back(screen.text(row, col, 3));
    };
    for (int i = 0; i < 13; ++i) tc.keys.add(KEY_RIGHT);
    tc.keys.add(KEY_ENTER);
    std::string buffer = " *";
    pick_month(4, 47, buffer);
    const std::vector<std::string> expected{"All", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "All"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(buffer, " *");
    EXPECT_EQ(cursor_col(), 47);
}

struct PickCase {
    const char* name;
    std::string start;
    std::vector<int> keys;
    std::string expected_buffer;
    std::string expected_name;
    int expected_last_key;
};

// Worked rows: from " 3", space and x each step forward, giving 5 and " 5"; from " 6", Right gives
// 7 before Down ends, so the buffer is " 7" and last_key is Ctrl-X.
TEST(ScreenMonthPicker, KeysTable) {
    const PickCase cases[] = {
        {"Left on All gives Dec", " *", {KEY_LEFT, KEY_ENTER}, "12", "Dec", KEY_ENTER},
        {"Right on Dec gives All", "12", {KEY_RIGHT, KEY_ENTER}, " *", "All", KEY_ENTER},
        {"Ctrl-S goes back", " 3", {KEY_CTRL_S, KEY_ENTER}, " 2", "Feb", KEY_ENTER},
        {"space and letters go forward", " 3", {' ', 'x', KEY_ENTER}, " 5", "May", KEY_ENTER},
        {"Left on Jan gives All", " 1", {KEY_LEFT, KEY_ENTER}, " *", "All", KEY_ENTER},
        {"out-of-range value starts at All", "77", {KEY_ENTER}, " *", "All", KEY_ENTER},
        {"Up ends as Ctrl-E", " 6", {KEY_UP}, " 6", "Jun", KEY_CTRL_E},
        {"Down ends as Ctrl-X", " 6", {KEY_RIGHT, KEY_DOWN}, " 7", "Jul", KEY_CTRL_X},
        {"Esc ends", " 6", {KEY_ESC}, " 6", "Jun", KEY_ESC},
    };
    for (const PickCase& c : cases) {
        // A fresh console for each case, so keys and screen content do not carry over.
        TestConsole tc;
        for (int key : c.keys) tc.keys.add(key);
        std::string buffer = c.start;
        pick_month(4, 47, buffer);
        EXPECT_EQ(buffer, c.expected_buffer) << c.name;
        // The name on screen is checked as well as the buffer, since the picker shows names but
        // stores numbers.
        EXPECT_EQ(tc.screen().text(4, 47, 3), c.expected_name) << c.name;
        EXPECT_EQ(last_key, c.expected_last_key) << c.name;
        EXPECT_EQ(cursor_col(), 47) << c.name;
    }
}

}  // namespace
}  // namespace tamvedit
