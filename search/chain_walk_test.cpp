// Tests of following a chain through a window: every way of walking it ends where the
// Boyer-Moore search, one alignment at a time, leaves the window.
#include "chain_walk.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace fyndex {
namespace {

enum class Walk { plain, bitmap, pieces };

// Follows the chain from `a` with the walk asked for; the entry's learnt share of stops picks
// between the bitmap walk and the walk in pieces.
std::ptrdiff_t walk_with(Walk walk, PatternEntry e, const unsigned char* buffer, std::ptrdiff_t a,
                         std::ptrdiff_t last_start) {
    set_vector_walk(walk != Walk::plain);
    e.exit_cost.stops_per_stride_1024 = walk == Walk::bitmap ? 0 : 1024;
    std::uint64_t cost = 0;
    const std::ptrdiff_t exit = follow_chain(e, buffer, a, last_start, cost, nullptr);
    set_vector_walk(true);
    return exit;
}

struct TextKind {
    const char* name;
    std::string alphabet;  // random bytes from it, or
    std::string period;    // this repeated
};

// Chains started in each piece meet the next piece's at once, late, never (periodic text
// whose bytes are all absent from the pattern keeps chains of different phases apart), or
// by skipping a piece; the walks must agree with the model whatever happens.
TEST(FyndexChainWalk, EveryWalkLeavesWhereTheSearchDoes) {
    const TextKind kinds[] = {
        {"two letters", "ab", ""},
        {"letters and space", "abcdefghij ", ""},
        {"words", "etaoinshrdlucmfwypvbgkqjxz      ", ""},
        {"high bytes", "a\x80\xfe\xff", ""},
        {"period 2, absent", "", "ab"},
        {"period 3, absent", "", "abc"},
        {"period 7, mixed", "", "xyzzyq "},
    };
    std::mt19937 rng(4242);
    int compared = 0;
    for (const TextKind& kind : kinds) {
        for (int round = 0; round < 600; ++round) {
            // (spans just past the shortest walked in pieces: chains that meet near the end)
            const std::size_t size = round % 2 == 0 ? 1100 + rng() % 200 : 1100 + rng() % 7000;
            std::string text(size, ' ');
            for (std::size_t i = 0; i < size; ++i)
                text[i] = kind.period.empty() ? kind.alphabet[rng() % kind.alphabet.size()]
                                              : kind.period[i % kind.period.size()];
            // Patterns from the text's own bytes (many stops), or of bytes it lacks (strides).
            const bool absent = !kind.period.empty() && round % 2 == 0;
            const std::string source = kind.period.empty() ? kind.alphabet : kind.period + "QRS";
            std::string pattern(2 + rng() % 45, 'Q');
            for (char& c : pattern) c = absent ? "QRS"[rng() % 3] : source[rng() % source.size()];
            PatternSet set;
            add_patterns(set, pattern);
            PatternEntry model = *set.entries[0];
            const auto buffer = testing::padded(text);
            const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(size) - 1;
            const std::ptrdiff_t a = static_cast<std::ptrdiff_t>(rng() % 64);
            model.resume = a;
            if (testing::find_next_model(model, buffer.data(), last)) continue;  // not a chain to follow
            const std::ptrdiff_t last_start = last - model.length + 1;
            if (a > last_start) continue;
            ++compared;
            for (Walk walk : {Walk::plain, Walk::bitmap, Walk::pieces})
                ASSERT_EQ(walk_with(walk, *set.entries[0], buffer.data(), a, last_start), model.resume)
                    << kind.name << ", pattern \"" << pattern << "\", walk " << static_cast<int>(walk)
                    << ", from " << a << " in " << size << " bytes";
        }
    }
    EXPECT_GT(compared, 1000);
}

// A lone pattern searched along its chain, over the bitmap or in pieces: the first occurrence
// on the chain is the Boyer-Moore search's next one, or the exit is its exit. Occurrences are
// planted at random, also at the pieces' starts and near the window's end.
TEST(FyndexChainWalk, SearchAlongTheChainFindsTheNextOccurrence) {
    std::mt19937 rng(99);
    const std::string alphabets[] = {"abcdefghij ", "etaoinshrdlucmfwypvbgkqjxz  ", "ab", "QRSabcdefghijklmnop"};
    int found = 0, exits = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string& alphabet = alphabets[round % 4];
        const std::size_t size = 1100 + rng() % 7000;
        std::string text(size, ' ');
        for (char& c : text) c = alphabet[rng() % alphabet.size()];
        std::string pattern(3 + rng() % 44, 'Q');
        for (char& c : pattern) c = alphabet[rng() % alphabet.size()];
        for (int planted = static_cast<int>(rng() % 3); planted > 0; --planted) {
            const std::size_t quarter = (size - 64) / 4;
            std::size_t at = rng() % 2 ? rng() % (size - pattern.size()) : 64 + quarter * (rng() % 4);
            if (round % 7 == 0) at = size - pattern.size() - rng() % 3;
            text.replace(std::min(at, size - pattern.size()), pattern.size(), pattern);
        }
        PatternSet set;
        add_patterns(set, pattern);
        PatternEntry model = *set.entries[0];
        const auto buffer = testing::padded(text);
        const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(size) - 1;
        const std::ptrdiff_t last_start = last - model.length + 1;
        const std::ptrdiff_t a = static_cast<std::ptrdiff_t>(rng() % 64);
        model.resume = a;
        const bool want = testing::find_next_model(model, buffer.data(), last);
        const std::ptrdiff_t want_at = want ? model.resume - model.length : model.resume;
        for (Walk walk : {Walk::bitmap, Walk::pieces}) {
            PatternEntry e = *set.entries[0];
            e.exit_cost.stops_per_stride_1024 = walk == Walk::bitmap ? 0 : 1024;
            e.exit_cost.windows = 2;  // as if following the chain had been found cheaper than merging
            e.exit_cost.merge = ~0u;
            if (!chain_search_suits(e, a, last_start)) continue;
            std::ptrdiff_t at = a;
            ASSERT_EQ(search_chain(e, buffer.data(), at, last_start), want)
                << "pattern \"" << pattern << "\", walk " << static_cast<int>(walk) << ", round " << round;
            ASSERT_EQ(at, want_at) << "pattern \"" << pattern << "\", walk " << static_cast<int>(walk) << ", round " << round;
            ++(want ? found : exits);
        }
    }
    EXPECT_GT(found, 500);
    EXPECT_GT(exits, 500);
}

}  // namespace
}  // namespace fyndex
