// The search of each pattern over a window of the input buffer, and the window scan.
#pragma once

#include "chain_exit.hpp"
#include "pattern_set.hpp"
#include "window_occurrences.hpp"

#include <array>

#include <cstddef>

namespace fyndex {

// A window is buffer[0 .. last] (last inclusive); positions are offsets from the buffer start.
// The matcher reads whole vector blocks: a buffer must have MATCH_PADDING readable bytes after
// the last byte any window can end on (their values do not matter).
inline constexpr std::ptrdiff_t MATCH_PADDING = 128;

// Which inner loop find_next uses; tests pin each one in turn (the default picks the best the
// processor has, checked at run time). `step_by_step` is the literal Boyer-Moore loop, one
// alignment at a time, kept as the reference the fast paths are compared with.
enum class MatcherPath { best, sse2, portable, step_by_step };
void set_matcher_path(MatcherPath path);

// At the start of every input: every entry resumes at the buffer start, nothing pending.
void reset_scan(PatternSet& set);

// Looks for the entry's next occurrence that begins at or after `resume` and ends at or
// before `last`: the leftmost one, which is the occurrence the Boyer-Moore search with the
// entry's tables finds. On success `resume` is the byte after the occurrence; on failure it
// is the alignment at which the Boyer-Moore search, shifting by its tables from `resume`,
// leaves the window (the first alignment of its chain that does not fit), exactly.
// A pattern of length 0 occurs at `resume` whenever a byte is left in the window.
// With a `history` (whose current window this is), a failure leaves that exit to be worked
// out when it matters: `resume` is then the first alignment that does not fit, no later than
// the exit, with no occurrence between the two.
// With `occurrences` (scanned for this window), an entry it has taken finds its occurrence there.
bool find_next(PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t last, WindowHistory* history = nullptr,
               WindowOccurrences* occurrences = nullptr);

// The leftmost occurrence of the entry's pattern that begins in [from, to], or -1, found with
// the best vector compares the processor has (reads up to 63 bytes after the last byte of an
// alignment at `to`).
std::ptrdiff_t leftmost_occurrence(const unsigned char* buffer, std::ptrdiff_t from, std::ptrdiff_t to,
                                   const PatternEntry& e);

// Whether the search is pinned to the literal Boyer-Moore loop (the reference).
bool step_by_step_only();

// Finds the occurrences of the patterns `occurrences` has taken in the window, in one pass
// (nothing under the step-by-step path, which does not use them).
void scan_occurrences(WindowOccurrences& occurrences, const PatternSet& set, const unsigned char* buffer,
                      std::ptrdiff_t last);

// The line that holds a pending match: [start, end], end being its newline or `last`.
struct LineSpan {
    std::ptrdiff_t start = 0;
    std::ptrdiff_t end = 0;
    bool accepted = false;
};

// Resolves the entry's pending match to its line, moves `resume` behind the line and applies
// the whole-line rule when `whole_line` is on.
LineSpan resolve_line(PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t last,
                      bool whole_line);

// Moves every entry's `resume` (and the latest it can be) d bytes towards the buffer start
// (not before it).
void shift_resume(PatternSet& set, std::ptrdiff_t d);

// Runs all patterns over the window in passes (each pass gives every pattern at most one
// line, in index order) and hands each accepted line to `accept(start, end)`, which answers
// whether to stop. Returns true when `accept` asked to stop. With a `history`, the exits of
// entries that fail are left to be worked out later (see find_next). With `occurrences`
// (configured for the set), the occurrences of many patterns are found in one pass first.
template <class Accept>
bool scan_window(PatternSet& set, const unsigned char* buffer, std::ptrdiff_t last, bool whole_line,
                 Accept&& accept, WindowHistory* history = nullptr, WindowOccurrences* occurrences = nullptr) {
    if (occurrences && !occurrences->active()) occurrences = nullptr;
    if (occurrences) scan_occurrences(*occurrences, set, buffer, last);
    // An entry whose search has failed in this window fails again at once in later passes
    // (its `resume` no longer moves), so it is left out of them.
    bool exhausted[MAX_PATTERNS] = {};
    for (;;) {
        bool found = false;
        for (int i = 0; i < set.count; ++i) {
            if (exhausted[i]) continue;
            PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
            if (!e.pending) e.pending = find_next(e, buffer, last, history, occurrences);
            if (!e.pending) {
                exhausted[i] = true;
                continue;
            }
            found = true;
            LineSpan line = resolve_line(e, buffer, last, whole_line);
            if (line.accepted && accept(line.start, line.end)) return true;
        }
        if (!found) return false;
    }
}

}  // namespace fyndex
