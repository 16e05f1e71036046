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
// that are rarest in text (PatternEntry::anchor). Up to SMALL_SET of them are filtered by
// their four anchor bytes, 32 positions at a time: each byte's two halves are looked up
// in tables of the patterns' bytes, and a position passes for the patterns (in eight groups)
// whose four bytes all match both halves. More are filtered by the four anchor bytes hashed at
// every position and looked up in a bitmap of the anchors' hashes. Where a position passes,
// the patterns it may hold are compared whole. The occurrences found are kept per
// pattern in position order, so each pattern's leftmost occurrence from its resume point is the
// first one kept at or after it: exactly the occurrence its own search would find.
//
// Memory is fixed: when a window holds more occurrences than fit, the pass stops there and
// each pattern searches the rest of the window by itself (`complete_through`).
class WindowOccurrences {
public:
    static constexpr std::ptrdiff_t ANCHOR_BYTES = 4;
    static constexpr int CAPACITY = 4096;
    static constexpr int SMALL_SET = 16;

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
    void note_group_hit(const PatternSet& set, const unsigned char* buffer, std::ptrdiff_t at, unsigned groups,
                        std::ptrdiff_t last);
    void note_candidate(const PatternSet& set, const unsigned char* buffer, int i, std::ptrdiff_t at,
                        std::ptrdiff_t last);
    template <class Hit>
    std::ptrdiff_t scan_plain(const unsigned char* buffer, std::ptrdiff_t from, std::ptrdiff_t to, Hit&& hit) const;
    template <class Hit>
    std::ptrdiff_t scan_avx2(const unsigned char* buffer, std::ptrdiff_t from, std::ptrdiff_t to, Hit&& hit) const;
    template <class Hit>
    std::ptrdiff_t scan_groups(const unsigned char* buffer, std::ptrdiff_t from, std::ptrdiff_t to, Hit&& hit) const;

    bool active_ = false;
    bool small_ = false;  // filtered by groups of byte halves
    // For a small set: bit g of low_[k][c & 15] and of high_[k][c >> 4] is set when a pattern
    // of group g has the byte c at anchor position k; the patterns of each group.
    std::array<std::array<unsigned char, 16>, 4> low_{};
    std::array<std::array<unsigned char, 16>, 4> high_{};
    std::array<std::array<int, SMALL_SET / 8>, 8> group_{};
    std::array<int, 8> group_size_{};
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
};

}  // namespace fyndex
