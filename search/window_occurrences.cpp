// One pass over a window for the occurrences of many patterns: a hashed filter on four anchor
// bytes of each, then whole comparisons where the filter lets a position through.
#include "window_occurrences.hpp"

#include "fetch_ahead.hpp"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace fyndex {

namespace {

// Multiplier for the anchor hash; hash_of keeps the top 16 bits of the 32-bit product, so every
// hash lies in [0, 65535] and indexes one bit of the 2^16-bit filter.
constexpr std::uint32_t HASH_FACTOR = 0x9E3779B1u;

// Reads four bytes at any alignment through memcpy, in native byte order; on x86 byte 0 lands in
// the low bits, the same order the AVX2 shuffle builds, so both loops hash a position alike.
std::uint32_t load4(const unsigned char* at) {
    std::uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

std::uint32_t hash_of(std::uint32_t four_bytes) { return (four_bytes * HASH_FACTOR) >> 16; }

#if defined(__x86_64__)
// Tested once at static initialisation; scan reads it to choose between the vector loops and the
// plain one.
const bool has_avx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

// 2^11 words of 32 bits give the 2^16 filter bits that a 16-bit hash needs.
WindowOccurrences::WindowOccurrences()
    : filter_(std::size_t{1} << 11), at_(CAPACITY), link_(CAPACITY) {}

// Gathers the set indices of patterns of at least ANCHOR_BYTES into pattern_. It then builds the
// hash filter and sorted hash list, and for sixteen or fewer, the nibble tables too.
bool WindowOccurrences::configure(PatternSet& set) {
    taken_ = 0;
    for (int i = 0; i < set.count; ++i) {
        PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
        e.occurrence_slot = -1;
        if (e.length >= ANCHOR_BYTES) pattern_[static_cast<std::size_t>(taken_++)] = i;
    }
    // With fewer than two taken, it returns before occurrence_slot is set, so every entry keeps
    // -1.
    active_ = taken_ >= 2;
    if (!active_) return false;
    std::fill(filter_.begin(), filter_.end(), 0);
    for (int k = 0; k < taken_; ++k) {
        PatternEntry& e = *set.entries[static_cast<std::size_t>(pattern_[static_cast<std::size_t>(k)])];
        // The slot is the pattern's own index in the set; first_, tail_ and from_ are all indexed
        // by it.
        e.occurrence_slot = pattern_[static_cast<std::size_t>(k)];
        hash_[static_cast<std::size_t>(k)] = hash_of(load4(e.text + e.anchor));
    }
    // Sorted by hash, so that a hit finds its patterns by a binary search.
    std::array<int, MAX_PATTERNS> order{};
    for (int k = 0; k < taken_; ++k) order[static_cast<std::size_t>(k)] = k;
    // Ties are broken by k, so patterns sharing a hash keep their taking order and lower_bound in
    // note_hit finds the first of them.
    std::sort(order.begin(), order.begin() + taken_, [&](int a, int b) {
        return hash_[static_cast<std::size_t>(a)] < hash_[static_cast<std::size_t>(b)] ||
               (hash_[static_cast<std::size_t>(a)] == hash_[static_cast<std::size_t>(b)] && a < b);
    });
    std::array<std::uint32_t, MAX_PATTERNS> hashes{};
    std::array<int, MAX_PATTERNS> patterns{};
    for (int k = 0; k < taken_; ++k) {
        hashes[static_cast<std::size_t>(k)] = hash_[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
        patterns[static_cast<std::size_t>(k)] = pattern_[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
        const std::uint32_t h = hashes[static_cast<std::size_t>(k)];
        // Sets bit h & 31 of word h >> 5; for h = 4660 that is bit 20 of word 145.
        filter_[h >> 5] |= std::uint32_t{1} << (h & 31);
    }
    hash_ = hashes;
    pattern_ = patterns;
    small_ = taken_ <= SMALL_SET;
    if (small_) {  // (the hash is still the filter of the plain loop)
        for (auto& t : low_) t.fill(0);
        for (auto& t : high_) t.fill(0);
        group_size_.fill(0);
        for (int k = 0; k < taken_; ++k) {
            const int i = pattern_[static_cast<std::size_t>(k)];
            PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
            // Patterns are dealt round-robin in hash order, so sixteen patterns put at most two in
            // each of the eight groups, the row size of group_.
            const int g = k % 8;
            group_[static_cast<std::size_t>(g)][static_cast<std::size_t>(group_size_[static_cast<std::size_t>(g)]++)] = i;
            for (std::size_t b = 0; b < 4; ++b) {
                const unsigned char c = e.text[e.anchor + static_cast<std::ptrdiff_t>(b)];
                // A byte is split into halves, and the group's bit is set in both tables. A byte c
                // passes only if the low table at c & 15 and the high table at c >> 4 both have
                // it; halves from two patterns of a group can combine, so this is only a filter.
                low_[b][c & 15] |= static_cast<unsigned char>(1u << g);
                high_[b][c >> 4] |= static_cast<unsigned char>(1u << g);
            }
        }
    }
    return true;
}

// Pattern i may begin at `at` less its anchor: compares it whole and keeps it.
void WindowOccurrences::note_candidate(const PatternSet& set, const unsigned char* buffer, int i, std::ptrdiff_t at,
                                       std::ptrdiff_t last) {
    const PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
    const std::ptrdiff_t start = at - e.anchor;
    // Rejects a start before the pattern's resume point, and an occurrence whose last byte would
    // lie past `last`.
    if (start < from_[static_cast<std::size_t>(i)] || start + e.length - 1 > last) return;
    if (std::memcmp(buffer + start, e.text, static_cast<std::size_t>(e.length)) != 0) return;
    // Appending to the pattern's tail keeps its list in position order: positions are visited in
    // increasing order and the anchor offset is fixed, so starts only grow.
    at_[static_cast<std::size_t>(used_)] = start;
    link_[static_cast<std::size_t>(used_)] = -1;
    int& tail = tail_[static_cast<std::size_t>(i)];
    if (tail < 0)
        first_[static_cast<std::size_t>(i)] = used_;
    else
        link_[static_cast<std::size_t>(tail)] = used_;
    tail = used_++;
}

void WindowOccurrences::note_hit(const PatternSet& set, const unsigned char* buffer, std::ptrdiff_t at,
                                 std::ptrdiff_t last) {
    // An equal hash does not mean equal bytes; every pattern with this hash is passed to
    // note_candidate for the whole comparison.
    const std::uint32_t h = hash_of(load4(buffer + at));
    const auto* begin = hash_.data();
    const auto* end = begin + taken_;
    for (const auto* k = std::lower_bound(begin, end, h); k != end && *k == h; ++k)
        note_candidate(set, buffer, pattern_[static_cast<std::size_t>(k - begin)], at, last);
}

void WindowOccurrences::note_group_hit(const PatternSet& set, const unsigned char* buffer, std::ptrdiff_t at,
                                       unsigned groups, std::ptrdiff_t last) {
    // Each set bit of `groups` names a group that passed; groups &= groups - 1 clears the lowest
    // one after its patterns are tried.
    for (; groups != 0; groups &= groups - 1) {
        const std::size_t g = static_cast<std::size_t>(__builtin_ctz(groups));
        for (int k = 0; k < group_size_[g]; ++k) note_candidate(set, buffer, group_[g][static_cast<std::size_t>(k)], at, last);
    }
}

// Both loops call hit(at) for every anchor position in [from, to] whose hash is in the filter,
// in order, until hit answers false (the store is full); they return the last position looked
// at in full (to, or the one before the refused hit).
template <class Hit>
std::ptrdiff_t WindowOccurrences::scan_plain(const unsigned char* buffer, std::ptrdiff_t from, std::ptrdiff_t to,
                                             Hit&& hit) const {
    const std::uint32_t* filter = filter_.data();
    for (std::ptrdiff_t at = from; at <= to; ++at) {
        const std::uint32_t h = hash_of(load4(buffer + at));
        if ((filter[h >> 5] >> (h & 31)) & 1) {
            // Returning at - 1 marks the refused position as not looked at, so each pattern's own
            // search begins with it.
            if (!hit(at)) return at - 1;
        }
    }
    return to;
}

#if defined(__x86_64__)
// Eight positions a round: their four bytes gathered from one 16-byte load, hashed, and their
// filter words gathered.
template <class Hit>
__attribute__((target("avx2"))) std::ptrdiff_t WindowOccurrences::scan_avx2(const unsigned char* buffer,
                                                                            std::ptrdiff_t from, std::ptrdiff_t to,
                                                                            Hit&& hit) const {
    // With both lanes holding the same 16 bytes, 32-bit lane i takes bytes i to i+3, the four
    // bytes at position at + i.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, 3, 1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 6, 4, 5, 6, 7, 5, 6, 7, 8, 6,
                                            7, 8, 9, 7, 8, 9, 10);
    const __m256i factor = _mm256_set1_epi32(static_cast<int>(HASH_FACTOR));
    const __m256i low5 = _mm256_set1_epi32(31);
    const __m256i one = _mm256_set1_epi32(1);
    // The gather reads 32-bit words with scale 4, so the index h >> 5 selects the filter word.
    const int* filter = reinterpret_cast<const int*>(filter_.data());
    for (std::ptrdiff_t at = from; at <= to; at += 8) {
        fetch_ahead(buffer + at);
        const __m256i bytes =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + at)));
        const __m256i h = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_shuffle_epi8(bytes, spread), factor), 16);
        const __m256i words = _mm256_i32gather_epi32(filter, _mm256_srli_epi32(h, 5), 4);
        const __m256i bits = _mm256_and_si256(words, _mm256_sllv_epi32(one, _mm256_and_si256(h, low5)));
        if (_mm256_testz_si256(bits, bits)) continue;
        // A lane is set in the mask when its filter bit was found; bit j of the mask stands for
        // position at + j.
        unsigned mask = ~static_cast<unsigned>(
                            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(bits, _mm256_setzero_si256())))) &
                        0xFFu;
        while (mask != 0) {
            const std::ptrdiff_t x = at + __builtin_ctz(mask);
            // The last round may cover positions beyond `to`; reaching one ends the scan with the
            // whole range looked at.
            if (x > to) return to;
            if (!hit(x)) return x - 1;
            mask &= mask - 1;
        }
    }
    return to;
}
#endif

#if defined(__x86_64__)
namespace {

// For 32 positions, the groups whose byte at this anchor position the byte there may be.
__attribute__((target("avx2"))) inline __m256i groups_at(const unsigned char* at, __m256i low, __m256i high,
                                                         __m256i nibble) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    // The 16-bit shift moves the next byte's bits into the upper half of each byte; the nibble
    // mask removes them. For byte 0x6A the low table is read at 0xA and the high table at 0x6.
    return _mm256_and_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(v, nibble)),
                            _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
}

}  // namespace

// A small set: 32 positions a round, each byte's halves looked up for the four anchor bytes.
// Calls hit(at, groups) for each position that passes for some group.
template <class Hit>
__attribute__((target("avx2"))) std::ptrdiff_t WindowOccurrences::scan_groups(const unsigned char* buffer,
                                                                              std::ptrdiff_t from, std::ptrdiff_t to,
                                                                              Hit&& hit) const {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    __m256i low[4], high[4];
    for (std::size_t b = 0; b < 4; ++b) {
        // The tables are copied into both 128-bit lanes because the byte shuffle looks up only
        // within its own lane.
        low[b] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low_[b].data())));
        high[b] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(high_[b].data())));
    }
    alignas(32) unsigned char passed[32];
    for (std::ptrdiff_t at = from; at <= to; at += 32) {
        fetch_ahead(buffer + at);
        // A group bit survives only if all four anchor bytes at at..at+3 pass for that group.
        const __m256i r = _mm256_and_si256(_mm256_and_si256(groups_at(buffer + at, low[0], high[0], nibble),
                                                            groups_at(buffer + at + 1, low[1], high[1], nibble)),
                                           _mm256_and_si256(groups_at(buffer + at + 2, low[2], high[2], nibble),
                                                            groups_at(buffer + at + 3, low[3], high[3], nibble)));
        if (_mm256_testz_si256(r, r)) continue;
        // The surviving group bits of each of the 32 positions are kept so hit can be told which
        // groups passed there.
        _mm256_store_si256(reinterpret_cast<__m256i*>(passed), r);
        unsigned mask = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r, _mm256_setzero_si256())));
        while (mask != 0) {
            const int k = __builtin_ctz(mask);
            const std::ptrdiff_t x = at + k;
            if (x > to) return to;
            if (!hit(x, passed[k])) return x - 1;
            mask &= mask - 1;
        }
    }
    return to;
}
#endif

void WindowOccurrences::scan(const PatternSet& set, const unsigned char* buffer, std::ptrdiff_t last, bool vector) {
    // Occurrences of the previous window are dropped; each pattern's list is rebuilt below.
    used_ = 0;
    std::ptrdiff_t from = last;
    for (int k = 0; k < taken_; ++k) {
        const int i = pattern_[static_cast<std::size_t>(k)];
        const PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
        first_[static_cast<std::size_t>(i)] = -1;
        tail_[static_cast<std::size_t>(i)] = -1;
        from_[static_cast<std::size_t>(i)] = e.resume;
        // The first anchor position worth looking at is the least, over the patterns, of resume
        // point plus anchor offset.
        from = std::min(from, e.resume + e.anchor);
    }
    // The last anchor position whose four bytes all lie at or before `last`.
    const std::ptrdiff_t to = last - (ANCHOR_BYTES - 1);
    // Set before the early return, so a window with nothing to scan still reports all of it as
    // looked at.
    complete_through_ = to;
    if (from > to) return;
    // Each hit may add one occurrence per pattern taken: it is refused while that could
    // overflow the store.
    auto hit = [&](std::ptrdiff_t at) {
        // With used_ = 4092 and four patterns taken, a hit can fill the store to exactly 4096. At
        // 4093 it is refused.
        if (used_ + taken_ > CAPACITY) return false;
        note_hit(set, buffer, at, last);
        return true;
    };
#if defined(__x86_64__)
    // The nibble-table loop needs AVX2 and a set of sixteen or fewer patterns; larger sets use the
    // hashed loop.
    if (vector && has_avx2 && small_) {
        complete_through_ = scan_groups(buffer, from, to, [&](std::ptrdiff_t at, unsigned groups) {
            if (used_ + taken_ > CAPACITY) return false;
            note_group_hit(set, buffer, at, groups, last);
            return true;
        });
        return;
    }
    if (vector && has_avx2) {
        complete_through_ = scan_avx2(buffer, from, to, hit);
        return;
    }
#endif
    (void)vector;
    complete_through_ = scan_plain(buffer, from, to, hit);
}

std::ptrdiff_t WindowOccurrences::next(const PatternEntry& e, std::ptrdiff_t& searched_to) {
    // k is a reference into first_, so occurrences skipped here are dropped for good; resume
    // points must not move back between calls.
    int& k = first_[static_cast<std::size_t>(e.occurrence_slot)];
    while (k >= 0 && at_[static_cast<std::size_t>(k)] < e.resume) k = link_[static_cast<std::size_t>(k)];
    // Turns the last anchor position looked at into the last start position: with
    // complete_through_ = 100 and anchor 2, starts up to 98 were all checked.
    searched_to = complete_through_ - e.anchor;
    return k >= 0 ? at_[static_cast<std::size_t>(k)] : -1;
}

}  // namespace fyndex
