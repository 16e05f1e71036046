// Loading the crontab into the schedule, and keeping the schedule sorted.
#include "schedule.hpp"

#include "dos_text.hpp"
#include "full_io.hpp"
#include "fatal.hpp"
#include "next_run.hpp"

#include <cerrno>
#include <cstring>
#include <new>
#include <unistd.h>
#include <utility>

namespace sorvad {

// Worked: for "ab\n" followed by more text the end is 3. For 600 'x' with no newline among the
// first 509 it is 509. For a trailing "cd" it is 2 at the end of input, and npos before the end,
// so the caller waits for more text. A line of exactly 509 characters ends at 509, which leaves
// its newline as a piece of its own.
std::size_t line_piece_end(std::string_view text, bool at_end) {
    const std::size_t newline = text.substr(0, LINE_PIECE).find('\n');
    if (newline != std::string_view::npos) return newline + 1;
    if (text.size() >= LINE_PIECE) return LINE_PIECE;
    return at_end ? text.size() : std::string_view::npos;
}

std::vector<std::string> read_line_pieces(std::string_view text) {
    std::vector<std::string> pieces;
    // All of the input is present, so at_end is true and each end is at least 1. Every turn
    // consumes text, and the loop ends.
    while (!text.empty()) {
        const std::size_t end = line_piece_end(text, true);
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return pieces;
}

namespace {

// The entries as the lines come, each put in front of the load list.
class Loader {
public:
    Loader(const ParseContext& context, const Clock& clock) : context_(context), clock_(clock) {}

    void add(std::string line) {
        // The line is a zero-terminated text: a NUL byte ends it.
        if (const std::size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
        // A piece holding only a newline, such as the one left after a 509-character piece, is
        // skipped. An empty line left by a NUL in the first column is not skipped, and it fails as
        // Syntax: ''.
        if (!line.empty() && (line[0] == '#' || line[0] == '\n')) return;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        std::unique_ptr<CrontabEntry> entry = parse_crontab_line(line, context_);
        if (!entry) throw Fatal{"Syntax: '" + line + "'\n", 1};
        // Pushing each entry on the front makes the load list run in reverse file order, and the
        // order of equal times after the sort depends on this.
        entry->link = load_list_;
        // The raw pointer stays valid after the move below, because storage goes on owning the
        // same object.
        load_list_ = entry.get();
        compute_next_run(*entry, clock_.now(), clock_);
        schedule_.storage.push_back(std::move(entry));
    }

    Schedule finish() {
        if (schedule_.storage.empty()) throw Fatal{"CRONTAB is empty\n", 1};
        try {
            // Reserving first means the pushes below cannot allocate, so running out of memory is
            // reported here, as a Fatal.
            schedule_.entries.reserve(schedule_.storage.size());
        } catch (const std::bad_alloc&) {
            throw Fatal{"Not enough memory for crontab\n", 1};
        }
        for (CrontabEntry* e = load_list_; e; e = e->link) schedule_.entries.push_back(e);
        // For three equal times, the reversed list C,B,A comes out as A,B,C: the quicksort swaps
        // the ends and leaves the middle in place.
        if (schedule_.entry_count() >= 2) sort_schedule(schedule_.entries, 0, schedule_.entry_count() - 1);
        return std::move(schedule_);
    }

private:
    const ParseContext& context_;
    const Clock& clock_;
    Schedule schedule_;
    CrontabEntry* load_list_ = nullptr;
};

}  // namespace

Schedule load_crontab_text(std::string_view text, const ParseContext& context, const Clock& clock) {
    Loader loader(context, clock);
    for (std::string& line : read_line_pieces(text)) loader.add(std::move(line));
    return loader.finish();
}

Schedule load_crontab(const CrontabRead& read, const ParseContext& context, const Clock& clock) {
    // Each line is loaded as soon as it has been read: only the entries stay in memory.
    Loader loader(context, clock);
    // pending holds text that has been read but not yet loaded. A piece without its newline waits
    // here until more text arrives or the input ends.
    std::string pending;
    char buffer[4096];
    bool at_end = false;
    while (!at_end) {
        const ssize_t got = read(buffer, sizeof buffer);
        // A read error is not the end of the table: the whole load fails, and nothing of it runs.
        if (got < 0) throw Fatal{std::string("Unable to read CRONTAB: ") + std::strerror(errno) + "\n", 1};
        at_end = got == 0;
        if (!at_end) pending.append(buffer, static_cast<std::size_t>(got));
        std::string_view rest = pending;
        // Worked: after a read of "0 12 * * * A\n0 13" the first piece is loaded and "0 13" stays
        // in pending. At the end (a read of 0) the remainder becomes the last piece, even without
        // a newline.
        for (std::size_t end; !rest.empty() && (end = line_piece_end(rest, at_end)) != std::string_view::npos;) {
            loader.add(std::string(rest.substr(0, end)));
            rest.remove_prefix(end);
        }
        // Exactly the consumed prefix is erased, keeping the unfinished tail for the next read.
        pending.erase(0, pending.size() - rest.size());
    }
    return loader.finish();
}

Schedule load_crontab(int fd, const ParseContext& context, const Clock& clock) {
    const dos::FdCloser closer(fd);
    dos::TextReader reader(fd);
    return load_crontab([&](char* buffer, std::size_t size) { return reader.read(buffer, size); }, context, clock);
}

void sort_schedule(std::vector<CrontabEntry*>& schedule, int lo, int hi) {
    // The pivot is the value of the middle element, so each scan stops at that element or earlier
    // and stays within lo..hi.
    const std::int64_t pivot = schedule[static_cast<std::size_t>((lo + hi) / 2)]->next_run;
    int i = lo;
    int j = hi;
    do {
        while (schedule[static_cast<std::size_t>(i)]->next_run < pivot) ++i;
        while (schedule[static_cast<std::size_t>(j)]->next_run > pivot) --j;
        // Elements equal to the pivot are swapped too, so equal times do not keep their order:
        // three equal times end reversed, and four end as 2,3,0,1.
        if (i <= j) {
            std::swap(schedule[static_cast<std::size_t>(i)], schedule[static_cast<std::size_t>(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    // After the loop j < i, so the two ranges do not overlap. Each range is sorted only when it
    // holds two or more entries.
    if (lo < j) sort_schedule(schedule, lo, j);
    if (i < hi) sort_schedule(schedule, i, hi);
}

}  // namespace sorvad
