// The schedule: crontab entries loaded once, kept sorted by next run, earliest first.
#pragma once

#include "clock.hpp"
#include "crontab_entry.hpp"
#include "crontab_parser.hpp"

#include <functional>
#include <memory>
#include <sys/types.h>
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

// Where the first piece of text ends as a 510-byte line buffer reads it: after its newline
// when the newline is among the first 509 characters, else after 509 characters. Without
// either, the rest is the piece at the end of the input, and npos (more is needed) before.
std::size_t line_piece_end(std::string_view text, bool at_end);

// Splits text as a 510-byte line buffer reads it: pieces of at most 509 characters, each
// ending after its newline when the newline fits.
std::vector<std::string> read_line_pieces(std::string_view text);

// Builds the schedule from the crontab text: skips comments and empty lines, parses, computes
// each next run at once, sorts. A NUL byte ends a line's text. Throws Fatal for every failure.
Schedule load_crontab_text(std::string_view text, const ParseContext& context, const Clock& clock);

// Delivers up to `size` bytes of the crontab's text: the count, 0 at its end, -1 on a read
// error (errno set).
using CrontabRead = std::function<ssize_t(char* buffer, std::size_t size)>;

// Loads each line as it is read (a NUL byte ends a line's text). A read error ends the load
// with Fatal "Unable to read CRONTAB: <reason>".
Schedule load_crontab(const CrontabRead& read, const ParseContext& context, const Clock& clock);

// Reads the open crontab in text mode through load_crontab, and closes it.
Schedule load_crontab(int fd, const ParseContext& context, const Clock& clock);

// Quicksort of schedule[lo..hi] on next_run.
void sort_schedule(std::vector<CrontabEntry*>& schedule, int lo, int hi);

}  // namespace sorvad
