// The schedule: crontab entries loaded once, kept sorted by next run, earliest first.
#pragma once

#include "clock.hpp"
#include "crontab_entry.hpp"
#include "crontab_parser.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sorvad {

// One read takes at most this many characters of a line; a longer line comes in pieces.
inline constexpr std::size_t LINE_PIECE = 509;

struct Schedule {
    std::vector<std::unique_ptr<CrontabEntry>> storage;  // owns the entries until the end
    std::vector<CrontabEntry*> entries;                   // element 0 is the head
    int entry_count() const { return static_cast<int>(entries.size()); }
};

// Splits text as a 510-byte line buffer reads it: pieces of at most 509 characters, each
// ending after its newline when the newline fits.
std::vector<std::string> read_line_pieces(std::string_view text);

// Builds the schedule from the crontab text: skips comments and empty lines, parses, computes
// each next run at once, sorts. Throws Fatal for every failure.
Schedule load_crontab_text(std::string_view text, const ParseContext& context, const Clock& clock);

// Reads the open crontab in text mode, closes it and loads it.
Schedule load_crontab(int fd, const ParseContext& context, const Clock& clock);

// Quicksort of schedule[lo..hi] on next_run.
void sort_schedule(std::vector<CrontabEntry*>& schedule, int lo, int hi);

}  // namespace sorvad
