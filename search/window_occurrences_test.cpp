// The one-pass search of many patterns against a plain search, and the whole stream search
// using it against the search done one alignment at a time.
#include "window_occurrences.hpp"

#include "matcher.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <random>

namespace fyndex {
namespace {

RunSettings offsets(bool whole_line) {
    RunSettings s;
    s.opt_offset = true;
    s.opt_whole_line = whole_line;
    return s;
}

struct Case {
    std::vector<std::string> patterns;
    std::string text;
};

// Asks, for every pattern, its next occurrence from resume points that move as the window scan
// moves them (behind each occurrence and a random bit more), and compares each answer with the
// leftmost occurrence a plain search finds in the window (ending at or before `last`).
void expect_leftmost_everywhere(const Case& c, std::ptrdiff_t last, bool vector, std::mt19937& rng) {
    PatternSet set;
    add_patterns(set, testing::joined(c.patterns));
    const std::vector<unsigned char> buffer = testing::padded(c.text);
    WindowOccurrences occurrences;
    if (!occurrences.configure(set)) return;
    for (int i = 0; i < set.count; ++i) set.entries[static_cast<std::size_t>(i)]->resume = static_cast<std::ptrdiff_t>(rng() % 40);
    occurrences.scan(set, buffer.data(), last, vector);
    const std::string window = c.text.substr(0, static_cast<std::size_t>(last + 1));
    for (int i = 0; i < set.count; ++i) {
        PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
        if (e.occurrence_slot < 0) continue;
        const std::string& p = c.patterns[static_cast<std::size_t>(i)];
        for (;;) {
            std::ptrdiff_t searched_to = 0;
            const std::ptrdiff_t got = occurrences.next(e, searched_to);
            const std::size_t want = testing::naive_find(window, p, static_cast<std::size_t>(e.resume));
            if (want != std::string::npos && static_cast<std::ptrdiff_t>(want) <= searched_to) {
                ASSERT_EQ(got, static_cast<std::ptrdiff_t>(want)) << "pattern " << p << " from " << e.resume;
            } else {
                // Nothing stored from here: either there is none, or it lies past what was
                // searched (where the pattern searches by itself).
                ASSERT_EQ(got, -1) << "pattern " << p << " from " << e.resume;
                break;
            }
            e.resume = got + static_cast<std::ptrdiff_t>(p.size()) + static_cast<std::ptrdiff_t>(rng() % 30);
        }
    }
}

TEST(FyndexWindowOccurrences, LeftmostOccurrenceOfEveryPattern) {
    std::mt19937 rng(31);
    for (int round = 0; round < 300; ++round) {
        Case c;
        const std::string alphabet = round % 3 == 0 ? "ab" : round % 3 == 1 ? "abcd \n\x80\xff" : "etaoin shrdlu\n";
        const int n = 2 + static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) {
            std::string p(1 + rng() % 12, 'a');
            for (char& ch : p) ch = alphabet[rng() % alphabet.size()];
            p.erase(std::remove(p.begin(), p.end(), '\n'), p.end());
            if (p.empty()) p = "x";
            c.patterns.push_back(p);
        }
        c.text.resize(1 + rng() % 9000);
        for (char& ch : c.text) ch = alphabet[rng() % alphabet.size()];
        // Planted occurrences, some ending right at the window's last byte or crossing it.
        const auto last = static_cast<std::ptrdiff_t>(rng() % c.text.size());
        for (int k = 0; k < 20; ++k) {
            const std::string& p = c.patterns[rng() % c.patterns.size()];
            if (p.size() > c.text.size()) continue;
            std::size_t at = rng() % (c.text.size() - p.size() + 1);
            if (k % 5 == 0 && static_cast<std::size_t>(last) + 1 >= p.size()) at = static_cast<std::size_t>(last) + 1 - p.size() + k % 2;
            if (at + p.size() <= c.text.size()) c.text.replace(at, p.size(), p);
        }
        expect_leftmost_everywhere(c, last, round % 2 == 0, rng);
        if (HasFatalFailure()) return;
    }
}

// A window with more occurrences than the store holds: what it could not store is left to
// each pattern's own search, from exactly where the stored ones end.
TEST(FyndexWindowOccurrences, MoreOccurrencesThanFitAreLeftToThePatterns) {
    std::mt19937 rng(7);
    for (const bool vector : {true, false}) {
        Case c;
        c.patterns = {"aaaa", "aaab", "baaa", "aaaaaaa"};
        c.text = std::string(8000, 'a');
        for (int k = 0; k < 40; ++k) c.text[rng() % c.text.size()] = 'b';
        expect_leftmost_everywhere(c, static_cast<std::ptrdiff_t>(c.text.size()) - 1, vector, rng);
    }
}

TEST(FyndexWindowOccurrences, OnlyPatternsOfFourBytesOrMoreTakePart) {
    PatternSet set;
    add_patterns(set, "abc\nabcd\nx\n\nlonger one");
    WindowOccurrences occurrences;
    ASSERT_TRUE(occurrences.configure(set));
    std::vector<int> slots;
    for (int i = 0; i < set.count; ++i) slots.push_back(set.entries[static_cast<std::size_t>(i)]->occurrence_slot);
    EXPECT_EQ(slots, (std::vector<int>{-1, 1, -1, -1, 4}));
    add_patterns(set, "abcd\nab");
    EXPECT_FALSE(occurrences.configure(set));  // a single one searches by itself
}

// Whole stream searches where the one-pass search meets what it must get right: windows with
// more occurrences than it stores, lines longer than the buffer (pieces, a kept tail that fills
// the buffer), and occurrences across load boundaries; the printed lines in their order and
// every resume point are those of the search done one alignment at a time.
TEST(FyndexWindowOccurrences, StreamSearchIsTheStepByStepSearch) {
    std::mt19937 rng(99);
    for (int round = 0; round < 30; ++round) {
        std::vector<std::string> patterns;
        const std::string alphabet = round % 2 == 0 ? "ab\n" : "abcdefgh \n";
        const int n = 2 + static_cast<int>(rng() % (round % 3 == 0 ? 100 : 12));
        for (int i = 0; i < n; ++i) {
            std::string p(1 + rng() % 9, 'a');
            for (char& ch : p) ch = "abcdefgh"[rng() % (round % 2 == 0 ? 2 : 8)];
            patterns.push_back(p);
        }
        std::string input;
        while (input.size() < 120000) {
            const std::size_t length = rng() % 40 == 0 ? rng() % 20000 : rng() % 100;
            if (rng() % 25 == 0) {
                input += std::string(length, 'a');  // dense occurrences of a's patterns
            } else {
                for (std::size_t k = 0; k < length; ++k) input += alphabet[rng() % (alphabet.size() - 1)];
            }
            if (rng() % 10 == 0) input += patterns[rng() % patterns.size()];
            input += '\n';
        }
        const std::string list = testing::joined(patterns);
        const bool whole_line = round % 4 == 3;
        const std::size_t chunk = 1 + rng() % 9000;
        const bool ahead = round % 3 != 0;
        const std::ptrdiff_t stage_buffers = std::array<std::ptrdiff_t, 3>{2, 5, 32}[static_cast<std::size_t>(round) % 3];
        set_matcher_path(MatcherPath::step_by_step);
        auto want = testing::run_stream(list, input, offsets(whole_line), chunk, ahead, stage_buffers);
        set_matcher_path(round % 5 == 4 ? MatcherPath::portable : MatcherPath::best);
        auto got = testing::run_stream(list, input, offsets(whole_line), chunk, ahead, stage_buffers);
        set_matcher_path(MatcherPath::best);
        ASSERT_EQ(got.out, want.out) << "round " << round;
        ASSERT_EQ(got.status, want.status) << "round " << round;
        ASSERT_EQ(got.resumes, want.resumes) << "round " << round;
    }
}

}  // namespace
}  // namespace fyndex
