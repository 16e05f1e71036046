// fyndex's entry on the host: the command tail and program name rebuilt from argv, then the
// builder run on them.
#pragma once

#include "build_arguments.hpp"
#include "environment.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fyndex::cmdline {

// How one argv word goes into the tail so that the splitter gives it back unchanged: as it is
// when it is not empty and holds no whitespace (so variables, '@' and wildcards act on it as
// on DOS); else in single quotes, or in double quotes when only they carry it; none when no
// quoting can (the word is then handed over as it stands).
std::optional<std::string> quote_for_tail(std::string_view word, const Environment& environment);

// The tail from the words after the program's own: joined with blanks, never cut.
CommandTail host_command_tail(std::span<const std::string> words, const Environment& environment);

// The program's path from the host (the executable, else argv[0], else "unknown"), with
// backslashes turned to '/' and A-Z lowered.
std::string host_program_name(const char* argv0);

// Runs the builder on the host's argv. On failure, prints the builder's message on standard
// error and returns BUILDER_FAILURE_STATUS; else fills `arguments` and returns 0.
int build_host_arguments(int argc, char** argv, std::vector<std::string>& arguments);

}  // namespace fyndex::cmdline
