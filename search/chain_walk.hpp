// Following one pattern's Boyer-Moore chain of alignments through a window.
#pragma once

#include "pattern_set.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace fyndex {

// The cost of a step of a walk that does not stride a whole pattern length (a branch the
// processor mostly mispredicts), in strides over absent bytes.
inline constexpr std::uint64_t WALK_STEP_COST = 20;

// The step from alignment `a`, one that fits in the window and is no occurrence. (Were it
// one, the comparison would stop at position 0 all the same: nothing outside it is read.)
inline std::ptrdiff_t step_from(const PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t a) {
    const std::ptrdiff_t m = e.length;
    if (const std::uint32_t s = e.last_byte_step[buffer[a + m - 1]]; s != 0) return s;
    if (const std::uint32_t s = e.second_last_step[buffer[a + m - 2]]; s != 0) return s;
    const unsigned char* t = buffer + a;
    std::ptrdiff_t j = m - 2;
    while (j > 0 && t[j] == e.text[j]) --j;
    const std::uint32_t shift = std::max(e.bad_char[t[j]], e.good_suffix[static_cast<std::size_t>(j)]);
    return j + static_cast<std::ptrdiff_t>(shift) - (m - 1);
}

// The step from alignment `a` as step_from gives it, or 0 where `a` is an occurrence.
inline std::ptrdiff_t step_or_occurrence(const PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t a) {
    const std::ptrdiff_t m = e.length;
    if (const std::uint32_t s = e.last_byte_step[buffer[a + m - 1]]; s != 0) return s;
    const unsigned char* t = buffer + a;
    std::ptrdiff_t j = m - 2;
    while (j >= 0 && t[j] == e.text[j]) --j;
    if (j < 0) return 0;
    const std::uint32_t shift = std::max(e.bad_char[t[j]], e.good_suffix[static_cast<std::size_t>(j)]);
    return j + static_cast<std::ptrdiff_t>(shift) - (m - 1);
}

// Follows the chain from alignment `a` to its first alignment past `last_start`, with no
// occurrence on the way; adds what it cost (in strides over absent bytes) to `cost`. Where
// most alignments stride over a byte absent from the pattern, the stride-stopping bytes are
// found with vector compares first; elsewhere a span of a kilobyte or more is followed in four
// pieces at once. `learn`, when given, notes how many alignments did not stride, which
// decides between the two.
std::ptrdiff_t follow_chain(const PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t a,
                            std::ptrdiff_t last_start, std::uint64_t& cost, PatternEntry::ExitCost* learn);

// Whether the Boyer-Moore search of a lone pattern from `a` is best done by following its
// chain (over the bitmap, or in pieces), finding the occurrences on the way: where they are
// few and, as the entry has learnt, following the chain costs less than merging near the end.
bool chain_search_suits(const PatternEntry& e, std::ptrdiff_t a, std::ptrdiff_t last_start);

// That search: true with `a` at the first occurrence on the chain, or false with `a` the exit.
bool search_chain(PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t& a, std::ptrdiff_t last_start);

// Notes how a lone pattern's search in a window ended, to learn how many occurrences a window
// holds (searching in pieces wastes the later pieces' work when the first has an occurrence).
void note_search(PatternEntry& e, bool found);

// Whether chains may be followed with vector compares (tests pin the plain walk too).
void set_vector_walk(bool on);

}  // namespace fyndex
