// fyndex's entry on the host: the command tail and program name rebuilt from argv, then the
// builder run on them.
#pragma once

#include "build_arguments.hpp"
#include "dir_listing.hpp"
#include "environment.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fyndex::cmdline {

// The text that carries one argv word into the tail, for a word the host leaves to the
// builder. A word that is not empty and holds no whitespace goes in as it is (so variables,
// '@', quotes and wildcards act on it as on DOS), unless the splitter could not give it back
// whole (a quote it opens is not closed within the word). Any other word goes in single
// quotes, or in double quotes when only they carry it unchanged. None when the word must be
// handed over as it stands.
std::optional<std::string> quote_for_tail(std::string_view word, const Environment& environment);

// The tail from the words after the program's own, never cut. Words the shell has settled are
// not processed again: a word that names an existing file (`files.exists`) is handed over as
// it stands, and an '@' word holding whitespace names its response file as it stands. Other
// words go into the text for the splitter (quote_for_tail), joined with blanks.
CommandTail host_command_tail(std::span<const std::string> words, const Environment& environment,
                              DirectorySource& files);

// The program's path from the host (the executable, else argv[0], else "unknown"), with
// backslashes turned to '/' and A-Z lowered.
std::string host_program_name(const char* argv0);

// Runs the builder on the host's argv. On failure, prints the builder's message on standard
// error and returns BUILDER_FAILURE_STATUS; else fills `arguments` and returns 0.
int build_host_arguments(int argc, char** argv, std::vector<std::string>& arguments);

}  // namespace fyndex::cmdline
