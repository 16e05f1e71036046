// TAMVIK.SCH on the host: finding it ignoring case, reading it into the job list and replacing it
// safely with the list's lines.
#pragma once

#include "job_list.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tamvedit {

inline constexpr const char* SCHEDULE_NAME = "TAMVIK.SCH";

// The name of the schedule file in dir: "TAMVIK.SCH" when it exists in that form, else the
// first entry (in byte order) whose name equals it ignoring case; none when there is no such.
// An entry that leads to a file is taken before a symbolic link that leads nowhere.
std::optional<std::string> find_schedule_file(const std::string& dir);

// True when path leads to a file: false for a missing one and for a symbolic link to nothing
// (which the save follows, creating the file it names).
bool schedule_file_present(const std::string& path);

// Appends a record for every job line of the text (text mode already applied) to an empty list
// and makes the first one head and current. Returns the number of jobs.
int load_schedule_text(std::string_view text, JobList& list);

// The whole file's text: every job's line followed by "\n", from head on.
std::string schedule_text(const JobList& list);

// Reads the file in text mode (CR LF as LF, Ctrl-Z ends it). False when it cannot be read.
bool read_schedule_file(const std::string& path, std::string& text);

// Writes the text in text mode to a temporary file beside path, flushes it to the disk and only
// then renames it over path, so that the old file stays whole until the new one is complete;
// the new file keeps the old one's mode, owner and group. A symbolic link at path is followed:
// its target is replaced, or created when it does not exist. A file that may not be written is refused, as opening it for writing
// would be. Where the replacement would lose something (other hard links to the file, an owner
// that cannot be kept) or the directory takes no new file, the file is written over in place.
// False on any failure; no temporary file is left behind.
bool replace_schedule_file(const std::string& path, std::string_view text);

}  // namespace tamvedit
