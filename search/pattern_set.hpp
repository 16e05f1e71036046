// The pattern set: up to 100 fixed strings, each with its own Boyer-Moore tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace fyndex {

inline constexpr int MAX_PATTERNS = 100;

// One pattern with its two shift tables and its scan state. Table entries are 32-bit so that a
// pattern of any length (a pattern file may hold a very long line) gets correct shifts.
struct PatternEntry {
    std::vector<std::uint32_t> bad_char;     // 256 entries, indexed by the byte as unsigned
    std::vector<std::uint32_t> good_suffix;  // `length` entries, indexed by pattern position
    const unsigned char* text = nullptr;     // points into the list the pattern was cut from
    std::ptrdiff_t length = 0;
    std::ptrdiff_t resume = 0;  // buffer position of the next alignment's first byte
    bool pending = false;       // a match found and not yet resolved to its line
    // The only pattern in use: its exit is needed at every load, so where following its chain
    // is cheap the chain is followed at once and finds the occurrences on the way.
    bool alone = false;

    // Where the search left a window is worked out only when it matters (see WindowHistory).
    // Until then `resume` is the earliest it can be and `resume_high` the latest, and
    // `origin` is a stage offset that the search's chain of alignments passed through in
    // window `origin_window`; no occurrence lies between `origin` and `resume`.
    bool resume_exact = true;
    std::ptrdiff_t resume_high = 0;
    std::ptrdiff_t origin = 0;
    int origin_window = 0;
    // The latest position the chain can hold at the start of the current window.
    std::ptrdiff_t window_floor = 0;

    // Two pattern positions whose bytes are rare in text, chosen for the matcher's candidate
    // filter (probe_first holds the rarest byte).
    std::ptrdiff_t probe_first = 0;
    std::ptrdiff_t probe_second = 0;
    // Where the four bytes rarest in text begin (patterns of 4 bytes or more), and the entry's
    // place in the one-pass search of many patterns (-1 when it searches by itself).
    std::ptrdiff_t anchor = 0;
    int occurrence_slot = -1;

    // The step of the Boyer-Moore search from an alignment whose last byte is c and differs
    // from the pattern's last byte (max of bad_char[c] and good_suffix[m - 1]); 0 for the
    // pattern's last byte, where the comparison goes on.
    std::vector<std::uint32_t> last_byte_step;
    // The step from an alignment whose last byte matches and whose byte before it is c and
    // differs from the pattern's (for a 2-byte pattern: whatever c is); 0 where the comparison
    // goes on.
    std::vector<std::uint32_t> second_last_step;
    // For following the chain over alignments whose last byte makes it step a whole pattern
    // length (2 <= length <= 64): which bytes do not (as a set of byte values split by nibble:
    // bit h & 7 of stop_low[h / 8][c & 15] is set for the byte c = h * 16 + (c & 15)), the bit
    // positions 0, m, 2m, .. of a 64-bit word, and how far a chain at bit o steps to reach the
    // next word.
    std::array<std::array<unsigned char, 16>, 2> stop_low{};
    std::uint64_t stride_bits = 0;
    std::array<unsigned char, 64> stride_to_next_word{};

    // What the matcher has learnt about finding where its search leaves a window cheaply
    // (speed only; the result is the same either way): the cost of following the search's
    // chain of alignments (per KB, in strides over bytes absent from the pattern), the steps
    // taken merging chains started near the end, and how far before the end they merge.
    struct ExitCost {
        std::uint64_t windows = 0;
        std::uint32_t walk_per_kb = 0;
        std::uint32_t merge = 0;
        std::ptrdiff_t reach = 0;
        std::uint32_t stops_per_stride_1024 = 0;  // share of a walk's alignments that do not stride
        std::uint32_t found = 0;                  // occurrences found in this window so far
        std::uint32_t found_per_window_16 = 0;    // occurrences per window, in sixteenths
        std::uint32_t searched = 0;               // windows a lone pattern's search has left
    } exit_cost;
};

// The entries in use are entries[0 .. count-1]. Filling always restarts at index 0; entries
// and list texts are kept for the whole run (entries point into the texts).
struct PatternSet {
    std::array<PatternEntry*, MAX_PATTERNS> entries{};
    int count = 0;

    std::deque<std::unique_ptr<PatternEntry>> owned;
    std::deque<std::string> lists;
};

// Fills both tables for pattern bytes text[0 .. length-1]. Throws Fatal "can't allocate
// space" when the temporary failure table cannot be allocated.
void build_tables(const unsigned char* text, std::ptrdiff_t length,
                  std::vector<std::uint32_t>& bad_char, std::vector<std::uint32_t>& good_suffix);

// Creates an entry for a NUL-terminated text and builds its tables (Fatal "Out of memory").
PatternEntry* make_pattern(PatternSet& set, const char* text);

// Cuts a newline-separated pattern list (a copy of it is kept in the set) and fills the set
// from index 0; returns the new count.
int add_patterns(PatternSet& set, std::string list);

// The most text a pattern file may give, so that one that never ends (/dev/zero, a pipe that
// keeps writing) stops with a message instead of taking all the memory there is.
inline constexpr std::size_t PATTERN_FILE_LIMIT = std::size_t{1} << 30;

// Reads a pattern file whole in text mode and hands its text to add_patterns. Throws Fatal
// with the exact message on every failure; a text longer than `size_limit` bytes is
// "insufficient memory to store patterns".
int load_pattern_file(PatternSet& set, const std::string& path, std::size_t size_limit = PATTERN_FILE_LIMIT);

// The length of the longest pattern in use (0 when there is none).
std::ptrdiff_t longest_pattern(const PatternSet& set);

}  // namespace fyndex
