// The line editor's keys and the masks, as a table of (text, cursor, keys) -> (text, cursor).
#include <gtest/gtest.h>

#include "form.hpp"
#include "test_console.hpp"
#include "toolkit.hpp"

namespace tamvedit {
namespace {

// Short names keep the case rows on one line; each R moves the cursor one place from 0 before the
// keys under test.
constexpr int R = KEY_RIGHT;
constexpr int ENTER = KEY_ENTER;

struct EditCase {
    const char* name;
    std::string text;
    std::string mask;
    std::vector<int> keys;  // starting at position 0; Right keys place the cursor
    std::string expected_text;
    int expected_pos;
    // Most cases end with Enter, so that is the default expected last key.
    int expected_last_key = ENTER;
};

TEST(ScreenLineEditor, KeysTable) {
    // Worked rows: "Ctrl-F with one trailing blank stays" has n = 3 and next word start 3 = n, but
    // the character at n - 2 is B, so the cursor stays at 0; "Ctrl-T in the middle" removes the
    // three characters from 3 up to the next word start 6.
    const EditCase cases[] = {
        // Word moves and deletion.
        {"Ctrl-F to next word", "AB CD", "", {KEY_CTRL_F, ENTER}, "AB CD", 3},
        {"Ctrl-F over trailing blanks to the end", "AB  ", "", {KEY_CTRL_F, ENTER}, "AB  ", 3},
        {"Ctrl-F with one trailing blank stays", "AB ", "", {KEY_CTRL_F, ENTER}, "AB ", 0},
        {"Ctrl-F without a next word stays", "ABCDE", "", {KEY_CTRL_F, ENTER}, "ABCDE", 0},
        {"Ctrl-F on the last position stays", "AB CD", "", {R, R, R, R, KEY_CTRL_F, ENTER}, "AB CD", 4},
        {"Ctrl-T deletes the word and blank", "AB CD", "", {KEY_CTRL_T, ENTER}, "CD   ", 0},
        {"Ctrl-T in the middle", "AB CD EF", "", {R, R, R, KEY_CTRL_T, ENTER}, "AB EF   ", 3},
        {"Ctrl-T of the last word clears to the end", "ABC  ", "", {KEY_CTRL_T, ENTER}, "     ", 0},
        {"Ctrl-T without a next word does nothing", "ABCDE", "", {R, KEY_CTRL_T, ENTER}, "ABCDE", 1},
        {"Ctrl-T on the last position does nothing", "AB C", "", {R, R, R, KEY_CTRL_T, ENTER}, "AB C", 3},
        {"Ctrl-A to start of word", "AB CD", "", {R, R, R, R, KEY_CTRL_A, ENTER}, "AB CD", 3},
        {"Ctrl-A at 1 does nothing", "AB CD", "", {R, KEY_CTRL_A, ENTER}, "AB CD", 1},
        {"Ctrl-A with no word start goes to 0", "AB CD", "", {R, R, KEY_CTRL_A, ENTER}, "AB CD", 0},
        {"Ctrl-A to previous word", "A BC D", "", {R, R, R, R, R, KEY_CTRL_A, ENTER}, "A BC D", 2},
        {"Ctrl-Y blanks the field", "AB CD", "", {R, R, KEY_CTRL_Y, ENTER}, "     ", 0},
        {"Ctrl-Y leaves blanks a #9 mask refuses", " 5", "#9", {R, KEY_CTRL_Y, ENTER}, "  ", 0},
        // Deleting characters.
        {"Backspace at 0 does nothing", "ABCD", "", {KEY_BACKSPACE, ENTER}, "ABCD", 0},
        {"Backspace deletes left", "ABCD", "", {R, R, KEY_BACKSPACE, ENTER}, "ACD ", 1},
        {"Ctrl-Backspace deletes left", "ABCD", "", {R, R, KEY_CTRL_BACKSPACE, ENTER}, "ACD ", 1},
        {"Ctrl-G deletes under the cursor", "ABCD", "", {R, KEY_CTRL_G, ENTER}, "ACD ", 1},
        {"Delete deletes under the cursor", "ABCD", "", {R, R, R, KEY_DELETE, ENTER}, "ABC ", 3},
        // Cursor moves.
        {"Left at 0 does nothing", "ABCD", "", {KEY_LEFT, ENTER}, "ABCD", 0},
        {"Ctrl-S moves left", "ABCD", "", {R, R, KEY_CTRL_S, ENTER}, "ABCD", 1},
        {"Right on the last position does nothing", "AB", "", {R, R, R, ENTER}, "AB", 1},
        {"Ctrl-D moves right", "AB", "", {KEY_CTRL_D, ENTER}, "AB", 1},
        // Typing and masks.
        {"typing overwrites and moves on", "ABCD", "", {'x', 'y', ENTER}, "xyCD", 2},
        {"typing on the last position stays", "AB", "", {'1', '2', '3', ENTER}, "13", 1},
        {"#9 takes blank and digit", "00", "#9", {' ', '5', ENTER}, " 5", 1},
        {"#9 takes 12", "  ", "#9", {'1', '2', ENTER}, "12", 1},
        {"#9 takes 5.", "  ", "#9", {'5', '.', ENTER}, "5.", 1},
        {"#9 refuses * and A", " 1", "#9", {'*', 'A', R, '*', 'A', ' ', ENTER}, " 1", 1},
        {"** takes stars", "12", "**", {'*', '*', ENTER}, "**", 1},
        {"Y stores upper case", "N", "Y", {'y', ENTER}, "Y", 0},
        {"Y refuses x", "N", "Y", {'x', ENTER}, "N", 0},
        {"Y takes n", "Y", "Y", {'n', ENTER}, "N", 0},
        {"! turns to upper case", "    ", "!!!!", {'a', '.', 'z', '~', ENTER}, "A.Z~", 3},
        {"X takes as typed", "   ", "XXX", {'a', 'B', '!', ENTER}, "aB!", 2},
        {"A takes letters only", "  ", "AA", {'1', 'q', '.', 'Z', ENTER}, "qZ", 1},
        {"unknown mask character refuses", "  ", "ZZ", {'a', '1', ENTER}, "  ", 0},
        {"mask shorter than the text cuts it", "ABCD", "XX", {'z', ENTER}, "zB", 1},
        {"characters above 126 are ignored", "ab", "", {132, ENTER}, "ab", 0},
        // Other keys and how editing ends.
        {"Tab, Home, End, Insert, F1 are ignored", "AB", "",
         {KEY_TAB, KEY_HOME, KEY_END, KEY_INSERT, KEY_F1, ENTER}, "AB", 0},
        {"Ctrl-J ends", "AB", "", {R, KEY_CTRL_J}, "AB", 1, KEY_CTRL_J},
        {"Up ends as Ctrl-E", "AB", "", {KEY_UP}, "AB", 0, KEY_CTRL_E},
        {"Ctrl-E ends", "AB", "", {KEY_CTRL_E}, "AB", 0, KEY_CTRL_E},
        {"Down ends as Ctrl-X", "AB", "", {R, KEY_DOWN}, "AB", 1, KEY_CTRL_X},
        {"Ctrl-X ends", "AB", "", {KEY_CTRL_X}, "AB", 0, KEY_CTRL_X},
        {"Esc ends", "AB", "", {'z', KEY_ESC}, "zB", 1, KEY_ESC},
        {"empty text takes nothing", "", "", {'a', KEY_DELETE, KEY_CTRL_T, KEY_CTRL_F, ENTER}, "", 0},
    };
    for (const EditCase& c : cases) {
        // A fresh test console for each case, so no queued keys or screen content carry over.
        TestConsole tc;
        for (int key : c.keys) tc.keys.add(key);
        std::string buffer = c.text;
        // The field length is the whole text, so only a shorter mask can shorten it.
        edit_line(4, 10, static_cast<int>(c.text.size()), buffer, c.mask);
        EXPECT_EQ(buffer, c.expected_text) << c.name;
        EXPECT_EQ(cursor_row(), 4) << c.name;
        // The editor moves the cursor to its position before reading each key, so after the last
        // key the cursor column, less the field's column 10, is the final position.
        EXPECT_EQ(cursor_col() - 10, c.expected_pos) << c.name;
        EXPECT_EQ(last_key, c.expected_last_key) << c.name;
        // No keys may remain: editing must end on the listed last key and not earlier.
        EXPECT_EQ(tc.keys.remaining(), 0u) << c.name;
        // The screen must match the buffer, which checks that every change and deletion was
        // repainted.
        EXPECT_EQ(tc.screen().text(4, 10, static_cast<int>(buffer.size())), buffer) << c.name << " (screen)";
    }
}

TEST(ScreenLineEditor, LengthLimitsTheEditedText) {
    TestConsole tc;
    tc.keys.add({'x', 'y', 'z', ENTER});
    std::string buffer = "ABCDEF";
    // Length 2 cuts the buffer to AB; x is stored at 0, y at 1, where the cursor stays, and z then
    // overwrites y.
    edit_line(0, 0, 2, buffer, "");
    EXPECT_EQ(buffer, "xz");
}

}  // namespace
}  // namespace tamvedit
