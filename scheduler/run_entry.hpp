// Starting the programs of a due entry, each start logged; a failure ends the rest of a chain.
#pragma once

#include "crontab_entry.hpp"
#include "services.hpp"
#include "sorvad_state.hpp"

namespace sorvad {

// 0 when the file's first 416 bytes were read and the multitasker started the program; -1 when
// the file cannot be opened, holds fewer bytes or its program cannot be started (the error
// number is kept in state.start_errno).
int start_program(const ProgramNode& node, SorvadState& state, Multitasker& multitasker);

// Logs the job, starts its programs in list order and logs what fails.
void run_entry(const CrontabEntry& entry, SorvadState& state, const Services& services);

}  // namespace sorvad
