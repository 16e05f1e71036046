// The kept tail's start depends only on the line of the earliest resume point. An entry whose
// exit is not yet known lies somewhere from its first alignment past the window to the byte
// after the window's last newline; usually one settled exit inside the last line decides.
#include "kept_tail.hpp"

#include <algorithm>
#include <cstring>

namespace fyndex {

namespace {

std::ptrdiff_t latest(const PatternEntry& e) { return e.resume_exact ? e.resume : e.resume_high; }

}  // namespace

std::ptrdiff_t kept_tail_start(PatternSet& set, const unsigned char* buffer, std::ptrdiff_t filled,
                               const WindowHistory& history) {
    for (;;) {
        std::ptrdiff_t low = filled - 1;
        std::ptrdiff_t high = filled - 1;
        for (int i = 0; i < set.count; ++i) {
            const PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
            low = std::min(low, e.resume);
            high = std::min(high, latest(e));
        }
        // The tail begins after the last newline up to `low` (a resume point on a newline
        // counts as the next line's), or at `low` itself when none comes before it. The resume
        // points (all at `low` or later) whose tail it is lie before `line_end`: the tail
        // line's own newline, or just after `low`.
        const void* before = ::memrchr(buffer, '\n', static_cast<std::size_t>(low + 1));
        const std::ptrdiff_t tail = before ? static_cast<const unsigned char*>(before) - buffer + 1 : low;
        std::ptrdiff_t line_end = low + 1;
        if (before) {
            const void* nl = std::memchr(buffer + tail, '\n', static_cast<std::size_t>(filled - tail));
            line_end = nl ? static_cast<const unsigned char*>(nl) - buffer : filled;
        }
        if (high < line_end) return tail;
        // Settle the entry that may resume in the tail's line whose settling costs least for the
        // chance that it decides: if it resumes there, that line is the answer; if not, the
        // earliest point moves on.
        PatternEntry* cheapest = nullptr;
        std::uint64_t cheapest_cost = 0;
        for (int i = 0; i < set.count; ++i) {
            PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
            if (e.resume_exact || e.resume >= line_end) continue;
            // Its cost, weighed by how likely it is to decide: its exit, somewhere in its range,
            // decides when it lies in the tail's line.
            const std::uint64_t cost = settle_cost_guess(e, history) *
                                       static_cast<std::uint64_t>(e.resume_high - e.resume + 1) /
                                       static_cast<std::uint64_t>(std::max<std::ptrdiff_t>(line_end - e.resume, 1));
            if (!cheapest || cost < cheapest_cost) {
                cheapest = &e;
                cheapest_cost = cost;
            }
        }
        settle_exits(history, &cheapest, 1);
    }
}

void settle_all(PatternSet& set, const WindowHistory& history) {
    PatternEntry* open[MAX_PATTERNS];
    int count = 0;
    for (int i = 0; i < set.count; ++i) {
        PatternEntry* e = set.entries[static_cast<std::size_t>(i)];
        if (!e->resume_exact) open[count++] = e;
    }
    settle_exits(history, open, count);
}

}  // namespace fyndex
