// The kept tail's start depends only on the line of the earliest resume point. An entry whose
// exit is not yet known lies somewhere from its first alignment past the window to the byte
// after the window's last newline; usually one settled exit inside the last line decides.
#include "kept_tail.hpp"

#include <algorithm>
#include <cstring>

namespace fyndex {

namespace {

// The tail start for an earliest resume point at `at`.
std::ptrdiff_t line_start_at(const unsigned char* buffer, std::ptrdiff_t at) {
    const void* nl = ::memrchr(buffer, '\n', static_cast<std::size_t>(at + 1));
    return nl ? static_cast<const unsigned char*>(nl) - buffer + 1 : at;
}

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
        const std::ptrdiff_t tail = line_start_at(buffer, low);
        if (line_start_at(buffer, high) == tail) return tail;
        // Settle the cheapest entry that may resume in the tail's line: if it does, that line
        // is the answer; if not, the earliest point moves on.
        PatternEntry* cheapest = nullptr;
        std::uint64_t cheapest_cost = 0;
        for (int i = 0; i < set.count; ++i) {
            PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
            if (e.resume_exact || line_start_at(buffer, e.resume) != tail) continue;
            const std::uint64_t cost = settle_cost_guess(e, history);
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
