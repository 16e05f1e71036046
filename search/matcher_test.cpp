// Tests of the matcher: occurrences as the Boyer-Moore search finds them, line resolution,
// the whole-line rule and the pass order of the window scan.
#include "matcher.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <random>

namespace fyndex {
namespace {

struct Accepted {
    std::string line;
    int pattern;
};

// Runs scan_window over one window holding all of `text`; returns the accepted lines.
std::vector<std::string> scan_all(const std::string& patterns, const std::string& text, bool whole_line = false) {
    PatternSet set;
    add_patterns(set, patterns);
    reset_scan(set);
    auto buffer = testing::padded(text);
    std::vector<std::string> lines;
    scan_window(set, buffer.data(), static_cast<std::ptrdiff_t>(text.size()) - 1, whole_line,
                [&](std::ptrdiff_t start, std::ptrdiff_t end) {
                    lines.emplace_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start + 1)));
                    return false;
                });
    return lines;
}

class FyndexFindNext : public ::testing::TestWithParam<MatcherPath> {
protected:
    void SetUp() override { set_matcher_path(GetParam()); }
    void TearDown() override { set_matcher_path(MatcherPath::best); }
};

// The fast search finds exactly the Boyer-Moore occurrences from any resume point and any
// window end, and after a failure resumes exactly where the Boyer-Moore search leaves the
// window. Texts are long enough for the chains started near the window's end to be used.
TEST_P(FyndexFindNext, SameOccurrencesAsBoyerMoore) {
    std::mt19937 rng(777);
    const std::string alphabets[] = {"ab", "ab\n", "a\x80\xff\n", "abcdefghijklmnopqrstuvwxyz \n", "aab"};
    for (int round = 0; round < 20000; ++round) {
        const std::string& alphabet = alphabets[round % 5];
        auto pick = [&] { return alphabet[rng() % alphabet.size()]; };
        std::string pattern(1 + rng() % 12, 'a');
        for (char& c : pattern) {
            do c = pick();
            while (c == '\n');
        }
        std::string text(rng() % (round % 3 == 0 ? 3000 : 300), 'a');
        for (char& c : text) c = pick();
        PatternSet set;
        add_patterns(set, pattern);
        PatternEntry fast = *set.entries[0];
        fast.alone = round % 2 == 0;  // a lone pattern may be searched along its chain
        PatternEntry model = fast;
        auto buffer = testing::padded(text);
        for (std::size_t i = text.size(); i < buffer.size(); ++i) buffer[i] = static_cast<unsigned char>(pattern[i % pattern.size()]);
        const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(text.size());
        const std::ptrdiff_t last = size == 0 ? -1 : static_cast<std::ptrdiff_t>(rng() % static_cast<std::size_t>(size + 1)) - 1;
        fast.resume = model.resume = size == 0 ? 0 : static_cast<std::ptrdiff_t>(rng() % static_cast<std::size_t>(size));
        for (int step = 0; step < 50; ++step) {
            const std::ptrdiff_t before = fast.resume;
            bool want = testing::find_next_model(model, buffer.data(), last);
            bool got = find_next(fast, buffer.data(), last);
            ASSERT_EQ(got, want) << "pattern '" << pattern << "' text '" << text << "' last " << last;
            ASSERT_EQ(fast.resume, model.resume) << "pattern '" << pattern << "' text '" << text << "' last " << last
                                                 << " from " << before;
            if (!got) break;
        }
    }
}

// Where no occurrence is found: long stretches, patterns up to and past 64 bytes, and periodic
// texts whose chains never meet (so the chain is followed whole).
TEST_P(FyndexFindNext, ExitFromTheWindowIsExactlyTheBoyerMooreOne) {
    std::mt19937 rng(4242);
    for (int round = 0; round < 3000; ++round) {
        std::string text, pattern;
        switch (round % 5) {
        case 4: {  // pattern bytes rare in the text: most steps are whole pattern lengths
            text.resize(500 + rng() % 6000);
            for (char& c : text) c = "abcdefghijklmnopqrstuvwxyz \nQ"[rng() % 29];
            pattern.resize(2 + rng() % 70);
            for (char& c : pattern) c = "QXYZ0123456789ab"[rng() % 16];
            break;
        }
        case 0:
        case 1: {  // random letters; the pattern rarely occurs
            const std::string alphabet = round % 4 == 0 ? "etaoinshrdlu \n" : "ab\x80\xff";
            text.resize(500 + rng() % 6000);
            for (char& c : text) c = alphabet[rng() % alphabet.size()];
            pattern.resize(1 + rng() % 70);
            for (char& c : pattern) c = alphabet[rng() % (alphabet.size() - 1)];
            if (round % 8 == 4) {  // one that occurs
                pattern = text.substr(rng() % (text.size() - pattern.size()), pattern.size());
                std::replace(pattern.begin(), pattern.end(), '\n', ' ');
            }
            break;
        }
        case 2:  // strides that keep chains apart: 'ab' over 'bbbb...'
            text.assign(100 + rng() % 5000, 'b');
            pattern = std::string(1 + rng() % 5, 'a') + std::string(1 + rng() % 3, 'b');
            break;
        default:  // a periodic text and pattern
            for (std::size_t n = 100 + rng() % 5000; text.size() < n;) text += "abaab";
            pattern = std::string("abaab").substr(0, 2 + rng() % 4) + "b";
            break;
        }
        PatternSet set;
        add_patterns(set, pattern);
        PatternEntry fast = *set.entries[0];
        fast.alone = round % 2 == 0;
        PatternEntry model = fast;
        auto buffer = testing::padded(text);
        const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(text.size());
        const std::ptrdiff_t last = size - 1 - static_cast<std::ptrdiff_t>(rng() % 50);
        fast.resume = model.resume = static_cast<std::ptrdiff_t>(rng() % 200);
        for (;;) {
            bool want = testing::find_next_model(model, buffer.data(), last);
            bool got = find_next(fast, buffer.data(), last);
            ASSERT_EQ(got, want) << "round " << round;
            ASSERT_EQ(fast.resume, model.resume) << "round " << round << " pattern '" << pattern << "'";
            if (!got) break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FyndexFindNext,
                         ::testing::Values(MatcherPath::best, MatcherPath::sse2, MatcherPath::portable,
                                           MatcherPath::step_by_step));

TEST(FyndexScan, PassOrderGivesEachPatternOneLinePerPass) {
    // The cat/dog example: line 2 for 'cat', line 1 for 'dog', line 3 for 'cat', line 2 for 'dog'.
    EXPECT_EQ(scan_all("cat\ndog", "dog\ncat dog\ncat\n"),
              (std::vector<std::string>{"cat dog\n", "dog\n", "cat\n", "cat dog\n"}));
}

TEST(FyndexScan, WhichLinesAreHandedOnAndHowOften) {
    struct Case {
        std::string patterns, text;
        bool whole_line;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"abc", "abcabc\n", false, {"abcabc\n"}},                           // one pattern twice: once
        {"ab\ncd", "abcd\n", false, {"abcd\n", "abcd\n"}},                  // two patterns: twice
        {"ab\nab", "xaby\n", false, {"xaby\n", "xaby\n"}},                  // identical entries
        {"Abc", "abc\n", false, {}},                                        // case matters
        {"\x80\xff", "a\x80\xff\nb\n\x80\xff\x80\xff", false, {"a\x80\xff\n", "\x80\xff\x80\xff"}},
        {"abc", "abc\nabcd\nxabc\nabc", true, {"abc\n", "abc"}},            // whole lines only
        {"\n", "one\n\nthree\n", false, {"one\n", "\n", "three\n"}},          // empty pattern: every line
        {"\n", "one\n\nthree", true, {"\n"}},                                 // ... and -x: empty lines
        {"a\n", "b\n", false, {}},                                          // final newline adds none
        {"", "b\n", false, {}},                                            // the empty list: no pattern
        {"abc", "ab\nc\n", false, {}},                                      // never across a newline
    };
    for (const Case& c : cases) EXPECT_EQ(scan_all(c.patterns, c.text, c.whole_line), c.lines) << c.patterns << " / " << c.text;
}

TEST(FyndexScan, AcceptCanStopTheScan) {
    PatternSet set;
    add_patterns(set, "a\nb");
    reset_scan(set);
    std::string text = "a\nb\na\n";
    auto buffer = testing::padded(text);
    int calls = 0;
    EXPECT_TRUE(scan_window(set, buffer.data(), 5, false, [&](std::ptrdiff_t, std::ptrdiff_t) { return ++calls == 2; }));
    EXPECT_EQ(calls, 2);
}

TEST(FyndexScan, ShiftResumeKeepsPositionsAndClampsAtTheStart) {
    PatternSet set;
    add_patterns(set, "ab\ncd");
    set.entries[0]->resume = 10;
    set.entries[1]->resume = 3;
    shift_resume(set, 4);
    EXPECT_EQ(set.entries[0]->resume, 6);
    EXPECT_EQ(set.entries[1]->resume, 0);
}

}  // namespace
}  // namespace fyndex
