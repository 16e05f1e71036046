// Boyer-Moore search of one pattern over a window, line resolution and scan-state moves.
#include "matcher.hpp"

#include <algorithm>
#include <cstring>

namespace fyndex {

void reset_scan(PatternSet& set) {
    for (int i = 0; i < set.count; ++i) {
        PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
        e.resume = 0;
        e.pending = false;
    }
}

bool find_next(PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t last) {
    const std::ptrdiff_t m = e.length;
    if (m == 0) return e.resume <= last;
    const unsigned char* pattern = e.text;
    const std::uint32_t* skip = e.skip.data();
    std::ptrdiff_t p = e.resume;
    std::ptrdiff_t s = m - 1;
    for (;;) {
        if (last - p < s) {
            e.resume = p + s - m + 1;
            return false;
        }
        p += s;
        // Alignments whose last byte mismatches shift by skip[] alone, exactly as the full
        // comparison would; three at a time while they cannot pass the window's end.
        for (;;) {
            while (p + 3 * m <= last) {
                std::uint32_t k = skip[buffer[p]];
                p += k;
                k = skip[buffer[p]];
                p += k;
                k = skip[buffer[p]];
                p += k;
                if (k == 0) goto last_byte_matches;
            }
            std::ptrdiff_t k = skip[buffer[p]];
            if (k == 0) break;
            if (last - p < k) {
                e.resume = p + k - m + 1;
                return false;
            }
            p += k;
        }
    last_byte_matches:
        std::ptrdiff_t j = m - 2;
        std::ptrdiff_t q = p - 1;
        while (j >= 0 && buffer[q] == pattern[j]) {
            --q;
            --j;
        }
        if (j < 0) {
            e.resume = q + 1 + m;
            return true;
        }
        s = std::max(e.bad_char[buffer[q]], e.good_suffix[static_cast<std::size_t>(j)]);
        p = q;
    }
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
    }
}

}  // namespace fyndex
