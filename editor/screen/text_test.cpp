// The text functions as one table of calls and results.
#include "text.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace tamvedit {
namespace {

// One row of the table. The call field is only a label streamed on failure, and run returns text,
// so integer results go through std::to_string before comparing.
struct TextCase {
    const char* call;
    std::function<std::string()> run;
    std::string expected;
};

// The number_of_text rows show that reading stops at the first non-digit, so "1.5" gives 1 and "5
// " gives 5.
TEST(ScreenText, FunctionsGiveTheirResults) {
    // Covers edge cases: zero counts, all-blank input, numbers wider than the width (100 at width
    // 2 gives "00"; -123 at width 3 loses its sign), a byte above 127 that upper_copy leaves
    // alone, and needles found at 0, at 1 or not at all.
    const TextCase cases[] = {
        {"fill_text('*', 3)", [] { return fill_text('*', 3); }, "***"},
        {"fill_text('*', 0)", [] { return fill_text('*', 0); }, ""},
        {"trim_right('ab  ')", [] { return trim_right("ab  "); }, "ab"},
        {"trim_right('  ')", [] { return trim_right("  "); }, ""},
        {"trim_right(' a b ')", [] { return trim_right(" a b "); }, " a b"},
        {"trim_both('  a b  ')", [] { return trim_both("  a b  "); }, "a b"},
        {"trim_both('   ')", [] { return trim_both("   "); }, ""},
        {"format_number(5, 3)", [] { return format_number(5, 3); }, "  5"},
        {"format_number(-5, 2)", [] { return format_number(-5, 2); }, "-5"},
        {"format_number(100, 2)", [] { return format_number(100, 2); }, "00"},
        {"format_number(123, 2)", [] { return format_number(123, 2); }, "23"},
        {"format_number(7, 1)", [] { return format_number(7, 1); }, "7"},
        {"format_number(-123, 3)", [] { return format_number(-123, 3); }, "123"},
        {"upper_copy('tamvik.sch 1a')", [] { return upper_copy("tamvik.sch 1a"); }, "TAMVIK.SCH 1A"},
        {"upper_copy('\\x84')", [] { return upper_copy("\x84z"); }, "\x84Z"},
        {"right_part('ABCDEF', 2)", [] { return right_part("ABCDEF", 2); }, "EF"},
        {"right_part('AB', 5)", [] { return right_part("AB", 5); }, "AB"},
        {"pad_right('AB', 4)", [] { return pad_right("AB", 4); }, "AB  "},
        {"pad_right('ABCDEF', 3)", [] { return pad_right("ABCDEF", 3); }, "ABC"},
        {"pad_left('AB', 4)", [] { return pad_left("AB", 4); }, "  AB"},
        {"pad_left('ABCDEF', 5)", [] { return pad_left("ABCDEF", 5); }, "ABCDEF"},
        {"index_of('SA', 'SSA')", [] { return std::to_string(index_of("SA", "SSA")); }, "1"},
        {"index_of('X', 'SSA')", [] { return std::to_string(index_of("X", "SSA")); }, "-1"},
        {"index_of('S', 'SSA')", [] { return std::to_string(index_of("S", "SSA")); }, "0"},
        {"number_of_text(' *')", [] { return std::to_string(number_of_text(" *")); }, "0"},
        {"number_of_text('  ')", [] { return std::to_string(number_of_text("  ")); }, "0"},
        {"number_of_text(' 5')", [] { return std::to_string(number_of_text(" 5")); }, "5"},
        {"number_of_text('5 ')", [] { return std::to_string(number_of_text("5 ")); }, "5"},
        {"number_of_text('-3')", [] { return std::to_string(number_of_text("-3")); }, "-3"},
        {"number_of_text('1.5')", [] { return std::to_string(number_of_text("1.5")); }, "1"},
        {"number_of_text('12')", [] { return std::to_string(number_of_text("12")); }, "12"},
    };
    // EXPECT_EQ rather than an assertion, so one failing row does not hide the rows after it.
    for (const TextCase& c : cases) EXPECT_EQ(c.run(), c.expected) << c.call;
}

// Each function takes its text as a string_view of the const string; the results are discarded,
// and only the argument is checked afterwards.
TEST(ScreenText, ArgumentsAreNotChanged) {
    const std::string text = " ab ";
    (void)trim_both(text);
    (void)upper_copy(text);
    (void)pad_right(text, 2);
    EXPECT_EQ(text, " ab ");
}

}  // namespace
}  // namespace tamvedit
