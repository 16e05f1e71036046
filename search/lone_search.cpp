// A lone pattern's occurrences, found through a mapping a chunk at a time, and their lines.
#include "lone_search.hpp"

#include "dos_text.hpp"
#include "fatal.hpp"
#include "matcher.hpp"

#include <algorithm>
#include <cstring>

namespace fyndex {

namespace {

// Bytes checked and searched at a time: small enough to stay in the cache between the two.
constexpr std::int64_t CHUNK = 32 * 1024;

std::int64_t offset_of(const void* at, const unsigned char* data) {
    return static_cast<const unsigned char*>(at) - data;
}

// The start of the line that holds `at`.
std::int64_t line_start_of(const unsigned char* data, std::int64_t at) {
    const void* nl = ::memrchr(data, '\n', static_cast<std::size_t>(at));
    return nl ? offset_of(nl, data) + 1 : 0;
}

// Checks the lines that reach into the blocks from `blocks_to` up to `to`, in aligned blocks of
// (longest + 1) / 2 bytes: where each block holds a newline, no line is longer than `longest`
// bytes (a line that long would hold a whole block); where one does not, its line is measured.
// Returns the start of the first line longer than `longest` bytes before its newline, or -1;
// moves `blocks_to` on (always to a block's start).
std::int64_t first_long_line(const unsigned char* data, std::int64_t& blocks_to, std::int64_t to, std::int64_t end,
                             std::int64_t longest) {
    const std::int64_t block = (longest + 1) / 2;
    for (; blocks_to < to; blocks_to += block) {
        const std::int64_t b = blocks_to;
        const std::int64_t b_end = std::min(b + block, end);
        if (b >= b_end || std::memchr(data + b, '\n', static_cast<std::size_t>(b_end - b))) continue;
        const std::int64_t start = line_start_of(data, b);
        const std::int64_t reach = start + longest + 1;  // a newline before this ends a line short enough
        if (reach > end) continue;                        // the input ends first
        if (b_end >= reach || !std::memchr(data + b_end, '\n', static_cast<std::size_t>(reach - b_end))) return start;
    }
    return -1;
}

}  // namespace

LoneSearch search_lone_mapped(const PatternEntry& e, const unsigned char* data, std::int64_t size,
                              std::ptrdiff_t capacity, InputSource& input, RunState& run) {
    const bool whole_line = run.settings.opt_whole_line;
    const std::int64_t m = e.length;
    const std::int64_t longest = capacity - m;
    LoneSearch result;
    std::int64_t end = size;      // a Ctrl-Z ends the input before the file does
    std::int64_t checked = 0;     // the bytes before this hold no CR and no line too long
    std::int64_t blocks_to = 0;   // lines are checked up to here
    std::int64_t hand_on = -1;    // where the search load by load takes over, once known
    std::int64_t pos = 0;         // the next alignment to look at
    // The chunk is first searched for the pattern, as far as its first occurrence, and only
    // then checked: the search, which does more with each byte, reads the chunk from memory
    // and the check finds it in the cache. `ahead_from`..`ahead_to` were searched that way,
    // and `ahead` is the first occurrence there (or -1).
    std::int64_t ahead_from = 0, ahead_to = -1, ahead = -1;
    auto leftmost = [&](std::int64_t from, std::int64_t last_start) -> std::int64_t {
        if (from >= ahead_from && from <= ahead && last_start <= ahead_to) return ahead <= last_start ? ahead : -1;
        if (from >= ahead_from && ahead < 0 && last_start <= ahead_to) return -1;
        return leftmost_occurrence(data, from, last_start, e);
    };
    for (;;) {
        if (hand_on < 0 && checked < end) {
            std::int64_t to = std::min(end, checked + CHUNK);
            ahead_from = std::max(pos, checked - m + 1);
            ahead_to = to - m;
            ahead = ahead_from <= ahead_to ? leftmost_occurrence(data, ahead_from, ahead_to, e) : -1;
            const std::int64_t special =
                checked + static_cast<std::int64_t>(dos::first_special(reinterpret_cast<const char*>(data + checked),
                                                                       static_cast<std::size_t>(to - checked)));
            if (special < to) {
                if (data[special] == dos::CTRL_Z)
                    end = to = special;
                else
                    hand_on = to = line_start_of(data, special);
            }
            const std::int64_t long_line = first_long_line(data, blocks_to, to, end, longest);
            if (long_line >= 0 && long_line < to) hand_on = to = long_line;
            checked = to;  // (a line found wanting may begin before the chunk)
        }
        const bool all_checked = hand_on < 0 && checked == end;
        // The occurrences whose lines end in the checked bytes (or at the input's end).
        while (pos + m <= checked) {
            const std::int64_t a = leftmost(pos, checked - m);
            if (a < 0) {
                pos = checked - m + 1;
                break;
            }
            const void* nl = std::memchr(data + a + m, '\n', static_cast<std::size_t>(checked - a - m));
            if (!nl && !all_checked) {
                pos = a;  // its line goes on past the bytes checked
                break;
            }
            const std::int64_t line_end = nl ? offset_of(nl, data) : end - 1;
            const std::int64_t line_start = line_start_of(data, a);
            pos = line_end + 1;
            if (whole_line && line_end - line_start + (nl ? 0 : 1) != m) continue;
            result.matched = true;
            if (take_line(run, line_end + 1, data + line_start, data + line_end)) {
                result.end = LoneSearch::End::stopped;
                return result;
            }
        }
        if (input.mapping_cut_short()) throw Fatal{"fyndex: error reading from input file\n"};
        input.release(data + std::max<std::int64_t>(0, std::min(pos, checked) - 2 * capacity));
        if (hand_on >= 0 && checked == hand_on) {
            result.end = LoneSearch::End::handed_on;
            result.handed_on_at = hand_on;
            return result;
        }
        if (all_checked) return result;
    }
}

}  // namespace fyndex
