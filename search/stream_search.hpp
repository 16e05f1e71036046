// The search of one input through the fixed buffer, and what is done with each accepted line.
#pragma once

#include "pattern_set.hpp"
#include "run_state.hpp"
#include "window_occurrences.hpp"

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
    // Whether bytes may be read before a load needs them (a regular file: nobody waits for
    // them and nobody else would read them); else each load reads only what it needs.
    virtual bool reads_ahead() const { return false; }
    // Whether a read always returns at once (a regular file): nobody then waits for the lines
    // already found while the next load is read.
    virtual bool never_waits() const { return false; }
    // A regular file that the search opened itself may offer its bytes mapped instead of read:
    // `size` bytes as stored, followed by MATCH_PADDING readable bytes; null when it does not.
    virtual const unsigned char* mapping(std::int64_t& size) {
        (void)size;
        return nullptr;
    }
    // Reads go on through text mode from `offset` of the file (its mapped bytes before it
    // have been used as they were).
    virtual void read_from(std::int64_t offset) { (void)offset; }
    // Whether the file was cut short under its mapping (the bytes read since are not its own).
    virtual bool mapping_cut_short() const { return false; }
    // The mapped bytes before `below` are not read again (their memory may be given back).
    virtual void release(const unsigned char* below) { (void)below; }
};

// The input buffer, allocated once before any input is searched. Its capacity is 8192 bytes,
// or twice the longest pattern when a pattern is longer than half of that, so that every
// pattern fits in a window with room to move on. Each load's buffer is a view of a stage many
// buffers long: the kept tail stays where it is and the next bytes are read after it, so the
// search copies only when the stage is used up, and the windows searched since stay readable.
// The stage holds `stage_buffers` buffers of 8192 bytes; a larger buffer (a long pattern) gets
// as many as fit in that size, and at least two.
struct SearchBuffer {
    explicit SearchBuffer(std::ptrdiff_t longest_pattern, std::ptrdiff_t stage_buffers = 32);
    std::ptrdiff_t capacity;
    std::ptrdiff_t stage_size;
    std::vector<unsigned char> bytes;  // the stage, with the matcher's padding behind it
    WindowOccurrences occurrences;     // the one-pass search of many patterns
};

// Every entry's exact resume point at the start of each load (for checks); equal neighbours
// are noted once.
using ResumeTrace = std::vector<std::vector<std::ptrdiff_t>>;

// Searches one input; returns 0 when at least one line was accepted as a match, 1 otherwise.
// Throws Fatal on a read error and on a write error on the output.
int search_stream(PatternSet& set, InputSource& input, SearchBuffer& buffer, RunState& run,
                  ResumeTrace* trace = nullptr);

// Does what the options ask with an accepted line (start .. end inclusive): counts it, prints
// it, or nothing under -s; answers whether the search stops there (-s, -l, -1).
bool take_line(RunState& run, std::int64_t end_offset, const unsigned char* start, const unsigned char* end);

// Writes one matching line (start .. end inclusive, end_offset as printed by -n), or the file
// name under -l.
void print_line(RunState& run, std::int64_t end_offset, const unsigned char* start,
                const unsigned char* end);

}  // namespace fyndex
