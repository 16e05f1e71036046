// Where the Boyer-Moore search of a pattern leaves a window in which it found no occurrence.
#pragma once

#include "pattern_set.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace fyndex {

// The windows searched since the stage (the memory that holds the input's bytes) was last
// reused, each a view of the stage, so that where a search left any of them can still be
// worked out from their bytes. windows[count - 1] is the current window.
struct WindowHistory {
    struct Window {
        std::ptrdiff_t start = 0;  // stage offset of the window's buffer start
        std::ptrdiff_t last = 0;   // the window's last byte, from its buffer start
    };
    static constexpr int CAPACITY = 128;

    const unsigned char* stage = nullptr;
    std::array<Window, CAPACITY> windows{};
    int count = 0;

    bool full() const { return count == CAPACITY; }
    const Window& current() const { return windows[static_cast<std::size_t>(count - 1)]; }
    const unsigned char* buffer() const { return stage + current().start; }

    // Starts the history again; nothing may wait for its exit (every resume exact).
    void clear(const unsigned char* stage_start) {
        stage = stage_start;
        count = 0;
    }
    // Notes the next window and where each entry's chain can be at its start.
    void begin_window(PatternSet& set, std::ptrdiff_t start, std::ptrdiff_t last);
};

// Makes the `resume` of each entry (whose search failed in the history's current window while
// its exit is not yet known) exact: the first alignment past the window's last one on the
// chain of alignments its search follows, shifting by its tables, from its origin. Several
// entries are worked on together, so that their memory waits overlap.
void settle_exits(const WindowHistory& history, PatternEntry* const* entries, int count);

// The exact resume of an entry, without changing it, from the buffer start at stage offset
// `buffer_start` (the current window's, or the next one's once the tail has been kept).
std::ptrdiff_t exact_resume(const PatternEntry& e, const WindowHistory& history, std::ptrdiff_t buffer_start);

// Whether, from what the entry has learnt, following its chain through `span` bytes costs less
// than merging chains near the end (false until it has tried both).
bool walk_settles_cheaper(const PatternEntry& e, std::ptrdiff_t span);

// A guess of what settling the entry's exit costs, to settle cheap ones first.
std::uint64_t settle_cost_guess(const PatternEntry& e, const WindowHistory& history);

}  // namespace fyndex
