// Reads one input through the buffer, keeps the unsearched tail between loads, and prints,
// counts or stops on every accepted line.
#include "stream_search.hpp"

#include "dos_text.hpp"
#include "fatal.hpp"
#include "matcher.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace fyndex {

SearchBuffer::SearchBuffer(std::ptrdiff_t longest_pattern)
    : capacity(longest_pattern > BUFFER_SIZE / 2 ? 2 * longest_pattern : BUFFER_SIZE),
      bytes(static_cast<std::size_t>(capacity + MATCH_PADDING)) {}

namespace {

// Fills the buffer from `carry` on until it is full or the input ends; returns the bytes got.
std::ptrdiff_t fill(InputSource& input, unsigned char* buffer, std::ptrdiff_t capacity,
                    std::ptrdiff_t carry) {
    std::ptrdiff_t got = 0;
    std::ptrdiff_t want = capacity - carry;
    while (want > 0) {
        ssize_t r = input.read(reinterpret_cast<char*>(buffer + carry + got), static_cast<std::size_t>(want));
        if (r < 0) throw Fatal{"fyndex: error reading from input file\n"};
        if (r == 0) break;
        got += r;
        want -= r;
    }
    return got;
}

// Start of the tail to keep: the line in which the earliest unfinished alignment begins
// (one that would begin on a newline counts as beginning on the next line), or that
// alignment itself when no newline precedes it in the buffer.
std::ptrdiff_t tail_start(const PatternSet& set, const unsigned char* buffer, std::ptrdiff_t filled) {
    std::ptrdiff_t earliest = filled - 1;
    for (int i = 0; i < set.count; ++i) earliest = std::min(earliest, set.entries[static_cast<std::size_t>(i)]->resume);
    const void* nl = ::memrchr(buffer, '\n', static_cast<std::size_t>(earliest + 1));
    return nl ? static_cast<const unsigned char*>(nl) - buffer + 1 : earliest;
}

void check_output(const RunState& run) {
    if (!run.out->ok()) throw Fatal{"fyndex: error writing to standard output\n"};
}

}  // namespace

int search_stream(PatternSet& set, InputSource& input, SearchBuffer& search_buffer, RunState& run) {
    unsigned char* buffer = search_buffer.bytes.data();
    const std::ptrdiff_t capacity = search_buffer.capacity;
    const RunSettings& o = run.settings;
    reset_scan(set);
    std::int64_t base = 0;
    std::ptrdiff_t carry = 0;
    bool matched = false;

    auto accept = [&](std::ptrdiff_t start, std::ptrdiff_t end) {
        if (o.opt_silent) {
        } else if (o.opt_count) {
            ++run.match_count;
        } else {
            print_line(run, base + end + 1, buffer + start, buffer + end);
            check_output(run);
        }
        matched = true;
        return o.opt_silent || o.opt_list || o.opt_first;
    };

    for (;;) {
        const std::ptrdiff_t got = fill(input, buffer, capacity, carry);
        const std::ptrdiff_t filled = carry + got;
        std::ptrdiff_t last = filled - 1;
        if (got != 0) {
            const void* nl = ::memrchr(buffer, '\n', static_cast<std::size_t>(filled));
            if (nl) last = static_cast<const unsigned char*>(nl) - buffer;
        }
        if (scan_window(set, buffer, last, o.opt_whole_line, accept)) return 0;
        if (run.flush_each_load) {
            run.out->flush();
            check_output(run);
        }
        if (got == 0) return matched ? 0 : 1;
        std::ptrdiff_t tail = tail_start(set, buffer, filled);
        if (tail == 0 && filled == capacity) {
            // The kept tail would fill the whole buffer and leave no room to read on: search
            // the rest of the buffer as one more window, its last line reported in pieces as
            // a buffer without any newline is. Every pattern then moves past the buffer start.
            if (scan_window(set, buffer, filled - 1, o.opt_whole_line, accept)) return 0;
            tail = tail_start(set, buffer, filled);
        }
        carry = filled - tail;
        std::memmove(buffer, buffer + tail, static_cast<std::size_t>(carry));
        shift_resume(set, tail);
        base += tail;
    }
}

void print_line(RunState& run, std::int64_t end_offset, const unsigned char* start,
                const unsigned char* end) {
    dos::TextWriter& out = *run.out;
    const RunSettings& o = run.settings;
    if (o.opt_list) {
        if (run.prefix_name) {
            out.write(*run.prefix_name);
            out.write("\n");
        }
        return;
    }
    if (run.prefix_name && !o.opt_no_name) {
        out.write(*run.prefix_name);
        out.write(":");
    }
    if (o.opt_offset) {
        char number[32];
        auto result = std::to_chars(number, number + sizeof number - 2, end_offset);
        *result.ptr++ = ':';
        *result.ptr++ = ' ';
        out.write(std::string_view(number, static_cast<std::size_t>(result.ptr - number)));
    }
    out.write(std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(end - start + 1)));
    if (*end != '\n') out.write("\n");
}

}  // namespace fyndex
