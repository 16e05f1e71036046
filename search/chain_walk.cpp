// Following a chain: the plain walk, the walk in pieces and the walk over a bitmap of the bytes
// that stop a stride; and a lone pattern's search along its chain.
#include "chain_walk.hpp"

#include "chain_exit.hpp"
#include "fetch_ahead.hpp"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace fyndex {

namespace {

// Follows the chain from `a` to its first alignment past `last_start`. A step over a last
// byte absent from the pattern (a whole pattern length) is taken without waiting for the
// table look-up, which keeps the loop fast where such bytes are the rule.
std::ptrdiff_t walk(const PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t a,
                    std::ptrdiff_t last_start, std::uint64_t& cost, std::uint64_t& stops) {
    const std::ptrdiff_t m = e.length;
    const std::uint32_t absent = static_cast<std::uint32_t>(m);
    const std::uint32_t* last_byte_step = e.last_byte_step.data();
    const unsigned char* last_bytes = buffer + m - 1;
    std::uint64_t strides = 0, steps = 0;
    const std::uint32_t* second_last_step = e.second_last_step.data();
    bool stride_before = true;
    while (a <= last_start) {
        // Four strides at a time while all four last bytes are absent (tried after a stride).
        if (stride_before && a + 3 * m <= last_start &&
            ((last_byte_step[last_bytes[a]] == absent) & (last_byte_step[last_bytes[a + m]] == absent) &
             (last_byte_step[last_bytes[a + 2 * m]] == absent) & (last_byte_step[last_bytes[a + 3 * m]] == absent))) {
            a += 4 * m;
            strides += 4;
            continue;
        }
        // One step, chosen without a branch between the last byte's step and the one
        // before it; only where both bytes match does the comparison go on.
        const std::uint32_t last_step = last_byte_step[last_bytes[a]];
        const std::uint32_t before_step = second_last_step[last_bytes[a - 1]];
        std::uint32_t s = last_step != 0 ? last_step : before_step;
        if (s == 0) [[unlikely]]
            s = static_cast<std::uint32_t>(step_from(e, buffer, a));
        a += s;
        stride_before = s == absent;
        if (stride_before) ++strides; else ++steps;
    }
    cost += strides + WALK_STEP_COST * steps;
    stops += steps;
    return a;
}

#if defined(__x86_64__)
const bool has_avx2 = __builtin_cpu_supports("avx2");
#endif
bool vector_walk = true;

// Positions up to which a window's stop bitmap fits on the stack.
constexpr std::ptrdiff_t BITMAP_REACH = 8192 + 64;

// Bit x of bits[] (for x from 64 * first_word) is set where a byte that stops a stride lies.
#if defined(__x86_64__)
struct StopTables {
    __m256i low_0, low_1, high_bit, nibble;
};

// The stop bits of 32 bytes (UPPER: some stop byte is above 0x7F).
template <bool UPPER>
__attribute__((target("avx2"))) inline std::uint32_t stops_in(const StopTables& t, const unsigned char* at) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i low = _mm256_and_si256(v, t.nibble);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), t.nibble);
    __m256i row = _mm256_shuffle_epi8(t.low_0, low);
    if constexpr (UPPER) row = _mm256_blendv_epi8(row, _mm256_shuffle_epi8(t.low_1, low), v);
    const __m256i hit = _mm256_and_si256(row, _mm256_shuffle_epi8(t.high_bit, high));
    return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hit, _mm256_setzero_si256())));
}

__attribute__((target("avx2"))) StopTables stop_tables(const PatternEntry& e, bool upper) {
    return StopTables{
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(e.stop_low[0].data()))),
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(e.stop_low[1].data()))),
        upper ? _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64,
                                 -128, 1, 2, 4, 8, 16, 32, 64, -128)
              : _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128,
                                 0, 0, 0, 0, 0, 0, 0, 0),
        _mm256_set1_epi8(0x0F)};
}

// Follows the chain like `walk`, finding the next alignment whose last byte does not make it
// step a whole pattern length in a bitmap of such bytes, many strides per word. The bitmap is
// made as the walk goes, a word ahead at each move (that work fills the walk's waits for its
// look-ups) and at once where the walk catches up. With FIND, the walk also stops at the first
// occurrence on the chain: `found` then tells, and the alignment returned is the occurrence's.
template <bool FIND, bool UPPER>
__attribute__((target("avx2"))) std::ptrdiff_t walk_over_stops(const PatternEntry& e, const StopTables& t,
                                                               const unsigned char* buffer, std::ptrdiff_t a,
                                                               std::ptrdiff_t last_start, std::uint64_t& cost,
                                                               std::uint64_t& stops, bool* found) {
    const std::ptrdiff_t m = e.length;
    const std::ptrdiff_t last = last_start + m - 1;
    const std::ptrdiff_t first_word = (a + m - 1) >> 6;
    const std::ptrdiff_t words = (last >> 6) - first_word + 1;
    const unsigned char* const source = buffer + first_word * 64;
    const std::uint64_t last_word_mask = (last & 63) == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << (last & 63)) - 1;
    std::uint64_t bits[BITMAP_REACH / 64 + 2];
    std::ptrdiff_t made = 0;  // words of the bitmap made so far
    std::uint64_t checked = 0, steps = 0;
    std::ptrdiff_t x = a + m - 1;  // the last byte of alignment a
    if constexpr (FIND) *found = false;
    while (a <= last_start) {
        // The next stop on x's stride, or none up to the window's end.
        bool stop = false;
        while (x <= last) {
            const std::ptrdiff_t o = x & 63;
            const std::ptrdiff_t w = (x >> 6) - first_word;
            if (made < words) {
                do {
                    const unsigned char* at = source + 64 * made;
                    fetch_ahead(at);
                    const std::uint64_t word =
                        std::uint64_t{stops_in<UPPER>(t, at)} | (std::uint64_t{stops_in<UPPER>(t, at + 32)} << 32);
                    bits[made] = made == words - 1 ? word & last_word_mask : word;
                    ++made;
                } while (made <= w);
            }
            ++checked;
            if (const std::uint64_t hits = bits[w] & (e.stride_bits << o); hits != 0) {
                x = (x & ~std::ptrdiff_t{63}) + __builtin_ctzll(hits);
                stop = x <= last;
                break;
            }
            x += e.stride_to_next_word[static_cast<std::size_t>(o)];
        }
        if (!stop) {
            a += ((last_start - a) / m + 1) * m;
            break;
        }
        a = x - m + 1;
        if constexpr (FIND) {
            const std::ptrdiff_t s = step_or_occurrence(e, buffer, a);
            if (s == 0) {
                *found = true;
                break;
            }
            a += s;
        } else {
            a += step_from(e, buffer, a);
        }
        ++steps;
        x = a + m - 1;
    }
    cost += made * 2 + checked + WALK_STEP_COST * steps;
    stops += steps;
    return a;
}

template <bool FIND>
std::ptrdiff_t walk_by_bitmap(const PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t a,
                              std::ptrdiff_t last_start, std::uint64_t& cost, std::uint64_t& stops,
                              bool* found = nullptr) {
    // Where no stop byte is above 0x7F, the table for the upper half of the byte values is not
    // needed.
    const bool upper = std::any_of(e.stop_low[1].begin(), e.stop_low[1].end(), [](unsigned char b) { return b != 0; });
    const StopTables t = stop_tables(e, upper);
    return upper ? walk_over_stops<FIND, true>(e, t, buffer, a, last_start, cost, stops, found)
                 : walk_over_stops<FIND, false>(e, t, buffer, a, last_start, cost, stops, found);
}
#else
// Without x86 vectors the bitmap walk is never chosen (see bitmap_walk_suits).
template <bool FIND>
std::ptrdiff_t walk_by_bitmap(const PatternEntry&, const unsigned char*, std::ptrdiff_t a, std::ptrdiff_t,
                              std::uint64_t&, std::uint64_t&, bool* = nullptr) {
    return a;
}
#endif

// A step that marks an occurrence: it takes the chain past any window (the occurrence is the
// position less this step).
constexpr std::ptrdiff_t OCCURRENCE_STEP = std::ptrdiff_t{1} << 40;

// One step of the chain from an alignment, with the tables' addresses held in registers. With
// FIND, an occurrence steps OCCURRENCE_STEP (the pattern must be longer than 2 bytes: only
// then does a match of the last two bytes always go on to the comparison).
template <bool FIND>
struct Stepper {
    const PatternEntry& e;
    const unsigned char* buffer;
    const unsigned char* last_bytes;  // last_bytes[a] is alignment a's last byte
    const std::uint32_t* last_byte_step;
    const std::uint32_t* second_last_step;

    Stepper(const PatternEntry& entry, const unsigned char* b)
        : e(entry), buffer(b), last_bytes(b + entry.length - 1), last_byte_step(entry.last_byte_step.data()),
          second_last_step(entry.second_last_step.data()) {}

    std::ptrdiff_t operator()(std::ptrdiff_t a) const {
        const std::uint32_t last_step = last_byte_step[last_bytes[a]];
        const std::uint32_t before_step = second_last_step[last_bytes[a - 1]];
        // (without a branch: whether the last byte matches is not predictable)
        const std::uint32_t s = last_step | (before_step & (0u - static_cast<std::uint32_t>(last_step == 0)));
        if (s == 0) [[unlikely]] {
            if constexpr (FIND) {
                const std::ptrdiff_t step = step_or_occurrence(e, buffer, a);
                return step != 0 ? step : OCCURRENCE_STEP;
            }
            return step_from(e, buffer, a);
        }
        return s;
    }
};

// Spans shorter than this are walked in one piece.
constexpr std::ptrdiff_t PIECES_MIN_SPAN = 1024;

// Follows the chain like `walk`, in four pieces at once so that their memory waits overlap
// (the processor's wait for a step's two table look-ups, one after the other, is what limits
// the walk in one piece).
//
// A chain is started at the start of each piece and followed to the piece's end; each marks
// the alignments it passes but the first. Then the chains of the first three pieces go on
// until they land on a marked alignment: from there on each is the chain that marked it (a
// step depends only on the bytes under the alignment). The search's chain is the first
// piece's, then the one it meets, and so on, until one leaves the window. With FIND a chain
// also ends at its first occurrence, and the search's chain ending there returns the
// occurrence plus OCCURRENCE_STEP.
template <bool FIND>
std::ptrdiff_t walk_in_pieces(const PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t a,
                              std::ptrdiff_t last_start, std::uint64_t& cost, std::uint64_t& stops) {
    // marks[x] == mark where a chain passed alignment x in this walk; a new mark for each walk
    // spares clearing them.
    static thread_local std::array<std::uint16_t, BITMAP_REACH> passed{};
    static thread_local std::uint16_t last_mark = 0;
    if (++last_mark == 0) {
        passed.fill(0);
        last_mark = 1;
    }
    const std::uint16_t mark = last_mark;
    std::uint16_t* const marks = passed.data();
    const Stepper<FIND> step(e, buffer);
    const std::ptrdiff_t m = e.length;
    std::uint64_t steps = 0, strides = 0;
    const auto count = [&](std::ptrdiff_t s) {
        ++steps;
        strides += s == m;
        return s;
    };

    const std::ptrdiff_t piece = (last_start + 1 - a) / 4;
    const std::ptrdiff_t b[5] = {a, a + piece, a + 2 * piece, a + 3 * piece, last_start + 1};
    std::ptrdiff_t c0 = b[0], c1 = b[1], c2 = b[2], c3 = b[3];
    while (c0 < b[1] && c1 < b[2] && c2 < b[3] && c3 < b[4]) {
        marks[c1] = marks[c2] = marks[c3] = mark;
        fetch_ahead(buffer + c0);
        fetch_ahead(buffer + c1);
        fetch_ahead(buffer + c2);
        fetch_ahead(buffer + c3);
        c0 += count(step(c0));
        c1 += count(step(c1));
        c2 += count(step(c2));
        c3 += count(step(c3));
    }
    while (c0 < b[1]) c0 += count(step(c0));
    for (; c1 < b[2]; c1 += count(step(c1))) marks[c1] = mark;
    for (; c2 < b[3]; c2 += count(step(c2))) marks[c2] = mark;
    for (; c3 < b[4]; c3 += count(step(c3))) marks[c3] = mark;

    // The first three chains on to their meetings, three, then two at once, then one.
    const auto going = [&](std::ptrdiff_t x) { return x <= last_start && marks[x] != mark; };
    while (going(c0) && going(c1) && going(c2)) {
        c0 += count(step(c0));
        c1 += count(step(c1));
        c2 += count(step(c2));
    }
    std::ptrdiff_t& u = !going(c0) ? c1 : c0;
    std::ptrdiff_t& v = !going(c0) || !going(c1) ? c2 : c1;
    while (going(u) && going(v)) {
        u += count(step(u));
        v += count(step(v));
    }
    while (going(u)) u += count(step(u));
    while (going(v)) v += count(step(v));

    const std::ptrdiff_t c[4] = {c0, c1, c2, c3};
    int k = 0;
    while (c[k] <= last_start) {  // c[k] is a meeting: on to the chain of the piece it lies in
        int next = 3;
        while (c[k] < b[next]) --next;
        k = next;
    }
    cost += strides + WALK_STEP_COST * (steps - strides) / 4;
    stops += steps - strides;
    return c[k];
}

bool pieces_suit(const PatternEntry& e, std::ptrdiff_t a, std::ptrdiff_t last_start) {
    return vector_walk && last_start - a >= PIECES_MIN_SPAN && last_start + e.length <= BITMAP_REACH;
}

// Notes the share of a walk's alignments that did not stride.
void learn_stops(const PatternEntry& e, std::ptrdiff_t from, std::ptrdiff_t to, std::uint64_t steps,
                 PatternEntry::ExitCost* learn) {
    if (!learn) return;
    const std::uint64_t strides = static_cast<std::uint64_t>(to - from) / static_cast<std::uint64_t>(e.length) + 1;
    const std::uint64_t share = std::min<std::uint64_t>(steps * 1024 / strides, 1024);
    learn->stops_per_stride_1024 =
        static_cast<std::uint32_t>((3 * std::uint64_t{e.exit_cost.stops_per_stride_1024} + share) / 4);
}

// Whether the chain up to `last_start` is best followed over a bitmap of the bytes that stop a
// stride (most of its steps stride over bytes absent from the pattern).
bool bitmap_walk_suits(const PatternEntry& e, std::ptrdiff_t last_start) {
#if defined(__x86_64__)
    return vector_walk && has_avx2 && e.stride_bits != 0 && last_start + e.length <= BITMAP_REACH &&
           e.exit_cost.stops_per_stride_1024 < 256;
#else
    (void)e;
    (void)last_start;
    return false;
#endif
}

}  // namespace

std::ptrdiff_t follow_chain(const PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t a,
                            std::ptrdiff_t last_start, std::uint64_t& cost, PatternEntry::ExitCost* learn) {
    std::uint64_t steps = 0;
    const std::ptrdiff_t from = a;
    if (bitmap_walk_suits(e, last_start))
        a = walk_by_bitmap<false>(e, buffer, a, last_start, cost, steps);
    else if (pieces_suit(e, a, last_start))
        a = walk_in_pieces<false>(e, buffer, a, last_start, cost, steps);
    else
        a = walk(e, buffer, a, last_start, cost, steps);
    learn_stops(e, from, a, steps, learn);
    return a;
}

bool chain_search_suits(const PatternEntry& e, std::ptrdiff_t a, std::ptrdiff_t last_start) {
    const PatternEntry::ExitCost& c = e.exit_cost;
    // Where a window holds several occurrences the vector search for them is faster, and where
    // chains started near the end merge soon the exit is found without following the chain
    // through the window. Now and then the window is searched that way again, so that what
    // the entry has learnt about both stays current.
    if (c.found_per_window_16 >= 16 || c.searched % 64 == 63 || !walk_settles_cheaper(e, last_start - a)) return false;
    return bitmap_walk_suits(e, last_start) || (e.length > 2 && pieces_suit(e, a, last_start));
}

bool search_chain(PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t& a, std::ptrdiff_t last_start) {
    std::uint64_t cost = 0, steps = 0;
    bool found = false;
    const std::ptrdiff_t from = a;
    if (bitmap_walk_suits(e, last_start)) {
        a = walk_by_bitmap<true>(e, buffer, a, last_start, cost, steps, &found);
    } else {  // (only for patterns longer than 2 bytes, see Stepper)
        a = walk_in_pieces<true>(e, buffer, a, last_start, cost, steps);
        found = a > last_start + e.length;
        if (found) a -= OCCURRENCE_STEP;
    }
    learn_stops(e, from, a, steps, &e.exit_cost);
    return found;
}

void note_search(PatternEntry& e, bool found) {
    PatternEntry::ExitCost& c = e.exit_cost;
    if (found) {
        ++c.found;
    } else {
        ++c.searched;
        c.found_per_window_16 = (3 * c.found_per_window_16 + 16 * std::min<std::uint32_t>(c.found, 64)) / 4;
        c.found = 0;
    }
}

void set_vector_walk(bool on) { vector_walk = on; }

}  // namespace fyndex
