// Starts a program as a detached process of its own session, not waited for.
#pragma once

#include "pif_record.hpp"

#include <string>

namespace sorvad {

// Starts the record's program with /dev/null as standard input, the caller's standard output
// and error, no other descriptor, in its own session and start directory. The process is not
// a child of the caller (double fork), so nothing is waited for and no zombie stays behind.
// Returns false only when no process could be made; an exec that fails ends the new process
// alone. `environment_drop`, when not null, names a variable the program does not inherit.
bool spawn_detached(const ProgramRecord& record, const char* environment_drop);

// The path a program name runs from: names with '/' as they are, others looked up in PATH;
// empty for a name that PATH does not have (its start then fails like any program's that
// cannot run: the start directory is not searched).
std::string resolve_program(const std::string& program);

}  // namespace sorvad
