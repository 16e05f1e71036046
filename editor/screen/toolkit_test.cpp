// Output, boxes, the message box and the Yes/No prompt on the in-memory screen.
#include "toolkit.hpp"

#include <gtest/gtest.h>

#include "form.hpp"
#include "test_console.hpp"

namespace tamvedit {
namespace {

// Packs a cell attribute the way the tests expect it: background in the high nibble, foreground in
// the low nibble, so attr(11, 1) is 0x1B.
std::uint8_t attr(int fg, int bg) { return static_cast<std::uint8_t>(bg << 4 | fg); }

TEST(ScreenToolkit, PutAtMovesTheCursorAndWrites) {
    TestConsole tc;
    put_at(3, 5, "abc");
    EXPECT_EQ(tc.screen().text(3, 5, 3), "abc");
    EXPECT_EQ(cursor_row(), 3);
    // The cursor ends after the text: column 5 plus three characters gives column 8. An empty text
    // still moves the cursor.
    EXPECT_EQ(cursor_col(), 8);
    put_at(7, 9, "");
    EXPECT_EQ(cursor_row(), 7);
    EXPECT_EQ(cursor_col(), 9);
    put_at_and_return(10, 20, "xyz");
    EXPECT_EQ(tc.screen().text(10, 20, 3), "xyz");
    EXPECT_EQ(cursor_col(), 20);
    put_char_at(0, 79, 'Q');
    EXPECT_EQ(tc.screen().at(0, 79).ch, 'Q');
}

TEST(ScreenToolkit, ColoursFollowTheSetAndModuloRules) {
    TestConsole tc;
    ColourSet saved;
    set_colours(ColourSet{11, 1, 0, 3, 0, 15}, &saved);
    // set_colours copied the start-up set out before replacing it.
    EXPECT_EQ(saved, ColourSet{});
    put_at(0, 0, "a");
    EXPECT_EQ(tc.screen().at(0, 0).attr, attr(11, 1));
    apply_colours(0, 15);  // background 15 shows as 7
    put_at(0, 1, "b");
    EXPECT_EQ(tc.screen().at(0, 1).attr, attr(0, 7));
    // Foreground 142 keeps 0x80 on top of attr(14, 2), which is 0x2E, giving 0xAE.
    apply_colours(128 + 14, 2);  // blink bit kept
    put_at(0, 2, "c");
    EXPECT_EQ(tc.screen().at(0, 2).attr, 0x80 | attr(14, 2));
    set_colours(saved);
    EXPECT_EQ(current_colours, ColourSet{});
}

TEST(ScreenToolkit, DrawBoxWithBothFrames) {
    TestConsole tc;
    // Corners at columns 0 and 5 leave 4 edge cells, so each row read is 6 characters; rows 1 and
    // 2 get the sides and blank fill.
    draw_box(0, 0, 3, 5, SINGLE_FRAME);
    EXPECT_EQ(tc.screen().text(0, 0, 6), "\xDA\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(tc.screen().text(1, 0, 6), "\xB3    \xB3");
    EXPECT_EQ(tc.screen().text(2, 0, 6), "\xB3    \xB3");
    EXPECT_EQ(tc.screen().text(3, 0, 6), "\xC0\xC4\xC4\xC4\xC4\xD9");
    draw_box(10, 10, 12, 13, PROMPT_FRAME);
    EXPECT_EQ(tc.screen().text(10, 10, 4), "\xD5\xCD\xCD\xB8");
    EXPECT_EQ(tc.screen().text(11, 10, 4), "\xB3  \xB3");
    EXPECT_EQ(tc.screen().text(12, 10, 4), "\xD4\xCD\xCD\xBE");
}

TEST(ScreenToolkit, DrawBoxWithoutFillKeepsTheInside) {
    TestConsole tc;
    put_at(1, 1, "keep");
    Frame frame = SINGLE_FRAME;
    frame.fill = 0;
    draw_box(0, 0, 2, 6, frame);
    // The inside is not drawn, so "keep" stays in columns 1 to 4 and column 5 keeps its earlier
    // blank.
    EXPECT_EQ(tc.screen().text(1, 0, 7), "\xB3keep \xB3");
}

TEST(ScreenToolkit, MessageBoxGeometryColoursAndRestore) {
    TestConsole tc;
    set_colours(ColourSet{7, 1, 0, 3, 0, 7});
    put_at(5, 5, "under");
    put_at(20, 30, "");
    ScreenImage before = tc.screen();
    const std::string text(36, 'm');
    ScreenImage shown;
    // The observer runs when show_message waits for its key, so shown holds the screen with the
    // box up.
    tc.keys.observer = [&](const ScreenImage& screen, int, int) { shown = screen; };
    tc.keys.add('q');
    show_message(text);

    // A 36-character text gives left 21 and a box from column 19 to 59; columns 18 and 60 stay
    // blank.
    EXPECT_EQ(shown.at(12, 19).ch, 0xD5);
    EXPECT_EQ(shown.at(12, 59).ch, 0xB8);
    EXPECT_EQ(shown.at(14, 19).ch, 0xD4);
    EXPECT_EQ(shown.at(14, 59).ch, 0xBE);
    EXPECT_EQ(shown.at(12, 18).ch, ' ');
    EXPECT_EQ(shown.at(12, 60).ch, ' ');
    // 41 cells from column 19: the side, blank fill at 20, the text in 21 to 56, fill at 57 and
    // 58, and the side at 59.
    EXPECT_EQ(shown.text(13, 19, 41), "\xB3 " + text + "  \xB3");
    EXPECT_EQ(shown.at(13, 21).attr, attr(15, 4));
    // Afterwards screen, cursor and colours are as they were; last_key holds the key.
    EXPECT_EQ(tc.screen(), before);
    EXPECT_EQ(cursor_row(), 20);
    EXPECT_EQ(cursor_col(), 30);
    EXPECT_EQ((ColourSet{7, 1, 0, 3, 0, 7}), current_colours);
    EXPECT_EQ(last_key, 'q');
    // The scratch set keeps the message colours because nothing restores it.
    EXPECT_EQ(scratch_colours.normal_fg, 15);
    EXPECT_EQ(scratch_colours.normal_bg, 4);
    EXPECT_TRUE(tc.speaker.tones.empty());
}

TEST(ScreenToolkit, AlertSoundsThreeTonesBeforeTheMessage) {
    TestConsole tc;
    std::size_t tones_while_shown = 0;
    // Counts the tones already sounded when the message waits for its key, which shows all three
    // come first.
    tc.keys.observer = [&](const ScreenImage&, int, int) { tones_while_shown = tc.speaker.tones.size(); };
    tc.keys.add(KEY_ENTER);
    alert("Error deleting node");
    const std::vector<ToneRecord> expected{{200, 50}, {400, 50}, {200, 50}};
    EXPECT_EQ(tc.speaker.tones, expected);
    EXPECT_EQ(tones_while_shown, 3u);
}

TEST(ScreenToolkit, OkToExitBoxAndAnswerColumn) {
    TestConsole tc;
    ScreenImage shown;
    int answer_row = -1, answer_col = -1;
    tc.keys.observer = [&](const ScreenImage& screen, int row, int col) {
        shown = screen;
        answer_row = row;
        answer_col = col;
    };
    tc.keys.add(KEY_ENTER);
    EXPECT_FALSE(ask_yes_no("Ok to exit?", false));
    // An 11-character question gives width 13 and left 33, so the box spans columns 31 to 48 and
    // the answer sits at column 46.
    EXPECT_EQ(shown.at(12, 31).ch, 0xD5);
    EXPECT_EQ(shown.at(12, 48).ch, 0xB8);
    EXPECT_EQ(shown.at(14, 31).ch, 0xD4);
    EXPECT_EQ(shown.at(14, 48).ch, 0xBE);
    EXPECT_EQ(shown.text(13, 33, 11), "Ok to exit?");
    EXPECT_EQ(shown.at(13, 46).ch, 'N');
    EXPECT_EQ(shown.at(13, 46).attr, attr(0, 15 % 8));  // active colours of the start-up set
    // The cursor waits on the answer cell while the key is read.
    EXPECT_EQ(answer_row, 13);
    EXPECT_EQ(answer_col, 46);
}

// The keys are fed in order and end with Enter, the only key that ends the prompt's loop.
struct PromptCase {
    const char* name;
    bool default_yes;
    std::vector<int> keys;
    bool expected;
};

TEST(ScreenToolkit, YesNoPromptAnswers) {
    const PromptCase cases[] = {
        {"Enter on default No", false, {KEY_ENTER}, false},
        {"Enter on default Yes", true, {KEY_ENTER}, true},
        {"y then Enter", false, {'y', KEY_ENTER}, true},
        {"n then Enter", true, {'n', KEY_ENTER}, false},
        {"Esc changes nothing", false, {KEY_ESC, KEY_ENTER}, false},
        {"arrows and other letters change nothing", true,
         {KEY_UP, KEY_DOWN, KEY_CTRL_X, KEY_CTRL_J, 'x', 'q', KEY_ESC, KEY_ENTER}, true},
        {"Y after Esc", false, {KEY_ESC, 'Y', KEY_ENTER}, true},
    };
    // A fresh TestConsole for each case reinstalls the console, which resets last_key, the colour
    // sets and the form stack.
    for (const PromptCase& c : cases) {
        TestConsole tc;
        for (int key : c.keys) tc.keys.add(key);
        EXPECT_EQ(ask_yes_no("Ok to delete item?", c.default_yes), c.expected) << c.name;
        // No key may be left over: the prompt stops on the first Enter.
        EXPECT_EQ(tc.keys.remaining(), 0u) << c.name;
        EXPECT_EQ(last_key, KEY_ENTER) << c.name;
        // No form is left open after the prompt returns.
        EXPECT_EQ(open_form_count(), 0) << c.name;
    }
}

TEST(ScreenToolkit, PromptLeavesScreenCursorAndColoursAndConfirmFlag) {
    TestConsole tc;
    set_colours(ColourSet{11, 1, 0, 3, 0, 15});
    put_at(2, 2, "text");
    put_at(4, 10, "");
    ScreenImage before = tc.screen();
    // Set before the prompt so the test can see that ask_yes_no restores it after clearing it.
    confirm_discontinue = true;
    tc.keys.add({KEY_ESC, KEY_ENTER});  // Esc in the prompt never asks to discontinue
    EXPECT_TRUE(ask_yes_no("Do a leap year?", true));
    EXPECT_TRUE(confirm_discontinue);
    EXPECT_EQ(tc.screen(), before);
    EXPECT_EQ(cursor_row(), 4);
    EXPECT_EQ(cursor_col(), 10);
    EXPECT_EQ((ColourSet{11, 1, 0, 3, 0, 15}), current_colours);
}

TEST(ScreenToolkit, PromptFieldTakesTheJobFormColoursFromTheScratchSet) {
    TestConsole tc;
    scratch_colours = ColourSet{11, 1, 0, 3, 0, 15};
    std::uint8_t answer_attr = 0;
    tc.keys.observer = [&](const ScreenImage& screen, int, int) { answer_attr = screen.at(13, 46).attr; };
    tc.keys.add(KEY_ENTER);
    ask_yes_no("Ok to exit?", true);
    // use_message_colours overwrote only the normal pair, so the active pair from this set, 0 on
    // 3, colours the answer field.
    EXPECT_EQ(answer_attr, attr(0, 3));
}

}  // namespace
}  // namespace tamvedit
