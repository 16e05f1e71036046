// Reading the word at the cursor and the cursor row off screen snapshots.
#include "screen_snapshot.hpp"

#include <gtest/gtest.h>

namespace zento {
namespace {

struct WordCase {
    const char* row;
    int column;
    const char* word;
};

TEST(ZentoScreen, ReadsTheWordLeftOfTheCursor) {
    const WordCase cases[] = {
        {"$ type autoe", 0, ""},
        {"$ type autoe", 12, "autoe"},
        {"$ type autoe", 9, "au"},          // cursor inside a word: only what is left of it
        {"$ type autoe", 7, ""},            // just right of a space
        {"$ ls |gre", 9, "gre"},
        {"$ ls |", 6, ""},                  // just right of '|'
        {"$ sort <inp", 11, "inp"},
        {"$ sort <", 8, ""},
        {"$ ls >out", 9, "out"},
        {"C:/>x", 4, ""},                   // just right of the prompt's '>'
        {"C:\\>autoe", 9, "autoe"},         // ... also where a backslash stands before it
        {"$ echo a\\>b", 11, "b"},           // only a space is read as escaped
        {"$ echo a\\|b", 11, "b"},
        {"$ cat /usr/lo", 13, "/usr/lo"},   // '/' belongs to the word
        {"$ cat /", 7, "/"},
        {"$ cat sub/", 10, "sub/"},
        {"$ cat ../a/b.c", 14, "../a/b.c"},
        {"autoe", 5, "autoe"},              // the word starts in column 0
        {"$ cat my\\ fi", 12, "my\\ fi"},   // an escaped space belongs to the word
        {"$ cat a\\\\ fi", 12, "fi"},       // an escaped backslash does not escape the space
        {"$ cat *.tx", 10, "*.tx"},
        {"$ cat héllo", 11, "héllo"},
    };
    for (const auto& c : cases) {
        const ScreenSnapshot screen = snapshot_from_rows(80, 25, {"", c.row}, 1, c.column);
        EXPECT_EQ(read_word_at_cursor(screen), c.word)
            << "row \"" << c.row << "\" column " << c.column;
    }
}

TEST(ZentoScreen, ReadsAWordThatEndsInTheLastColumn) {
    // A 20-column terminal: the word fills the row's end; the cursor waits past it.
    const ScreenSnapshot pending = snapshot_from_rows(20, 3, {"$ cat abcdefghijklmn"}, 0, 20);
    EXPECT_EQ(read_word_at_cursor(pending), "abcdefghijklmn");
    const ScreenSnapshot beyond = snapshot_from_rows(20, 3, {"$ cat abcdefghijklmn"}, 0, 35);
    EXPECT_EQ(read_word_at_cursor(beyond), "abcdefghijklmn");
    EXPECT_EQ(read_cursor_row(pending), "$ cat abcdefghijklmn");
}

TEST(ZentoScreen, ReadsOnlyTheCursorRow) {
    const ScreenSnapshot screen = snapshot_from_rows(10, 3, {"abcdefghij", "klm"}, 1, 3);
    EXPECT_EQ(read_word_at_cursor(screen), "klm");
    EXPECT_EQ(read_cursor_row(screen), "klm");
}

TEST(ZentoScreen, DoubleWidthCharactersAndBlankCells) {
    ScreenSnapshot screen = snapshot_from_rows(10, 2, {"$ "}, 0, 6);
    screen.cells[2] = "日";
    screen.cells[3] = "";  // right half of the wide character
    screen.cells[4] = "b";
    screen.cells[5] = "c";
    EXPECT_EQ(read_word_at_cursor(screen), "日bc");
    EXPECT_EQ(read_cursor_row(screen), "$ 日bc");
}

TEST(ZentoScreen, CursorOutsideTheScreenReadsNothingBeyondIt) {
    const ScreenSnapshot below = snapshot_from_rows(10, 2, {"abc", "def"}, 5, 3);
    EXPECT_EQ(read_word_at_cursor(below), "");
    const ScreenSnapshot left = snapshot_from_rows(10, 2, {"abc"}, 0, -4);
    EXPECT_EQ(read_word_at_cursor(left), "");
    ScreenSnapshot short_cells = snapshot_from_rows(10, 2, {"abc"}, 0, 3);
    short_cells.cells.resize(2);  // fewer cells than width * height: the rest read as blanks
    EXPECT_EQ(read_word_at_cursor(short_cells), "");
}

}  // namespace
}  // namespace zento
