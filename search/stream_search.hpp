// The search of one input through the fixed buffer, and what is done with each accepted line.
#pragma once

#include "pattern_set.hpp"
#include "run_state.hpp"

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace fyndex {

inline constexpr std::ptrdiff_t BUFFER_SIZE = 8192;

// Where an input's bytes come from (text mode already applied). Returns the count delivered,
// 0 at the end of the input, -1 on a read error.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual ssize_t read(char* dst, std::size_t cap) = 0;
};

// The input buffer, allocated once before any input is searched. Its capacity is 8192 bytes,
// or twice the longest pattern when a pattern is longer than half of that, so that every
// pattern fits in a window with room to move on.
struct SearchBuffer {
    explicit SearchBuffer(std::ptrdiff_t longest_pattern);
    std::ptrdiff_t capacity;
    std::vector<unsigned char> bytes;
};

// Searches one input; returns 0 when at least one line was accepted as a match, 1 otherwise.
// Throws Fatal on a read error and on a write error on the output.
int search_stream(PatternSet& set, InputSource& input, SearchBuffer& buffer, RunState& run);

// Writes one matching line (start .. end inclusive, end_offset as printed by -n), or the file
// name under -l.
void print_line(RunState& run, std::int64_t end_offset, const unsigned char* start,
                const unsigned char* end);

}  // namespace fyndex
