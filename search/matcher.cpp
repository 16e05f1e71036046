// The search of one pattern over a window (the Boyer-Moore occurrences, found with vector
// compares), line resolution and scan-state moves.
#include "matcher.hpp"

#include "chain_exit.hpp"
#include "chain_walk.hpp"
#include "fetch_ahead.hpp"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace fyndex {

void reset_scan(PatternSet& set) {
    for (int i = 0; i < set.count; ++i) {
        PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
        e.resume = 0;
        e.resume_exact = true;
        e.pending = false;
        e.alone = set.count == 1;
    }
}

namespace {

// The leftmost occurrence that begins in [from, to], or -1. Candidates are the alignments
// whose two probe bytes match, 64 (AVX2) or 16 (SSE2) alignments at a time; each candidate is
// then compared whole. Reads up to 63 bytes beyond the last byte of an alignment beginning at
// `to`.
#if defined(__x86_64__)
__attribute__((target("avx2"))) std::ptrdiff_t leftmost_avx2(const unsigned char* buffer,
                                                                std::ptrdiff_t from, std::ptrdiff_t to,
                                                                const PatternEntry& e) {
    const __m256i first = _mm256_set1_epi8(static_cast<char>(e.text[e.probe_first]));
    const __m256i second = _mm256_set1_epi8(static_cast<char>(e.text[e.probe_second]));
    const unsigned char* at_first = buffer + e.probe_first;
    const unsigned char* at_second = buffer + e.probe_second;
    const std::size_t m = static_cast<std::size_t>(e.length);
    for (std::ptrdiff_t s = from; s <= to; s += 64) {
        // 64 alignments per round; only a round with a candidate looks at its bits.
        fetch_ahead(at_first + s);
        const __m256i* a = reinterpret_cast<const __m256i*>(at_first + s);
        const __m256i* b = reinterpret_cast<const __m256i*>(at_second + s);
        __m256i low = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(a), first),
                                       _mm256_cmpeq_epi8(_mm256_loadu_si256(b), second));
        __m256i high = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(a + 1), first),
                                        _mm256_cmpeq_epi8(_mm256_loadu_si256(b + 1), second));
        if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_or_si256(low, high))) continue;
        std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                             (static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32);
        while (mask != 0) {
            std::ptrdiff_t candidate = s + __builtin_ctzll(mask);
            if (candidate > to) return -1;
            if (std::memcmp(buffer + candidate, e.text, m) == 0) return candidate;
            mask &= mask - 1;
        }
    }
    return -1;
}

std::ptrdiff_t leftmost_sse2(const unsigned char* buffer, std::ptrdiff_t from, std::ptrdiff_t to,
                             const PatternEntry& e) {
    const __m128i first = _mm_set1_epi8(static_cast<char>(e.text[e.probe_first]));
    const __m128i second = _mm_set1_epi8(static_cast<char>(e.text[e.probe_second]));
    const unsigned char* at_first = buffer + e.probe_first;
    const unsigned char* at_second = buffer + e.probe_second;
    const std::size_t m = static_cast<std::size_t>(e.length);
    for (std::ptrdiff_t s = from; s <= to; s += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at_first + s));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at_second + s));
        std::uint32_t mask = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
        while (mask != 0) {
            std::ptrdiff_t candidate = s + __builtin_ctz(mask);
            if (candidate > to) return -1;
            if (std::memcmp(buffer + candidate, e.text, m) == 0) return candidate;
            mask &= mask - 1;
        }
    }
    return -1;
}

const bool has_avx2 = __builtin_cpu_supports("avx2");
#endif

MatcherPath matcher_path = MatcherPath::best;

std::ptrdiff_t leftmost_portable(const unsigned char* buffer, std::ptrdiff_t from, std::ptrdiff_t to,
                                 const PatternEntry& e) {
    const unsigned char probe = e.text[e.probe_first];
    const std::size_t m = static_cast<std::size_t>(e.length);
    const unsigned char* p = buffer + from + e.probe_first;
    const unsigned char* end = buffer + to + e.probe_first + 1;
    while (p < end) {
        p = static_cast<const unsigned char*>(std::memchr(p, probe, static_cast<std::size_t>(end - p)));
        if (p == nullptr) return -1;
        std::ptrdiff_t candidate = p - buffer - e.probe_first;
        if (std::memcmp(buffer + candidate, e.text, m) == 0) return candidate;
        ++p;
    }
    return -1;
}

std::ptrdiff_t leftmost(const unsigned char* buffer, std::ptrdiff_t from, std::ptrdiff_t to,
                        const PatternEntry& e) {
    if (e.length == 1) {
        const void* hit = std::memchr(buffer + from, e.text[0], static_cast<std::size_t>(to - from + 1));
        return hit ? static_cast<const unsigned char*>(hit) - buffer : -1;
    }
    if (matcher_path == MatcherPath::portable) return leftmost_portable(buffer, from, to, e);
#if defined(__x86_64__)
    return has_avx2 && matcher_path == MatcherPath::best ? leftmost_avx2(buffer, from, to, e)
                                                          : leftmost_sse2(buffer, from, to, e);
#else
    return leftmost_portable(buffer, from, to, e);
#endif
}

// The Boyer-Moore search one alignment at a time, exactly as the tables drive it.
bool find_next_step_by_step(PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t last) {
    const std::ptrdiff_t m = e.length;
    std::ptrdiff_t p = e.resume;
    std::ptrdiff_t s = m - 1;
    for (;;) {
        if (last - p < s) {
            e.resume = p + s - m + 1;
            return false;
        }
        p += s;
        for (std::ptrdiff_t j = m - 1;; --j, --p) {
            if (buffer[p] != e.text[j]) {
                s = static_cast<std::ptrdiff_t>(std::max(e.bad_char[buffer[p]], e.good_suffix[static_cast<std::size_t>(j)]));
                break;
            }
            if (j == 0) {
                e.resume = p + m;
                return true;
            }
        }
    }
}

}  // namespace

std::ptrdiff_t leftmost_occurrence(const unsigned char* buffer, std::ptrdiff_t from, std::ptrdiff_t to,
                                   const PatternEntry& e) {
    return leftmost(buffer, from, to, e);
}

bool step_by_step_only() { return matcher_path == MatcherPath::step_by_step; }

void set_matcher_path(MatcherPath path) {
    matcher_path = path;
    set_vector_walk(path == MatcherPath::best);
}

namespace {

// After a failure from `resume` in the history's current window: the exit lies from the first
// alignment past the window to the byte after its end, on the chain through the origin.
void leave_open(PatternEntry& e, const WindowHistory& history, std::ptrdiff_t last_start) {
    if (e.resume_exact) {
        e.origin = history.current().start + e.resume;
        e.origin_window = history.count - 1;
    }
    e.resume = last_start + 1;
    e.resume_high = last_start + e.length;
    e.resume_exact = false;
}

// The leftmost occurrence in [resume, last_start], from the window's one-pass scan where it has
// taken the entry (searching by itself only what the scan could not store).
std::ptrdiff_t leftmost_from(const PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t last_start,
                             WindowOccurrences* occurrences) {
    if (!occurrences || e.occurrence_slot < 0) return leftmost(buffer, e.resume, last_start, e);
    std::ptrdiff_t searched_to = 0;
    const std::ptrdiff_t at = occurrences->next(e, searched_to);
    if (at >= 0 || searched_to >= last_start) return at;
    return leftmost(buffer, std::max(e.resume, searched_to + 1), last_start, e);
}

// find_next without the lone pattern's learning.
bool search_window(PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t last, WindowHistory* history,
                   WindowOccurrences* occurrences) {
    const std::ptrdiff_t m = e.length;
    if (m == 0) return e.resume <= last;
    if (matcher_path == MatcherPath::step_by_step) return find_next_step_by_step(e, buffer, last);
    const std::ptrdiff_t last_start = last - m + 1;
    if (e.resume > last_start) return false;
    // (Only from an exact point of the chain: an exit still open is a range, not a point.)
    if (e.alone && e.resume_exact && chain_search_suits(e, e.resume, last_start)) {
        std::ptrdiff_t a = e.resume;
        const bool found = search_chain(e, buffer, a, last_start);
        e.resume = found ? a + m : a;
        e.resume_exact = true;
        return found;
    }
    const std::ptrdiff_t at = leftmost_from(e, buffer, last_start, occurrences);
    if (at >= 0) {
        e.resume = at + m;
        e.resume_exact = true;
        return true;
    }
    if (m == 1) {  // every step is one byte: the exit is the first alignment past the end
        e.resume = last_start + 1;
        e.resume_exact = true;
        return false;
    }
    if (!history) {
        // Settled at once, as the only window of a history of its own.
        WindowHistory alone;
        alone.clear(buffer);
        alone.windows[0] = WindowHistory::Window{0, last};
        alone.count = 1;
        leave_open(e, alone, last_start);
        PatternEntry* settling = &e;
        settle_exits(alone, &settling, 1);
        return false;
    }
    leave_open(e, *history, last_start);
    return false;
}

}  // namespace

bool find_next(PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t last, WindowHistory* history,
               WindowOccurrences* occurrences) {
    const bool found = search_window(e, buffer, last, history, occurrences);
    if (e.alone) note_search(e, found);
    return found;
}

void scan_occurrences(WindowOccurrences& occurrences, const PatternSet& set, const unsigned char* buffer,
                      std::ptrdiff_t last) {
    if (matcher_path != MatcherPath::step_by_step) occurrences.scan(set, buffer, last, matcher_path == MatcherPath::best);
}

LineSpan resolve_line(PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t last,
                      bool whole_line) {
    e.pending = false;
    // The match occupies [match_start, resume); it holds no newline. An empty pattern's match
    // lies before the byte at `resume`.
    const std::ptrdiff_t match_start = e.resume - e.length;
    LineSpan line;
    const void* before = match_start > 0 ? ::memrchr(buffer, '\n', static_cast<std::size_t>(match_start)) : nullptr;
    line.start = before ? static_cast<const unsigned char*>(before) - buffer + 1 : 0;
    const void* after = ::memchr(buffer + match_start, '\n', static_cast<std::size_t>(last - match_start + 1));
    line.end = after ? static_cast<const unsigned char*>(after) - buffer : last;
    e.resume = line.end + 1;
    e.resume_exact = true;
    line.accepted = true;
    if (whole_line) {
        std::ptrdiff_t line_length = line.end - line.start + (after ? 0 : 1);
        line.accepted = line_length == e.length;
    }
    return line;
}

void shift_resume(PatternSet& set, std::ptrdiff_t d) {
    for (int i = 0; i < set.count; ++i) {
        PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
        e.resume = std::max<std::ptrdiff_t>(e.resume - d, 0);
        if (!e.resume_exact) {
            e.resume_high = std::max<std::ptrdiff_t>(e.resume_high - d, 0);
            e.resume_exact = e.resume == e.resume_high;
        }
    }
}

}  // namespace fyndex
