// Tests of pattern lists, pattern files and the Boyer-Moore tables.
#include "pattern_set.hpp"

#include "fatal.hpp"
#include "test_support.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <filesystem>

namespace fyndex {
namespace {

// Runs build_tables over the pattern's bytes, fills the good-suffix table through the pointer,
// which must not be null, and returns the bad-character table.
std::vector<std::uint32_t> tables_of(const std::string& p, std::vector<std::uint32_t>* good_suffix) {
    std::vector<std::uint32_t> bad_char;
    build_tables(reinterpret_cast<const unsigned char*>(p.data()), static_cast<std::ptrdiff_t>(p.size()), bad_char,
                 *good_suffix);
    return bad_char;
}

// In these cases a byte of the pattern gets the distance from its last occurrence to the pattern's
// end (in "abc", 'a' at index 0 gives 2), and a byte absent from it gets the pattern's length.
TEST(FyndexTables, WorkedAndPeriodicExamples) {
    struct Case {
        std::string pattern;
        std::vector<std::pair<char, std::uint32_t>> bad_char;  // bytes of the pattern
        std::uint32_t other;                                    // every other byte
        std::vector<std::uint32_t> good_suffix;
    };
    const std::vector<Case> cases = {
        {"abc", {{'a', 2}, {'b', 1}, {'c', 0}}, 3, {5, 4, 1}},
        {"aaaa", {{'a', 0}}, 4, {4, 4, 3, 2}},
        {"abab", {{'a', 1}, {'b', 0}}, 4, {5, 4, 5, 1}},
        {"x", {{'x', 0}}, 1, {1}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> good_suffix;
        std::vector<std::uint32_t> bad_char = tables_of(c.pattern, &good_suffix);
        // All 256 byte values are checked, so a byte the table leaves unset or wrong fails here
        // too.
        for (int b = 0; b < 256; ++b) {
            std::uint32_t want = c.other;
            // The byte goes through unsigned char before the comparison, so an entry above 0x7F is
            // compared as the value 0x80 to 0xFF.
            for (auto [byte, shift] : c.bad_char)
                if (static_cast<unsigned char>(byte) == b) want = shift;
            EXPECT_EQ(bad_char[static_cast<std::size_t>(b)], want) << c.pattern << " byte " << b;
        }
        EXPECT_EQ(good_suffix, c.good_suffix) << c.pattern;
    }
}

// The literal Boyer-Moore search with these tables must find every occurrence, left to right:
// a table entry larger than the safe shift would skip one.
TEST(FyndexTables, BoyerMooreWithTheTablesFindsEveryOccurrence) {
    // A fixed seed makes every round the same on every run.
    std::mt19937 rng(12345);
    // Small alphabets make occurrences and overlaps frequent; the 0x80 and 0xFF bytes check that
    // high bytes index the tables correctly.
    const std::string alphabets[] = {"ab", "abc", "a\x80\xff", "abcdefgh"};
    for (int round = 0; round < 3000; ++round) {
        const std::string& alphabet = alphabets[round % 4];
        auto pick = [&] { return alphabet[rng() % alphabet.size()]; };
        // Patterns are 1 to 9 bytes and texts 0 to 199 bytes, so the text is sometimes shorter
        // than the pattern or empty.
        std::string pattern(1 + rng() % 9, 'a');
        for (char& c : pattern) c = pick();
        std::string text(rng() % 200, 'a');
        for (char& c : text) c = pick();
        PatternSet set;
        add_patterns(set, pattern);
        // No alphabet holds a newline, so the list makes exactly one entry.
        PatternEntry& e = *set.entries[0];
        auto buffer = testing::padded(text);
        // This is the index of the text's final byte; it is -1 for an empty text.
        const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(text.size()) - 1;
        // The search starts at the text's start. After a hit, resume is the end of the occurrence:
        // "ab" found at 3 leaves resume at 5.
        e.resume = 0;
        std::size_t from = 0;
        for (;;) {
            std::size_t want = testing::naive_find(text, pattern, from);
            bool found = testing::find_next_model(e, buffer.data(), last);
            ASSERT_EQ(found, want != std::string::npos) << "pattern " << pattern << " text " << text;
            if (!found) break;
            ASSERT_EQ(static_cast<std::size_t>(e.resume) - pattern.size(), want) << pattern << " in " << text;
            // The next expected occurrence starts past the whole found one. In "aaaa", "aa" is
            // expected at 0 and then at 2, never at 1.
            from = want + pattern.size();
        }
    }
}

// A newline ends each pattern and a final newline adds no empty one. So "" gives no pattern, "\n"
// gives one empty pattern and "a\n\nb" gives three; high bytes are kept as they are.
TEST(FyndexPatternList, CuttingLists) {
    struct Case {
        std::string list;
        std::vector<std::string> patterns;
    };
    const std::vector<Case> cases = {
        {"one\ntwo\n", {"one", "two"}},
        {"one", {"one"}},
        {"", {}},
        {"a\n\nb", {"a", "", "b"}},
        {"\nfoo", {"", "foo"}},
        {"\n", {""}},
        {"x\xff\x80y\nz", {"x\xff\x80y", "z"}},
    };
    for (const Case& c : cases) {
        PatternSet set;
        EXPECT_EQ(add_patterns(set, c.list), static_cast<int>(c.patterns.size())) << c.list;
        // Each pattern is read as a C string, so these cases hold no NUL byte.
        for (int i = 0; i < set.count; ++i)
            EXPECT_EQ(reinterpret_cast<const char*>(set.entries[static_cast<std::size_t>(i)]->text), c.patterns[static_cast<std::size_t>(i)]);
    }
}

// Of 150 lines only the first 100 are kept, and the count returned is 100. A second call replaces
// the set instead of adding to it.
TEST(FyndexPatternList, KeepsTheFirstHundredAndLaterListsReplace) {
    std::string list;
    for (int i = 0; i < 150; ++i) list += "p" + std::to_string(i) + "\n";
    PatternSet set;
    EXPECT_EQ(add_patterns(set, list), 100);
    EXPECT_STREQ(reinterpret_cast<const char*>(set.entries[99]->text), "p99");
    EXPECT_EQ(add_patterns(set, "b"), 1);
    EXPECT_EQ(set.count, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(set.entries[0]->text), "b");
}

class FyndexPatternFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time apart.
        dir_ = std::filesystem::temp_directory_path() / ("fyndex-pf-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = (dir_ / name).string();
        // Binary mode writes CR and Ctrl-Z bytes to the file unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::vector<std::string> load(const std::string& path, std::size_t limit = PATTERN_FILE_LIMIT) {
        PatternSet set;
        load_pattern_file(set, path, limit);
        std::vector<std::string> out;
        for (int i = 0; i < set.count; ++i) out.emplace_back(reinterpret_cast<const char*>(set.entries[static_cast<std::size_t>(i)]->text));
        return out;
    }
    // Returns the Fatal message, or "no failure" so that a load that should have failed shows up
    // in the comparison.
    static std::string failure(const std::string& path, std::size_t limit = PATTERN_FILE_LIMIT) {
        try {
            load(path, limit);
        } catch (const Fatal& f) {
            return f.message;
        }
        return "no failure";
    }
    std::filesystem::path dir_;
};

// Text mode turns CR LF into LF and ends the file at Ctrl-Z, and one final newline is dropped.
// Here a lone "\n" gives no pattern, unlike add_patterns.
TEST_F(FyndexPatternFile, TextModeLinesLessOneFinalNewline) {
    EXPECT_EQ(load(write("lf", "one\ntwo\n")), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(load(write("crlf", "one\r\ntwo\r\n")), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(load(write("ctrlz", "one\r\ntwo\x1Athree\n")), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(load(write("nl", "\n")), std::vector<std::string>{});
    EXPECT_EQ(load(write("z", "\x1A")), std::vector<std::string>{});
}

// The last pattern is 70000 bytes, more than a 16-bit size can hold; the 100 lines together stay
// within the pattern cap.
TEST_F(FyndexPatternFile, ReadWholeBeyondSixteenBits) {
    std::string big;
    for (int i = 0; i < 99; ++i) big += std::string(1000, static_cast<char>('a' + i % 26)) + "\n";
    big += std::string(70000, 'q') + "\n";
    std::vector<std::string> got = load(write("big", big));
    ASSERT_EQ(got.size(), 100u);
    EXPECT_EQ(got.back(), std::string(70000, 'q'));
}

TEST_F(FyndexPatternFile, Failures) {
    EXPECT_EQ(failure(""), "fyndex: no pattern file given\n");
    EXPECT_EQ(failure((dir_ / "missing").string()), "fyndex: can't open pattern file " + (dir_ / "missing").string() + "\n");
    EXPECT_EQ(failure(write("empty", "")), "fyndex: pattern file is empty\n");
    // A directory fails with the same message as a missing file.
    EXPECT_EQ(failure(dir_.string()), "fyndex: can't open pattern file " + dir_.string() + "\n");
}

// The limit counts the text as it arrives (CR LF as one byte); a device that never ends stops
// there too instead of filling the memory.
TEST_F(FyndexPatternFile, TextBeyondTheLimitIsRefused) {
    const std::string too_large = "fyndex: insufficient memory to store patterns\n";
    // The file holds eight raw bytes but six after text mode, so a limit of 6 passes and a limit
    // of 5 fails.
    const std::string crlf = write("crlf", "ab\r\ncd\r\n");  // six bytes of text
    EXPECT_EQ(load(crlf, 6), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(failure(crlf, 5), too_large);
    std::string lines;
    for (int i = 0; i < 20000; ++i) lines += "line" + std::to_string(i) + "\n";
    const std::string many = write("many", lines);  // read in several pieces
    // A limit equal to the whole file passes and one byte less fails, although only 100 patterns
    // are kept. So every byte read counts toward the limit, not only the kept lines.
    EXPECT_EQ(load(many, lines.size()).size(), 100u);
    EXPECT_EQ(failure(many, lines.size() - 1), too_large);
    // /dev/zero never ends, so only the 1 MiB limit stops the read.
    if (std::filesystem::exists("/dev/zero")) {
        EXPECT_EQ(failure("/dev/zero", 1 << 20), too_large);
    }
}

}  // namespace
}  // namespace fyndex
