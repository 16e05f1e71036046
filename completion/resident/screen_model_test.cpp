// The screen model: what the session showed, as the completion reads it.
#include "screen_model.hpp"

#include <gtest/gtest.h>

namespace zento {
namespace {

std::string row_text(const ScreenSnapshot& s, int row) {
    std::string text;
    for (int c = 0; c < s.width; ++c) text += s.cell(row, c);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(ZentoResidentScreen, KeepsTextAndCursorOfWhatWasShown) {
    ScreenModel model(5, 20);
    model.feed("line one\r\n$ cat autoe");
    const ScreenSnapshot s = model.snapshot();
    EXPECT_EQ(s.width, 20);
    EXPECT_EQ(s.height, 5);
    EXPECT_EQ(row_text(s, 0), "line one");
    EXPECT_EQ(row_text(s, 1), "$ cat autoe");
    EXPECT_EQ(s.cursor_row, 1);
    EXPECT_EQ(s.cursor_column, 11);
    EXPECT_EQ(read_word_at_cursor(s), "autoe");
}

TEST(ZentoResidentScreen, FollowsEditingScrollingAndResizing) {
    ScreenModel model(3, 10);
    model.feed("a\r\nb\r\nc\r\n$ lx\bs fo\x1b[K");
    ScreenSnapshot s = model.snapshot();
    EXPECT_EQ(row_text(s, 0), "b");  // "a" scrolled off
    EXPECT_EQ(row_text(s, 1), "c");
    EXPECT_EQ(row_text(s, 2), "$ ls fo");
    EXPECT_EQ(s.cursor_row, 2);
    model.resize(4, 30);
    s = model.snapshot();
    EXPECT_EQ(s.width, 30);
    EXPECT_EQ(s.height, 4);
}

TEST(ZentoResidentScreen, WideCharactersTakeTwoCells) {
    ScreenModel model(2, 10);
    model.feed("\xe6\x97\xa5x\xc3\xa9");  // a double-width CJK character, 'x', 'e' acute
    const ScreenSnapshot s = model.snapshot();
    EXPECT_EQ(s.cell(0, 0), "\xe6\x97\xa5");
    EXPECT_EQ(s.cell(0, 1), "");
    EXPECT_EQ(s.cell(0, 2), "x");
    EXPECT_EQ(s.cell(0, 3), "\xc3\xa9");
    EXPECT_EQ(s.cursor_column, 4);
}

TEST(ZentoResidentScreen, CursorWaitingPastTheLastColumnIsAfterIt) {
    struct Case {
        const char* shown;
        int column;
    };
    const Case cases[] = {
        {"$ cat autoe", 11},       // the word ends in the last column: the cursor waits after it
        {"$ cat auto", 10},        // the cursor is on the last column, which is empty
        {"$ cat autoe\x1b[K", 10},  // erased from the cursor: the last column is empty again
        {"$ cat autoe\b", 9},       // moved back onto the last character but one
        {"$ cat autoe\r", 0},
        {"$ cat autoex", 1},        // wrapped onto the next row
        {"$ cat autoe\x1b[1;3Hxy\x1b[1;11H", 10},  // written elsewhere since, then moved back
    };
    for (const Case& c : cases) {
        ScreenModel model(3, 11);
        model.feed(c.shown);
        const ScreenSnapshot s = model.snapshot();
        EXPECT_EQ(s.cursor_column, c.column) << ::testing::PrintToString(std::string(c.shown));
    }
    ScreenModel model(3, 11);
    model.feed("$ cat autoe");
    EXPECT_EQ(read_word_at_cursor(model.snapshot()), "autoe");
}

}  // namespace
}  // namespace zento
