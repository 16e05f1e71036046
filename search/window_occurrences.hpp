// Every occurrence of many patterns in one window, found in one pass over the window instead of
// one pass per pattern, and handed out pattern by pattern in the order find_next asks for them.
#pragma once

#include "pattern_set.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fyndex {

// Patterns of ANCHOR_BYTES bytes or more take part: each has an anchor, the four of its bytes
// that are rarest in text (PatternEntry::anchor). One pass hashes the four bytes at every
// position of the window and looks the hash up in a bitmap of the anchors' hashes; where a bit
// is set, the patterns with that anchor are compared whole. The occurrences found are kept per
// pattern in position order, so each pattern's leftmost occurrence from its resume point is the
// first one kept at or after it: exactly the occurrence its own search would find.
//
// Memory is fixed: when a window holds more occurrences than fit, the pass stops there and
// each pattern searches the rest of the window by itself (`complete_through`).
class WindowOccurrences {
public:
    static constexpr std::ptrdiff_t ANCHOR_BYTES = 4;
    static constexpr int CAPACITY = 4096;

    WindowOccurrences();

    // Takes the patterns of the set that are long enough; false (and nothing is used) when
    // fewer than two are, where the patterns' own searches cost no more. Marks each entry's
    // `occurrence_slot` (-1 for those left out).
    bool configure(PatternSet& set);

    // Finds every occurrence, of the patterns taken, that begins at or after the pattern's
    // resume point and ends at or before `last`. Picks the inner loop from `vector`.
    void scan(const PatternSet& set, const unsigned char* buffer, std::ptrdiff_t last, bool vector);

    // The leftmost occurrence of the entry's pattern at or after its resume point that ends at
    // or before `last` (from this window's scan), or -1 when the scan saw none up to
    // `searched_to`: alignments after that were not looked at (the store was full).
    std::ptrdiff_t next(const PatternEntry& e, std::ptrdiff_t& searched_to);

    bool active() const { return active_; }

private:
    void note_hit(const PatternSet& set, const unsigned char* buffer, std::ptrdiff_t at, std::ptrdiff_t last);
    template <class Hit>
    std::ptrdiff_t scan_plain(const unsigned char* buffer, std::ptrdiff_t from, std::ptrdiff_t to, Hit&& hit) const;
    template <class Hit>
    std::ptrdiff_t scan_avx2(const unsigned char* buffer, std::ptrdiff_t from, std::ptrdiff_t to, Hit&& hit) const;

    bool active_ = false;
    std::vector<std::uint32_t> filter_;  // 2^16 bits: anchor hashes present
    // The patterns taken, sorted by anchor hash.
    int taken_ = 0;
    std::array<std::uint32_t, MAX_PATTERNS> hash_{};
    std::array<int, MAX_PATTERNS> pattern_{};  // index in the set

    // This window: occurrences in position order of each pattern, linked by `link_`.
    std::vector<std::ptrdiff_t> at_;
    std::vector<int> link_;
    int used_ = 0;
    std::array<int, MAX_PATTERNS> first_{};  // next occurrence to hand out, -1 for none
    std::array<int, MAX_PATTERNS> tail_{};
    std::array<std::ptrdiff_t, MAX_PATTERNS> from_{};  // resume at the scan
    std::ptrdiff_t complete_through_ = 0;  // anchor positions up to here were all looked at
    std::ptrdiff_t last_ = 0;
};

}  // namespace fyndex
