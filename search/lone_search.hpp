// The search of a lone pattern through a mapped file whose lines all fit in the buffer, line by
// line instead of load by load.
#pragma once

#include "pattern_set.hpp"
#include "run_state.hpp"
#include "stream_search.hpp"

#include <cstdint>

namespace fyndex {

// How the search of a lone pattern through a mapping ended.
struct LoneSearch {
    enum class End {
        finished,   // the whole input was searched
        stopped,    // an accepted line ended the search (-l, -s, -1)
        handed_on,  // from `handed_on_at` on, the bytes need the search load by load
    };
    End end = End::finished;
    bool matched = false;
    // Every line that ends before this offset has been handled (a line start).
    std::int64_t handed_on_at = 0;
};

// With one pattern, where every load the search reads holds a newline in its last
// (capacity - m + 1) bytes, the loads' boundaries decide nothing: each line that holds the
// pattern is accepted whole and once, in input order, and the lines that do not are never
// printed in pieces, wherever the loads begin and wherever the Boyer-Moore search leaves them.
// That holds when no line is longer than capacity - m bytes before its newline and text mode
// changes no byte. So the file is searched for the pattern's occurrences directly, a chunk
// at a time, after checking each chunk for a CR and for a line too long; a Ctrl-Z ends the
// input as text mode would. At the first line that fails the check the search hands on: that
// line and all after it are for the search load by load.
LoneSearch search_lone_mapped(const PatternEntry& e, const unsigned char* data, std::int64_t size,
                              std::ptrdiff_t capacity, InputSource& input, RunState& run);

}  // namespace fyndex
