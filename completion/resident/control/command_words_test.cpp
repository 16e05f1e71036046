// Command words as a table: the record each line of words leaves, or its refusal.
#include "command_words.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zento {
namespace {

// Splits on spaces only and drops empty words, so "" gives no words and "a  b" gives two. The
// views point into `line`, so the table's strings must outlive them.
std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Prints every field into one string, so a single comparison shows the whole difference when a
// case fails. The outcome prints as its enum number: OK 0, USAGE 1, BAD_MASK 2, BAD_SCAN 3.
std::string describe(const CommandLine& c) {
    std::ostringstream s;
    s << "outcome=" << static_cast<int>(c.outcome) << " words=" << c.words_given
      << " req=" << c.record.request << " sleep=" << c.record.sleeping << "/"
      << c.record.sleeping_given << " beep=" << c.record.beep << "/" << c.record.beep_given
      << " hot=" << c.record.hot_key_mask << "," << c.record.hot_key_scan_code << "/"
      << c.record.hot_key_given;
    return s.str();
}

// The arguments follow ControlRecord's field order, which the braced initialisation below depends
// on.
ControlRecord record(std::uint16_t request, std::uint16_t sleeping, std::uint16_t sleeping_given,
                     std::uint16_t beep, std::uint16_t beep_given, std::uint16_t mask,
                     std::uint16_t scan, std::uint16_t hot_given) {
    return {request, sleeping, sleeping_given, beep, beep_given, mask, scan, hot_given};
}

TEST(ZentoResidentWords, ReadsEachLineIntoItsRecord) {
    const ControlRecord defaults;
    struct Case {
        std::string_view words;
        CommandOutcome outcome;
        ControlRecord expected;
    };
    // Every refused or usage line expects the defaults, so a refusal must undo words already read:
    // "sleep hotkey 4 99" leaves sleeping untouched. A number word stops at its first non-digit,
    // so "30x" reads as 30 and the "sleep" after it still applies. "4294967353" saturates to
    // 7FFFFFFFh, whose low 16 bits are FFFFh (65535), above 84, so the line is BAD_SCAN.
    const Case cases[] = {
        {"", CommandOutcome::OK, defaults},
        {"sleep", CommandOutcome::OK, record(0, 1, 1, 1, 0, 4, 57, 0)},
        {"SLEEP", CommandOutcome::OK, record(0, 1, 1, 1, 0, 4, 57, 0)},
        {"AwAkE", CommandOutcome::OK, record(0, 0, 1, 1, 0, 4, 57, 0)},
        {"sleep awake", CommandOutcome::OK, record(0, 0, 1, 1, 0, 4, 57, 0)},
        {"awake sleep", CommandOutcome::OK, record(0, 1, 1, 1, 0, 4, 57, 0)},
        {"nobeep", CommandOutcome::OK, record(0, 0, 0, 0, 1, 4, 57, 0)},
        {"nobeep beep", CommandOutcome::OK, record(0, 0, 0, 1, 1, 4, 57, 0)},
        {"beep quit", CommandOutcome::OK, record(1, 0, 0, 1, 1, 4, 57, 0)},
        {"quit sleep", CommandOutcome::OK, record(1, 1, 1, 1, 0, 4, 57, 0)},
        {"QUIT", CommandOutcome::OK, record(1, 0, 0, 1, 0, 4, 57, 0)},
        {"hotkey 255 59", CommandOutcome::OK, record(0, 0, 0, 1, 0, 255, 59, 1)},
        {"hotkey 0 59", CommandOutcome::OK, record(0, 0, 0, 1, 0, 0, 59, 1)},
        {"hotkey 4 84", CommandOutcome::OK, record(0, 0, 0, 1, 0, 4, 84, 1)},
        {"hotkey 4 1", CommandOutcome::OK, record(0, 0, 0, 1, 0, 4, 1, 1)},
        {"hotkey 12 83 hotkey 8 30", CommandOutcome::OK, record(0, 0, 0, 1, 0, 8, 30, 1)},
        {"HOTKEY +8 30x sleep", CommandOutcome::OK, record(0, 1, 1, 1, 0, 8, 30, 1)},
        {"hotkey 256 59", CommandOutcome::BAD_MASK, defaults},
        {"hotkey -1 59", CommandOutcome::BAD_MASK, defaults},
        {"hotkey 4 0", CommandOutcome::BAD_SCAN, defaults},
        {"hotkey 4 85", CommandOutcome::BAD_SCAN, defaults},
        {"hotkey 4 x", CommandOutcome::BAD_SCAN, defaults},
        {"hotkey 4 4294967353", CommandOutcome::BAD_SCAN, defaults},
        {"hotkey 4294967296 57", CommandOutcome::BAD_MASK, defaults},
        {"hotkey 256 0", CommandOutcome::BAD_MASK, defaults},  // the mask is checked first
        {"hotkey", CommandOutcome::BAD_SCAN, defaults},        // missing words read as 0
        {"hotkey 4", CommandOutcome::BAD_SCAN, defaults},
        {"sleep hotkey 4 99", CommandOutcome::BAD_SCAN, defaults},
        {"sl", CommandOutcome::USAGE, defaults},
        {"awake frob", CommandOutcome::USAGE, defaults},
        {"quit frob", CommandOutcome::USAGE, defaults},
        {"sleeps", CommandOutcome::USAGE, defaults},
        {"-sleep", CommandOutcome::USAGE, defaults},
    };
    for (const Case& c : cases) {
        const auto words = split(c.words);
        const CommandLine got = read_command_words(words);
        CommandLine want;
        want.outcome = c.outcome;
        want.record = c.expected;
        // Taken from the split words, so only the empty line expects false; refused lines still
        // expect true.
        want.words_given = !words.empty();
        EXPECT_EQ(describe(got), describe(want)) << "words: '" << c.words << "'";
    }
}

// The sweep crosses each boundary: 255/256 for the mask and 0, 1, 84, 85 for the scan code. The
// mask is judged first, so 256 with any scan code expects BAD_MASK.
TEST(ZentoResidentWords, EveryMaskAndScanCodeInRangeIsAcceptedAndNoOther) {
    for (unsigned mask = 0; mask <= 260; ++mask) {
        for (unsigned scan = 0; scan <= 86; ++scan) {
            const std::string m = std::to_string(mask), s = std::to_string(scan);
            const std::string_view words[] = {"hotkey", m, s};
            const CommandLine got = read_command_words(words);
            const CommandOutcome want = mask > 255               ? CommandOutcome::BAD_MASK
                                        : scan < 1 || scan > 84 ? CommandOutcome::BAD_SCAN
                                                                : CommandOutcome::OK;
            ASSERT_EQ(got.outcome, want) << "hotkey " << mask << " " << scan;
            // Only an accepted pair has to reach the record; the table test covers what a refusal
            // leaves.
            if (want == CommandOutcome::OK) {
                ASSERT_EQ(got.record.hot_key_mask, mask);
                ASSERT_EQ(got.record.hot_key_scan_code, scan);
            }
        }
    }
}

TEST(ZentoResidentWords, NumberWordsReadLikeStrtolKeepingSixteenBits) {
    EXPECT_EQ(number_word("  42"), 42);
    EXPECT_EQ(number_word("+7"), 7);
    EXPECT_EQ(number_word("12abc"), 12);
    EXPECT_EQ(number_word("abc"), 0);
    EXPECT_EQ(number_word(""), 0);
    EXPECT_EQ(number_word("65595"), 59);  // 65536 + 59
    EXPECT_EQ(number_word("-1"), 0xFFFF);
    // Out of a 32-bit long's range the reading saturates: 7FFFFFFFh or 80000000h.
    EXPECT_EQ(number_word("4294967353"), 0xFFFF);
    // 4294967296 is also above 7FFFFFFFh, so it saturates and keeps FFFFh. The 23-digit word does
    // the same.
    EXPECT_EQ(number_word("4294967296"), 0xFFFF);
    EXPECT_EQ(number_word("99999999999999999999999"), 0xFFFF);
    // Below the negative limit the reading saturates to 80000000h, whose low 16 bits are 0.
    EXPECT_EQ(number_word("-4294967296"), 0);
    // 7FFFFFFFh is exactly in range and not saturated, yet its low 16 bits are still FFFFh.
    EXPECT_EQ(number_word("2147483647"), 0xFFFF);
}

}  // namespace
}  // namespace zento
