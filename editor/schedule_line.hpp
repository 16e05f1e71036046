// One line of TAMVIK.SCH: reading a job from it and writing a job as it.
#pragma once

#include "job_list.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tamvedit {

// Longest piece the reader takes at once; a longer line counts as several pieces.
inline constexpr std::size_t LINE_PIECE = 254;

// The job lines of a file's text (already in text mode, lines ending in "\n" or a lone "\r"):
// the text cut into pieces of at most LINE_PIECE characters that end at a line end, keeping
// those longer than five characters with their line end counted.
std::vector<std::string> job_lines_of(std::string_view text);

// Reads one job line. Never fails: missing or malformed tokens give " 0" or empty texts.
JobRecord parse_job_line(std::string_view line);

// The line that stands for a job in the file, without its line end.
std::string format_job_line(const JobRecord& job);

// True when the file writer shows the job's hours as a span from hour to hour_end.
bool hours_spanned_in_file(const JobRecord& job);

}  // namespace tamvedit
