// Reads one input through the buffer, keeps the unsearched tail between loads, and prints,
// counts or stops on every accepted line.
#include "stream_search.hpp"

#include "dos_text.hpp"
#include "fatal.hpp"
#include "kept_tail.hpp"
#include "lone_search.hpp"
#include "matcher.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace fyndex {

SearchBuffer::SearchBuffer(std::ptrdiff_t longest_pattern, std::ptrdiff_t stage_buffers)
    : capacity(longest_pattern > BUFFER_SIZE / 2 ? 2 * longest_pattern : BUFFER_SIZE),
      stage_size(capacity * std::max<std::ptrdiff_t>(stage_buffers * BUFFER_SIZE / capacity, 2)),
      bytes(static_cast<std::size_t>(stage_size + MATCH_PADDING)) {}

namespace {

// Reads until the stage holds `need` bytes or the input ends; returns the new end of the data.
// Reading ahead asks for all the room the stage has.
std::ptrdiff_t fill(InputSource& input, unsigned char* stage, std::ptrdiff_t data_end, std::ptrdiff_t need,
                    std::ptrdiff_t stage_size) {
    const bool ahead = input.reads_ahead();
    while (data_end < need) {
        const std::ptrdiff_t want = (ahead ? stage_size : need) - data_end;
        ssize_t r = input.read(reinterpret_cast<char*>(stage + data_end), static_cast<std::size_t>(want));
        if (r < 0) throw Fatal{"fyndex: error reading from input file\n"};
        if (r == 0) break;
        data_end += r;
    }
    return data_end;
}

void note_resumes(const PatternSet& set, const WindowHistory& history, std::ptrdiff_t buffer_start,
                  ResumeTrace& trace) {
    std::vector<std::ptrdiff_t> now;
    for (int i = 0; i < set.count; ++i)
        now.push_back(exact_resume(*set.entries[static_cast<std::size_t>(i)], history, buffer_start));
    if (trace.empty() || trace.back() != now) trace.push_back(std::move(now));
}

void check_output(const RunState& run) {
    if (!run.out->ok()) throw Fatal{"fyndex: error writing to standard output\n"};
}

}  // namespace

int search_stream(PatternSet& set, InputSource& input, SearchBuffer& search_buffer, RunState& run,
                  ResumeTrace* trace) {
    unsigned char* const owned_stage = search_buffer.bytes.data();
    // A regular file is searched in place, in a mapping, for as long as text mode changes none
    // of its bytes (no CR, no Ctrl-Z): the stage is then a view of the mapping that moves on
    // where the bytes would be copied, and the searches ask for the bytes a buffer ahead of
    // them as they go (see chain_walk.cpp), so that fetching them from memory overlaps the
    // search instead of coming before it, as a read's copy must. From the first CR or Ctrl-Z
    // on, the file is read through text mode into the stage like any input.
    std::int64_t mapped_size = 0;
    const unsigned char* const mapped = input.mapping(mapped_size);
    const unsigned char* stage = mapped ? mapped : owned_stage;
    const std::ptrdiff_t capacity = search_buffer.capacity;
    const std::ptrdiff_t stage_size = search_buffer.stage_size;
    const RunSettings& o = run.settings;
    reset_scan(set);
    search_buffer.occurrences.configure(set);
    WindowHistory history;
    history.clear(stage);
    std::ptrdiff_t start = 0;     // stage offset of the buffer start
    std::ptrdiff_t data_end = 0;  // stage offset after the last byte read
    std::int64_t base = 0;
    std::ptrdiff_t carry = 0;
    bool matched = false;
    // Lines that end at or before this offset were handled by the search of a lone pattern.
    std::int64_t handled_through = -1;
    const unsigned char* buffer = stage;
    // Under -x a piece of a line longer than the buffer is never a whole line: the line must
    // begin at a line start and end at its newline or at the end of the input.
    bool buffer_starts_line = true;
    bool input_ended = false;

    auto accept = [&](std::ptrdiff_t line_start, std::ptrdiff_t line_end) {
        if (base + line_end + 1 <= handled_through) return false;
        if (o.opt_whole_line && ((line_start == 0 && !buffer_starts_line) ||
                                 (buffer[line_end] != '\n' && !input_ended)))
            return false;
        matched = true;
        return take_line(run, base + line_end + 1, buffer + line_start, buffer + line_end);
    };
    auto scan = [&](std::ptrdiff_t last) {
        history.begin_window(set, start, last);
        return scan_window(set, buffer, last, o.opt_whole_line, accept, &history, &search_buffer.occurrences);
    };

    if (mapped && set.count == 1 && set.entries[0]->length > 0 && !trace && !step_by_step_only()) {
        const LoneSearch lone = search_lone_mapped(*set.entries[0], mapped, mapped_size, capacity, input, run);
        if (lone.end == LoneSearch::End::stopped) return 0;
        if (lone.end == LoneSearch::End::finished) return lone.matched ? 0 : 1;
        // The rest is searched load by load from the start, as the loads depend on all before.
        matched = lone.matched;
        handled_through = lone.handed_on_at;
    }

    for (;;) {
        if (trace) note_resumes(set, history, start, *trace);
        if (stage != owned_stage) {
            // The next bytes of the mapping, up to the buffer's end, as long as text mode leaves
            // them as they are.
            const std::ptrdiff_t to = std::min<std::int64_t>(start + capacity, mapped + mapped_size - stage);
            const std::ptrdiff_t plain = data_end + static_cast<std::ptrdiff_t>(dos::first_special(
                reinterpret_cast<const char*>(stage + data_end), static_cast<std::size_t>(std::max<std::ptrdiff_t>(to - data_end, 0))));
            if (plain >= to) {
                data_end = to;
            } else {
                // The unsearched bytes move to the stage, the rest is read through text mode.
                // The history of the mapped windows ends: every exit still open is settled.
                for (int i = 0; i < set.count; ++i) {
                    PatternEntry& e = *set.entries[static_cast<std::size_t>(i)];
                    if (e.resume_exact) continue;
                    e.resume = exact_resume(e, history, start);
                    e.resume_exact = true;
                }
                std::memcpy(owned_stage, stage + start, static_cast<std::size_t>(plain - start));
                input.read_from(stage + plain - mapped);
                data_end = plain - start;
                start = 0;
                stage = owned_stage;
                history.clear(stage);
                buffer = owned_stage;
            }
        }
        if (stage == owned_stage) data_end = fill(input, owned_stage, data_end, start + capacity, stage_size);
        const std::ptrdiff_t got = std::min(data_end, start + capacity) - (start + carry);
        const std::ptrdiff_t filled = carry + got;
        std::ptrdiff_t last = filled - 1;
        if (got != 0) {
            const void* nl = ::memrchr(buffer, '\n', static_cast<std::size_t>(filled));
            if (nl) last = static_cast<const unsigned char*>(nl) - buffer;
        }
        input_ended = got == 0 || data_end < start + capacity;  // a fill stops short only at the end
        if (scan(last)) return 0;
        if (input.mapping_cut_short()) throw Fatal{"fyndex: error reading from input file\n"};
        if (run.flush_each_load && !input.never_waits()) {
            run.out->flush();
            check_output(run);
        }
        if (got == 0) return matched ? 0 : 1;
        std::ptrdiff_t tail = kept_tail_start(set, buffer, filled, history);
        if (tail == 0 && filled == capacity) {
            // The kept tail would fill the whole buffer and leave no room to read on: search
            // the rest of the buffer as one more window, its last line reported in pieces as
            // a buffer without any newline is. Every pattern then moves past the buffer start.
            if (history.full()) {
                settle_all(set, history);
                history.clear(stage);
            }
            if (scan(filled - 1)) return 0;
            tail = kept_tail_start(set, buffer, filled, history);
        }
        if (tail != 0) buffer_starts_line = buffer[tail - 1] == '\n';
        std::ptrdiff_t next = start + tail;
        // (A mapped stage is a view that costs nothing to make longer: it moves on only when
        // the history of its windows would be full.)
        const bool stage_used_up =
            next + capacity > (stage == owned_stage ? stage_size : capacity * WindowHistory::CAPACITY);
        if (stage_used_up || history.full()) {
            // The exits still open are settled while their windows can be read.
            settle_all(set, history);
            history.clear(stage);
        }
        if (stage_used_up) {
            // The data not yet searched moves to the stage's start (a mapped stage moves on to it).
            if (stage == owned_stage) {
                std::memmove(owned_stage, stage + next, static_cast<std::size_t>(data_end - next));
            } else {
                stage += next;
                history.clear(stage);
                input.release(stage);
            }
            data_end -= next;
            next = 0;
        }
        carry = filled - tail;
        shift_resume(set, tail);
        base += tail;
        start = next;
        buffer = stage + start;
    }
}

bool take_line(RunState& run, std::int64_t end_offset, const unsigned char* start, const unsigned char* end) {
    const RunSettings& o = run.settings;
    if (o.opt_silent) {
    } else if (o.opt_count) {
        ++run.match_count;
    } else {
        print_line(run, end_offset, start, end);
        check_output(run);
    }
    return o.opt_silent || o.opt_list || o.opt_first;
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
