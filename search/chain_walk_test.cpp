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
        for (int round = 0; round < 300; ++round) {
            const std::size_t size = 1100 + rng() % 7000;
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

}  // namespace
}  // namespace fyndex
