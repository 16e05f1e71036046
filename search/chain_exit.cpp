// The exit of the Boyer-Moore search from a window, found without following the search
// through the whole window when chains started near the end merge first.
//
// The search moves along a chain of alignments: from an alignment that is no occurrence it
// compares from the pattern's last byte back to the first mismatch j and moves on by
// j + max(bad_char, good_suffix[j]) - (m - 1), that is 1 to m bytes. The step depends only on
// the bytes under the alignment, so two chains that meet run together from there on; and a
// chain that passes an alignment before q next lands on one of q .. q + m - 1. So chains
// started on each of these m alignments, always advancing the earliest and merging those that
// meet, become one chain, which from there on is the search's own; they usually merge within
// a few hundred bytes when the pattern's bytes are common in the text. When they are rare,
// chains meet late, but then most steps are whole pattern lengths over bytes absent from the
// pattern, and following the chain from a known point is cheap. Each entry learns which way
// costs it less (and tries the other now and then).
//
// Where the chains take short steps, a merge spends its time waiting for each step's two
// look-ups in turn. The same answer is then found by agreement: working backward from the
// window's last alignment, the exit of each alignment's chain is the exit of the alignment it
// steps to, so every step is looked up independently; where m alignments in a row agree, so
// does the search's chain, which passes one of them.
//
// The known point may lie in an earlier window: the stage keeps the windows searched since it
// was last reused, and the chain is then followed through each of them in turn, as the search
// went, moving to the next window's buffer start where the kept tail began after it.
#include "chain_exit.hpp"

#include "chain_walk.hpp"

#include <algorithm>
#include <cstdint>


namespace fyndex {

namespace {

constexpr std::ptrdiff_t MAX_CHAINS = 64;  // chains are kept as the bits of one word
constexpr int LANES = 8;                   // merges worked on together
// Costs in strides over absent bytes of a step of merging chains, alone (each waits for the
// last) or with several merges interleaved.
constexpr std::uint64_t MERGE_STEP_COST_ALONE = 15;
constexpr std::uint64_t MERGE_STEP_COST_INTERLEAVED = 4;

// A merge of the chains started at q .. q + m - 1: bit k of `chains` is a chain at lo + k
// (bit 0 always set); the earliest chain is advanced, and chains that meet become one.
// (Left unset until begin: an array of them is made for every settling.)
struct Merge {
    const PatternEntry* entry;
    std::ptrdiff_t last_start;
    std::ptrdiff_t lo;
    std::uint64_t chains;
    std::ptrdiff_t merged_at;
    std::uint64_t steps;

    void begin(const PatternEntry& e, std::ptrdiff_t q, std::ptrdiff_t last) {
        entry = &e;
        last_start = last;
        lo = q;
        chains = e.length == MAX_CHAINS ? ~std::uint64_t{0} : (std::uint64_t{1} << e.length) - 1;
        merged_at = -1;
        steps = 0;
    }
    bool running() const { return lo <= last_start; }
    void advance(const unsigned char* buffer) {
        const std::ptrdiff_t step = step_from(*entry, buffer, lo);
        ++steps;
        std::uint64_t c = (chains >> 1) | (std::uint64_t{1} << (step - 1));
        const int gap = __builtin_ctzll(c);
        lo += 1 + gap;
        chains = c >> gap;
        if (chains == 1 && merged_at < 0) merged_at = lo;
    }
};

// Runs merges to the window's end, LANES at a time in one loop so that their memory waits
// overlap.
void run_merges(Merge* merges, int count, const unsigned char* buffer) {
    int k = 0;
    for (; k + LANES <= count; k += LANES) {
        Merge* g = merges + k;
        for (;;) {
            bool any = false;
            for (int lane = 0; lane < LANES; ++lane) {
                if (!g[lane].running()) continue;
                any = true;
                g[lane].advance(buffer);
            }
            if (!any) break;
        }
    }
    for (; k < count; ++k)
        while (merges[k].running()) merges[k].advance(buffer);
}

// Alignments looked at for an agreement: every window's alignments fit.
constexpr std::ptrdiff_t AGREEMENT_TABLE = 8192;

// The exit from the window of the chain through each alignment, worked out backward from the
// window's last alignment down to `lowest`: an alignment's chain leaves where the chain of the
// alignment it steps to leaves (or there, when that is past the window). The step of every
// alignment is looked up independently of the others, so the work goes at the speed of the
// look-ups instead of waiting for each in turn as following a chain does. Where m alignments
// in a row have chains that leave at the same place, the search's own chain, which passes one
// of any m alignments in a row after its known point, leaves there too: returns that exit, and
// in `looked_at` how many alignments it took. Returns -1 when no m in a row agree down to
// `lowest`, or when the last m of the first `hopeless_after` alignments all disagree (their
// chains stride apart over bytes absent from the pattern, and following the chain is cheap).
std::ptrdiff_t agreed_exit(const PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t last_start,
                           std::ptrdiff_t lowest, std::ptrdiff_t hopeless_after, std::ptrdiff_t& looked_at) {
    const std::ptrdiff_t m = e.length;
    std::uint8_t exit_of[AGREEMENT_TABLE];  // exit_of[last_start - a]: a's chain leaves at last_start + 1 + it
    const unsigned char* last_bytes = buffer + m - 1;
    const std::uint32_t* last_byte_step = e.last_byte_step.data();
    lowest = std::max(lowest, last_start - AGREEMENT_TABLE + 1);
    std::ptrdiff_t run = 0;
    unsigned previous = 256;
    for (std::ptrdiff_t a = last_start; a >= lowest; --a) {
        const std::uint32_t s = last_byte_step[last_bytes[a]];
        const std::ptrdiff_t next = a + (s != 0 ? static_cast<std::ptrdiff_t>(s) : step_from(e, buffer, a));
        const unsigned x = next > last_start ? static_cast<unsigned>(next - last_start - 1) : exit_of[last_start - next];
        const std::ptrdiff_t i = last_start - a;
        exit_of[i] = static_cast<std::uint8_t>(x);
        run = x == previous ? run + 1 : 1;
        previous = x;
        if (run == m) {
            looked_at = i + 1;
            return last_start + 1 + x;
        }
        if (i + 1 == hopeless_after && i + 1 >= m) {
            std::uint64_t seen[4] = {};
            int distinct = 0;
            for (std::ptrdiff_t k = i + 1 - m; k <= i; ++k) {
                std::uint64_t& word = seen[exit_of[k] >> 6];
                const std::uint64_t bit = std::uint64_t{1} << (exit_of[k] & 63);
                distinct += (word & bit) == 0;
                word |= bit;
            }
            if (distinct == m) {
                looked_at = i + 1;
                return -1;
            }
        }
    }
    looked_at = last_start - lowest + 1;
    return -1;
}

// The current window's last alignment for the entry.
std::ptrdiff_t last_alignment(const PatternEntry& e, const WindowHistory& h) { return h.current().last - e.length + 1; }

// The point the entry's chain is known to pass in the current window, or -1.
std::ptrdiff_t known_point(const PatternEntry& e, const WindowHistory& h) {
    return e.origin_window == h.count - 1 ? e.origin - h.current().start : -1;
}

// The latest position the chain can hold in the current window before it reaches its end:
// merged chains started at or after it are the search's own.
std::ptrdiff_t chain_floor(const PatternEntry& e, const WindowHistory& h) {
    const std::ptrdiff_t known = known_point(e, h);
    return known >= 0 ? known : e.window_floor;
}

// Follows the chain from the entry's origin through every window of the history; gives the
// stage offset where it leaves the current one.
std::ptrdiff_t walk_history(const PatternEntry& e, const WindowHistory& h, std::uint64_t& cost,
                            PatternEntry::ExitCost* learn = nullptr) {
    std::ptrdiff_t at = e.origin;
    for (int w = e.origin_window; w < h.count; ++w) {
        const WindowHistory::Window& window = h.windows[static_cast<std::size_t>(w)];
        std::ptrdiff_t a = std::max<std::ptrdiff_t>(at - window.start, 0);
        const std::ptrdiff_t last_start = window.last - e.length + 1;
        if (a <= last_start) a = follow_chain(e, h.stage + window.start, a, last_start, cost, learn);
        at = window.start + a;
    }
    return at;
}

// A merge alone waits for each step's look-ups in turn. Where its chains take short steps
// (many steps for the distance the chains need to merge), the exit is found sooner by
// agreement, which looks the steps of all the alignments up independently, about a fifth of a
// merge step each; where they stride, the merge takes few steps.
bool agreement_suits(const PatternEntry& e) {
    return std::uint64_t{e.exit_cost.merge} * 10 > static_cast<std::uint64_t>(e.exit_cost.reach);
}

// What settling the entry's exit alone costs, by merging or by agreement, in strides over
// absent bytes (agreement looks at about half its reach, each alignment about two strides).
std::uint64_t alone_cost(const PatternEntry& e) {
    return agreement_suits(e) ? static_cast<std::uint64_t>(e.exit_cost.reach)
                              : std::uint64_t{e.exit_cost.merge} * MERGE_STEP_COST_ALONE;
}

// Whether this window's exit is to be found by merging chains (else by walking from the known
// point). The first two windows try both; later the cheaper, and every 256th the other.
bool choose_merge(PatternEntry& e, std::ptrdiff_t span, std::uint64_t step_cost) {
    PatternEntry::ExitCost& c = e.exit_cost;
    const std::uint64_t window = c.windows++;
    if (c.reach == 0) c.reach = 4 * e.length + 64;
    if (e.length > MAX_CHAINS || span <= c.reach) return false;
    const std::uint64_t walk_guess = std::uint64_t{c.walk_per_kb} * static_cast<std::uint64_t>(span) / 1024;
    const std::uint64_t merge_guess =
        step_cost == MERGE_STEP_COST_ALONE ? alone_cost(e) : std::uint64_t{c.merge} * step_cost;
    const bool cheaper = window < 2 ? window == 1 : merge_guess < walk_guess;
    // (trying the dearer way again only where it cannot cost much more)
    const bool retry = window >= 2 && window % 256 == 255 && (!cheaper || walk_guess <= 4 * merge_guess);
    return retry ? !cheaper : cheaper;
}

void note_walk(PatternEntry& e, std::ptrdiff_t span, std::uint64_t cost) {
    PatternEntry::ExitCost& c = e.exit_cost;
    if (span <= 0) return;
    const std::uint64_t per_kb = std::min<std::uint64_t>(cost * 1024 / static_cast<std::uint64_t>(span), 1u << 24);
    c.walk_per_kb = static_cast<std::uint32_t>((3 * std::uint64_t{c.walk_per_kb} + per_kb) / 4);
}

void note_merge(PatternEntry& e, std::uint64_t cost) {
    PatternEntry::ExitCost& c = e.exit_cost;
    c.merge = static_cast<std::uint32_t>((3 * std::uint64_t{c.merge} + std::min<std::uint64_t>(cost, 1u << 24)) / 4);
}

void settle_by_walk(PatternEntry& e, const WindowHistory& h, std::ptrdiff_t span) {
    std::uint64_t cost = 0;
    e.resume = walk_history(e, h, cost, &e.exit_cost) - h.current().start;
    e.resume_exact = true;
    note_walk(e, span, cost);
}

// Settles the exit by agreement down to the chain's floor, or, where the alignments are
// hopeless after three times the distance that agreement needs, by walking from the known point.
void settle_by_agreement(PatternEntry& e, const WindowHistory& history) {
    PatternEntry::ExitCost& c = e.exit_cost;
    std::ptrdiff_t looked_at = 0;
    const std::ptrdiff_t exit = agreed_exit(e, history.buffer(), last_alignment(e, history),
                                            chain_floor(e, history), 3 * c.reach, looked_at);
    if (exit >= 0) {
        e.resume = exit;
        c.reach = std::max((3 * c.reach + 2 * looked_at) / 4, 2 * e.length + 32);
    } else {
        std::uint64_t walk_cost = 0;
        e.resume = walk_history(e, history, walk_cost, &e.exit_cost) - history.current().start;
    }
    e.resume_exact = true;
}

}  // namespace

bool walk_settles_cheaper(const PatternEntry& e, std::ptrdiff_t span) {
    const PatternEntry::ExitCost& c = e.exit_cost;
    if (c.windows < 2) return false;  // not both ways tried yet
    if (e.length > MAX_CHAINS || span <= c.reach) return true;
    const std::uint64_t walk_guess = std::uint64_t{c.walk_per_kb} * static_cast<std::uint64_t>(span) / 1024;
    return walk_guess <= std::uint64_t{c.merge} * MERGE_STEP_COST_ALONE;
}

void WindowHistory::begin_window(PatternSet& set, std::ptrdiff_t start, std::ptrdiff_t last) {
    windows[static_cast<std::size_t>(count++)] = Window{start, last};
    for (int i = 0; i < set.count; ++i) {
        PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
        e.window_floor = e.resume_exact ? e.resume : e.resume_high;
    }
}

std::ptrdiff_t exact_resume(const PatternEntry& e, const WindowHistory& history, std::ptrdiff_t buffer_start) {
    if (e.resume_exact) return e.resume;
    std::uint64_t cost = 0;
    return std::max<std::ptrdiff_t>(walk_history(e, history, cost) - buffer_start, 0);
}

std::uint64_t settle_cost_guess(const PatternEntry& e, const WindowHistory& history) {
    const PatternEntry::ExitCost& c = e.exit_cost;
    const std::uint64_t span = static_cast<std::uint64_t>(std::max<std::ptrdiff_t>(
        history.current().last - chain_floor(e, history), 0));
    const std::uint64_t walk_guess = std::uint64_t{c.walk_per_kb} * span / 1024;
    return e.length > MAX_CHAINS ? walk_guess : std::min<std::uint64_t>(walk_guess, std::uint64_t{c.merge} * MERGE_STEP_COST_ALONE);
}

void settle_exits(const WindowHistory& history, PatternEntry* const* entries, int count) {
    int merging[MAX_PATTERNS];
    int chosen = 0;
    for (int i = 0; i < count; ++i) {
        PatternEntry& e = *entries[i];
        const std::ptrdiff_t span = last_alignment(e, history) - chain_floor(e, history);
        if (choose_merge(e, span, count >= LANES ? MERGE_STEP_COST_INTERLEAVED : MERGE_STEP_COST_ALONE))
            merging[chosen++] = i;
        else
            settle_by_walk(e, history, span);
    }
    // Merges that would run alone (fewer than interleave) are done sooner by agreement where it
    // suits the pattern.
    Merge merges[MAX_PATTERNS];
    int n = 0;
    for (int k = 0; k < chosen; ++k) {
        PatternEntry& e = *entries[merging[k]];
        if (chosen < LANES && agreement_suits(e)) {
            settle_by_agreement(e, history);
            continue;
        }
        const std::ptrdiff_t last_start = last_alignment(e, history);
        merges[n].begin(e, last_start - e.exit_cost.reach, last_start);
        merging[n++] = merging[k];
    }
    run_merges(merges, n, history.buffer());
    for (int k = 0; k < n; ++k) {
        Merge& g = merges[k];
        PatternEntry& e = *entries[merging[k]];
        const std::ptrdiff_t last_start = last_alignment(e, history);
        PatternEntry::ExitCost& c = e.exit_cost;
        const std::ptrdiff_t floor = chain_floor(e, history);
        std::uint64_t cost = g.steps;  // in steps
        std::ptrdiff_t q = last_start - c.reach;
        // Chains still apart at the end: start them further back, or walk from the known point
        // (at once when none of them met: they stride apart over absent bytes).
        const bool none_met = __builtin_popcountll(g.chains) == e.length;
        while (g.chains != 1 && !none_met) {
            q = last_start - 3 * (last_start - q);
            if (q <= floor) break;
            g.begin(e, q, last_start);
            while (g.running()) g.advance(history.buffer());
            cost += g.steps;
        }
        if (g.chains == 1) {
            e.resume = g.lo;
            e.resume_exact = true;
            c.reach = std::max((3 * c.reach + 2 * (g.merged_at - q)) / 4, 2 * e.length + 32);
        } else {
            std::uint64_t walk_cost = 0;
            e.resume = walk_history(e, history, walk_cost, &e.exit_cost) - history.current().start;
            e.resume_exact = true;
            cost += walk_cost / WALK_STEP_COST;
        }
        note_merge(e, cost);
    }
}

}  // namespace fyndex
