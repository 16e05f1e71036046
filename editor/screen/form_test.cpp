// The form driver: moves between fields, checks, Esc with and without confirmation, nesting.
#include <gtest/gtest.h>

#include <stdexcept>

#include "form.hpp"
#include "test_console.hpp"
#include "toolkit.hpp"

namespace tamvedit {
namespace {

// Runs the form driver against scripted keys on a TestConsole. ThreeFields' checks append letters
// to visits, so the order in which checks ran can be compared with each key script. Further tests
// cover failing checks, last_key restored after a check reads keys, Esc with confirmation, prompts
// nested inside a check, field colours, closing with redraw, and the five-form limit.
std::uint8_t attr(int fg, int bg) { return static_cast<std::uint8_t>(bg << 4 | fg); }

// Three one-word fields whose checks record the order in which they run.
struct ThreeFields {
    // Each buffer has two characters, which fixes each field's width.
    std::string a = "aa", b = "bb", c = "cc";
    std::string visits;
    // Replaced before add() to make field A refuse its value.
    std::function<bool(std::string&)> accept_a = [](std::string&) { return true; };
    void add() {
        add_field(4, 10, a, "XX", [this](std::string& t) { visits += 'A'; return accept_a(t); });
        add_field(4, 20, b, "XX", [this](std::string&) { visits += 'B'; return true; });
        add_field(5, 10, c, "XX", [this](std::string&) { visits += 'C'; return true; });
    }
};

TEST(ScreenForm, MovesBetweenFields) {
    struct MoveCase {
        const char* name;
        std::vector<int> keys;
        std::string visits;
        int last;
    };
    // Up or Ctrl-E on field A still runs A's check, then stays on A, which gives "AAA" before B
    // and C. Down leaving the last field reports Ctrl-X (24). Esc on B ends the form without
    // running B's check.
    const MoveCase cases[] = {
        {"Enter through all fields", {KEY_ENTER, KEY_ENTER, KEY_ENTER}, "ABC", KEY_ENTER},
        {"Ctrl-J and Down end the form on the last field", {KEY_CTRL_J, KEY_DOWN, KEY_CTRL_J}, "ABC", KEY_CTRL_J},
        {"Down on the last field ends with 24", {KEY_DOWN, KEY_CTRL_X, KEY_DOWN}, "ABC", KEY_CTRL_X},
        {"Up goes back", {KEY_ENTER, KEY_UP, KEY_ENTER, KEY_ENTER, KEY_ENTER}, "ABABC", KEY_ENTER},
        {"Up on the first field stays there after its check",
         {KEY_UP, KEY_CTRL_E, KEY_ENTER, KEY_ENTER, KEY_ENTER}, "AAABC", KEY_ENTER},
        {"Esc without confirmation ends at once, check not run", {KEY_ENTER, KEY_ESC}, "A", KEY_ESC},
    };
    for (const MoveCase& c : cases) {
        TestConsole tc;
        for (int key : c.keys) tc.keys.add(key);
        ThreeFields form;
        form.add();
        run_form();
        EXPECT_EQ(form.visits, c.visits) << c.name;
        EXPECT_EQ(last_key, c.last) << c.name;
        // Every scripted key must be used up and no form left open.
        EXPECT_EQ(tc.keys.remaining(), 0u) << c.name;
        EXPECT_EQ(open_form_count(), 0) << c.name;
    }
}

TEST(ScreenForm, FailingCheckKeepsTheUserOnTheField) {
    TestConsole tc;
    ThreeFields form;
    form.accept_a = [](std::string& t) {
        if (t == "ok") return true;
        alert("Bad value.");
        return false;
    };
    form.add();
    // Up fails (stays), Enter fails after the alert's key, then "ok" passes.
    tc.keys.add({KEY_UP, ' ', KEY_ENTER, ' ', 'o', 'k', KEY_ENTER, KEY_ENTER, KEY_ENTER});
    run_form();
    EXPECT_EQ(form.visits, "AAABC");
    EXPECT_EQ(form.a, "ok");
    // The two alerts together sound six tones.
    EXPECT_EQ(tc.speaker.tones.size(), 6u);
    EXPECT_EQ(last_key, KEY_ENTER);
}

TEST(ScreenForm, CheckNormalisesTheBufferAndLastKeyIsPutBack) {
    TestConsole tc;
    std::string minute = "5 ";
    int key_seen_after = 0;
    add_field(4, 10, minute, "#9", [](std::string& t) {
        t = " 5";
        show_message("Noted.");  // reads a key, which changes last_key
        return true;
    });
    tc.keys.add({KEY_DOWN, 'z'});
    run_form();
    key_seen_after = last_key;
    EXPECT_EQ(minute, " 5");
    // Down left the only field and is reported as Ctrl-X. The 'z' that show_message read does not
    // replace it.
    EXPECT_EQ(key_seen_after, KEY_CTRL_X);
    EXPECT_EQ(tc.screen().text(4, 10, 2), " 5");
}

TEST(ScreenForm, EscWithConfirmationAnsweredNoThenYes) {
    TestConsole tc;
    ThreeFields form;
    form.add();
    std::vector<std::string> prompts;
    // Records row 13 at every key read. The third read, after Enter on A and Esc on B, is made
    // while the question is shown.
    tc.keys.observer = [&](const ScreenImage& screen, int, int) { prompts.push_back(screen.text(13, 0)); };
    confirm_discontinue = true;
    // Enter on A; Esc on B, No; Esc on B again, Yes (the default).
    tc.keys.add({KEY_ENTER, KEY_ESC, 'n', KEY_ENTER, 'x', KEY_ESC, KEY_ENTER});
    run_form();
    EXPECT_EQ(last_key, KEY_ESC);
    EXPECT_EQ(form.visits, "A");  // B's check never ran
    // The 'x' typed over the first character stays; Esc does not restore the buffer.
    EXPECT_EQ(form.b, "xb");      // the buffer keeps what was typed
    EXPECT_TRUE(confirm_discontinue);
    EXPECT_EQ(open_form_count(), 0);
    ASSERT_GE(prompts.size(), 3u);
    EXPECT_NE(prompts[2].find("Discontinue editing current record?"), std::string::npos);
}

TEST(ScreenForm, NestedPromptInsideACheck) {
    TestConsole tc;
    std::string day = "29", month = " 2";
    int depth_in_check = -1;
    add_field(4, 36, day, "**");
    add_field(4, 47, month, "M", [&](std::string&) {
        // The check runs while its own form is still open, so one form is counted.
        depth_in_check = open_form_count();
        return ask_yes_no("Do a leap year?", true);
    });
    confirm_discontinue = true;
    // Enter on the day; Enter on Feb -> prompt, answered n: stays on the month;
    // Right to Mar, Enter -> prompt, Enter (Yes): accepted, form ends.
    tc.keys.add({KEY_ENTER, KEY_ENTER, 'n', KEY_ENTER, KEY_RIGHT, KEY_ENTER, KEY_ENTER});
    run_form();
    EXPECT_EQ(depth_in_check, 1);
    // The month started as February (" 2"); Right moved it to March, stored as " 3".
    EXPECT_EQ(month, " 3");
    EXPECT_EQ(last_key, KEY_ENTER);
    EXPECT_EQ(open_form_count(), 0);
    EXPECT_EQ(tc.keys.remaining(), 0u);
    EXPECT_EQ(tc.screen().text(4, 47, 3), "Mar");
}

TEST(ScreenForm, ColoursOfActiveAndOtherFields) {
    TestConsole tc;
    // From the expectations: normal is 11 on 1, the active field is 0 on 3, and other fields are 0
    // on 15. The 15 shows as background 7 because only three bits are kept.
    set_colours(ColourSet{11, 1, 0, 3, 0, 15});
    std::string a = "aa", b = "bb";
    add_field(4, 10, a, "XX");
    add_field(4, 20, b, "XX");
    std::vector<std::pair<std::uint8_t, std::uint8_t>> seen;
    tc.keys.observer = [&](const ScreenImage& screen, int, int) {
        seen.emplace_back(screen.at(4, 10).attr, screen.at(4, 20).attr);
    };
    tc.keys.add({KEY_ENTER, KEY_ENTER});
    run_form();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(attr(0, 3), attr(0, 7)));
    // At the second key the roles swap: a is redrawn in field colours and b is active.
    EXPECT_EQ(seen[1], std::make_pair(attr(0, 7), attr(0, 3)));
    // After the form the console is back in the normal colours.
    EXPECT_EQ(console().attribute(), attr(11, 1));
}

TEST(ScreenForm, CloseFormWithRedrawShowsFieldsInNormalColours) {
    TestConsole tc;
    set_colours(ColourSet{11, 1, 0, 3, 0, 15});
    std::string minute = " 7", month = "10";
    add_field(4, 10, minute, "#9");
    add_field(4, 47, month, "M");
    close_form(true);
    EXPECT_EQ(tc.screen().text(4, 10, 2), " 7");
    // The month field "10" is drawn as its name.
    EXPECT_EQ(tc.screen().text(4, 47, 3), "Oct");
    EXPECT_EQ(tc.screen().at(4, 47).attr, attr(11, 1));
    EXPECT_EQ(open_form_count(), 0);
    // The next field opens a new form.
    add_field(0, 0, minute, "#9");
    EXPECT_EQ(open_form_count(), 1);
}

TEST(ScreenForm, FormsNestFiveDeepAndNoFurther) {
    TestConsole tc;
    std::string text = "x";
    int deepest = 0;
    bool refused = false;
    // Each check opens and runs a nested form until five are open. The fifth check's attempt at a
    // sixth throws, and one Enter per form ends them all.
    std::function<bool(std::string&)> nest = [&](std::string&) {
        deepest = std::max(deepest, open_form_count());
        if (open_form_count() < MAX_FORMS) {
            add_field(0, 0, text, "X", nest);
            run_form();
        } else {
            try {
                add_field(0, 0, text, "X");
            } catch (const std::length_error&) {
                refused = true;
            }
        }
        return true;
    };
    add_field(0, 0, text, "X", nest);
    for (int i = 0; i < MAX_FORMS; ++i) tc.keys.add(KEY_ENTER);
    run_form();
    EXPECT_EQ(deepest, MAX_FORMS);
    EXPECT_TRUE(refused);
    EXPECT_EQ(open_form_count(), 0);
}

}  // namespace
}  // namespace tamvedit
