// Starts a program as a detached process of its own session, not waited for.
#pragma once

#include "pif_record.hpp"

#include <string>

namespace sorvad {

// Starts the record's program with /dev/null as standard input, the caller's standard output
// and error, no other descriptor, in its own session and start directory, with the caller's
// environment. The process is not a child of the caller (double fork), so nothing is waited
// for and no zombie stays behind. Returns 0 once the program runs, or the error number of
// what failed: the process, the start directory or the exec (passed back over a close-on-exec
// pipe). An executable file that is neither a binary nor a "#!" script runs through /bin/sh.
int spawn_detached(const ProgramRecord& record);

// The path a program name runs from: names with '/' as they are, others looked up in PATH;
// empty for a name that PATH does not have (its start then fails like any program's that
// cannot run: the start directory is not searched).
std::string resolve_program(const std::string& program);

}  // namespace sorvad
