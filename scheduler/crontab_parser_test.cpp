// Crontab line parser: date fields, escapes and the path rule, program lists, order of checks.
#include "crontab_parser.hpp"

#include "fatal.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace sorvad {
namespace {

// A probe that knows a fixed set of files, and a context with the PIF directory /pif/.
ParseContext context_with(std::set<std::string> files) {
    // The probe keeps its own copy of the set, and a path counts as present only when spelled
    // exactly as one of the files.
    return ParseContext{"/pif/", [files](const std::string& p) { return files.count(p) > 0; }};
}

// The probe says yes to every path, for tests about syntax rather than files.
ParseContext any_file_exists() { return ParseContext{"/pif/", [](const std::string&) { return true; }}; }

// Uses the layout of bit_is_set: value v is bit v mod 8 of byte v div 8, read up to maximum.
std::vector<int> values_of(const std::uint8_t* set, int maximum) {
    std::vector<int> values;
    for (int v = 0; v <= maximum; ++v)
        if ((set[v / 8] >> (v % 8)) & 1) values.push_back(v);
    return values;
}

std::vector<std::string> paths_of(const CrontabEntry& entry) {
    std::vector<std::string> paths;
    // Follows the next links from the head, in the order of the command text.
    for (const ProgramNode* node = entry.programs.get(); node; node = node->next.get()) paths.push_back(node->path);
    return paths;
}

TEST(SorvadParser, DateFieldTable) {
    struct Case {
        const char* text;
        int maximum;
        int result;
        std::vector<int> values;
    };
    // Each row is the field, its maximum, the expected result and the allowed values; "Mon" has no
    // digits and reads as 0, and "3x" ignores what follows the digit.
    const std::vector<Case> cases = {
        {"5", 59, 1, {5}},
        {"1,2,3", 59, 3, {1, 2, 3}},
        {"1-3", 23, 3, {1, 2, 3}},
        {"1-3,2", 23, 4, {1, 2, 3}},  // a repeated value counts again
        {",,4,", 23, 1, {4}},
        {"-5", 59, 6, {0, 1, 2, 3, 4, 5}},
        {"5-", 59, -1, {}},
        {"7-3", 59, -1, {}},
        {"60", 59, -1, {}},
        {"59", 59, 1, {59}},
        {"1-3-5", 59, 3, {1, 2, 3}},
        {"Mon", 6, 1, {0}},
        {"+3", 6, 1, {3}},
        {"7", 6, -1, {}},
        {"0", 12, 1, {0}},
        {",", 12, 0, {}},
        {"3x", 12, 1, {3}},
    };
    for (const Case& c : cases) {
        // Eight bytes hold values up to 63, enough for every maximum in the table.
        std::uint8_t set[8];
        int result = parse_date_field(c.text, set, sizeof set, c.maximum);
        EXPECT_EQ(result, c.result) << "field '" << c.text << "'";
        // Values are compared only for a valid result; an invalid field is judged by its result
        // alone.
        if (result > 0) {
            EXPECT_EQ(values_of(set, c.maximum), c.values) << "field '" << c.text << "'";
        }
    }
}

TEST(SorvadParser, StarAnywhereSetsEveryByte) {
    for (const char* text : {"*", "*/5", "1,*", "3-*"}) {
        // Three bytes are exactly the 24 bits of hours 0 to 23.
        std::uint8_t set[3] = {0, 0, 0};
        EXPECT_EQ(parse_date_field(text, set, sizeof set, 23), 23) << text;
        for (std::uint8_t byte : set) EXPECT_EQ(byte, 0xFF) << text;
    }
}

TEST(SorvadParser, PlainLineGivesOneProgramAndStarFlags) {
    // One program, no CHAIN, and a star flag for each of the last three fields.
    auto entry = parse_crontab_line("0 12 * * * WP", any_file_exists());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->command_text, "WP");
    EXPECT_EQ(paths_of(*entry), std::vector<std::string>{"/pif/WP-pif.dvp"});
    EXPECT_EQ(entry->flags, WDAY_ANY | MDAY_ANY | MONTH_ANY);
    EXPECT_EQ(values_of(entry->minutes.data(), 59), std::vector<int>{0});
    EXPECT_EQ(values_of(entry->hours.data(), 23), std::vector<int>{12});
    for (std::uint8_t byte : entry->month_days) EXPECT_EQ(byte, 0xFF);
    for (std::uint8_t byte : entry->months) EXPECT_EQ(byte, 0xFF);
    // Parsing does not set next_run.
    EXPECT_EQ(entry->next_run, 0);
}

TEST(SorvadParser, CommandTextKeepsBlanksAndChainsInOrder) {
    // Tabs and repeated blanks between the fields are skipped.
    auto entry = parse_crontab_line("\t 0  12\t1 2 3   WP;TX", any_file_exists());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->command_text, "  WP;TX");
    EXPECT_EQ(paths_of(*entry), (std::vector<std::string>{"/pif/WP-pif.dvp", "/pif/TX-pif.dvp"}));
    // Two pieces set CHAIN; no field holds '*', so no star flag is set.
    EXPECT_EQ(entry->flags, CHAIN);
}

TEST(SorvadParser, EscapesAndPathRule) {
    struct Case {
        const char* command;
        std::vector<std::string> paths;
    };
    // Each "\\\\" in this source is one escaped backslash in the line, which becomes a plain
    // backslash in the path.
    const std::vector<Case> cases = {
        {"c:\\\\pifs\\\\WP", {"c:\\pifs\\WP-pif.dvp"}},
        {"c:\\pifs\\WP", {"c:pifsWP-pif.dvp"}},       // single backslashes vanish
        {"\\\\pifs\\\\WP", {"\\pifs\\WP-pif.dvp"}},    // a backslash: no PIF directory
        {"/opt/pifs/WP", {"/opt/pifs/WP-pif.dvp"}},    // the host's separator: a path of its own
        {"A\\;B", {"/pif/A;B-pif.dvp"}},               // an escaped ';' does not split
        {"A;;B", {"/pif/A-pif.dvp", "/pif/B-pif.dvp"}},
        {";A;", {"/pif/A-pif.dvp"}},
        {"WP ", {"/pif/WP -pif.dvp"}},                 // a trailing blank stays in the name
        {"\t WP", {"/pif/WP-pif.dvp"}},
        {"WP\\", {"/pif/WP-pif.dvp"}},                 // a lone backslash at the end is dropped
        {"\\d\\:x", {"d:x-pif.dvp"}},                  // an escaped ':' still counts for the rule
    };
    for (const Case& c : cases) {
        // Five '*' fields make the date part always valid, so only the command text decides.
        auto entry = parse_crontab_line(std::string("* * * * * ") + c.command, any_file_exists());
        ASSERT_TRUE(entry) << c.command;
        EXPECT_EQ(paths_of(*entry), c.paths) << c.command;
        // The command text keeps its backslashes; escapes are resolved only in the paths.
        EXPECT_EQ(entry->command_text, c.command);
    }
}

TEST(SorvadParser, EncodeAndResolveEscapes) {
    // ';' is 0x3B; with its top bit set it becomes 0xBB after the 0xFF mark.
    EXPECT_EQ(encode_escapes("a\\;b"), std::string("a\xFF\xBB" "b"));
    // The trailing 0xFF has no byte after it and is dropped.
    std::string text = "a\xFF\xBB" "b\xFF";
    resolve_escapes(text);
    EXPECT_EQ(text, "a;b");
    std::string high = "\xFF\xE9";  // an escaped character of 0x80 or above loses its top bit
    resolve_escapes(high);
    // 0xE9 with its top bit cleared is 0x69, 'i'.
    EXPECT_EQ(high, "i");
}

TEST(SorvadParser, InvalidLines) {
    // Every file exists here, so each line is rejected by syntax alone and returns none rather
    // than throwing.
    for (const char* line : {
             "0 12 * *",            // four fields
             "0 12 * * *",          // nothing after the fifth field
             "0 12 * * * ",         // only the separator
             "0 12 * * *  ",        // a blank name
             "0 12 * * * A; ;B",    // a blank piece
             "0 12 * * * ;;",       // no piece at all
             "60 12 * * * WP",
             "0 24 * * * WP",
             "0 12 32 * * WP",
             "0 12 * 13 * WP",
             "0 12 * * 7 WP",
             "5- 12 * * * WP",
             "7-3 12 * * * WP",
             ", 12 * * * WP",
         }) {
        EXPECT_EQ(parse_crontab_line(line, any_file_exists()), nullptr) << "'" << line << "'";
    }
}

TEST(SorvadParser, ZeroDayAndMonthPassTheParser) {
    // 0 lies within the maxima 31 and 12, so a zero day and month are accepted.
    EXPECT_TRUE(parse_crontab_line("0 0 0 0 * WP", any_file_exists()));
}

TEST(SorvadParser, MissingFileWinsOverLaterSyntaxError) {
    try {
        // The minute 99 is out of range and the last piece is blank, but the probe for MISSING
        // runs first and throws.
        parse_crontab_line("99 12 * * * WP;MISSING; ", context_with({"/pif/WP-pif.dvp"}));
        FAIL() << "no Fatal";
    } catch (const Fatal& fatal) {
        EXPECT_EQ(fatal.message, "File '/pif/MISSING-pif.dvp' not found\n");
        EXPECT_EQ(fatal.status, 1);
    }
    // With every file present, the same kind of line is simply invalid.
    EXPECT_EQ(parse_crontab_line("99 12 * * * WP", context_with({"/pif/WP-pif.dvp"})), nullptr);
}

TEST(SorvadParser, TrailingBlankNameIsLookedUpWithTheBlank) {
    try {
        // The trailing blank stays in the name, so the probe is asked for "/pif/WP -pif.dvp",
        // which the set lacks.
        parse_crontab_line("0 12 * * * WP ", context_with({"/pif/WP-pif.dvp"}));
        FAIL() << "no Fatal";
    } catch (const Fatal& fatal) {
        EXPECT_EQ(fatal.message, "File '/pif/WP -pif.dvp' not found\n");
    }
}

TEST(SorvadParser, LongCommandTextsAndPathsWork) {
    std::string name(300, 'N');
    // 302 is "A;" plus the 300-character name; neither the command text nor the path is cut short.
    auto entry = parse_crontab_line("0 12 * * * A;" + name, any_file_exists());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->command_text.size(), 302u);
    EXPECT_EQ(paths_of(*entry)[1], "/pif/" + name + "-pif.dvp");
}

}  // namespace
}  // namespace sorvad
