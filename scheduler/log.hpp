// Log records: their texts, and write_log with the lock-failure fallback.
#pragma once

#include "clock.hpp"
#include "console.hpp"
#include "sorvad_state.hpp"

#include <string>
#include <string_view>

namespace sorvad {

enum LogKind { LOG_STARTED, LOG_JOB, LOG_PROGRAM, LOG_FAILED };

// The record text, lines ended by '\n' (written as CR LF). `date` is the date text without
// its newline; `command_text` is the running entry's (unused for LOG_STARTED).
std::string format_log_record(LogKind kind, const SorvadState& state, std::string_view command_text,
                              std::string_view date);

// Appends one record when logging is on. A lock failure is reported on standard error and
// switches logging and verbose mode off for the rest of the run.
void write_log(LogKind kind, SorvadState& state, std::string_view command_text, const Clock& clock,
               Console& console);

}  // namespace sorvad
