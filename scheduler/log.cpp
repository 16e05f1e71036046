// Formats and appends log records; a record goes out in one write.
#include "log.hpp"

#include "date_text.hpp"
#include "dos_text.hpp"
#include "log_file.hpp"

namespace sorvad {

namespace {

// Wraps the text in single quotes with no escaping, so a quote inside a command shows as is; for
// example WP;TX becomes 'WP;TX'.
std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The error number is added only when the start result is -1: rc -1 with errno 2 gives ", rc = -1,
// errno = 2", while rc 3 gives just ", rc = 3".
std::string failure_tail(const SorvadState& state) {
    std::string tail = ", rc = " + std::to_string(state.start_result);
    if (state.start_result == -1) tail += ", errno = " + std::to_string(state.start_errno);
    return tail;
}

}  // namespace

std::string format_log_record(LogKind kind, const SorvadState& state, std::string_view command_text,
                              std::string_view date) {
    std::string date_part(date);
    switch (kind) {
        case LOG_STARTED:
            return "!cron started at " + date_part + "\n";
        case LOG_JOB:
            return "> " + quoted(command_text) + " " + date_part + "\n";
        case LOG_PROGRAM:
            return ">> " + quoted(state.current_program ? *state.current_program : "") + " " + date_part + "\n";
        case LOG_FAILED: {
            std::string text;
            // With a program current, a failure writes two lines: the program's "<<" line first,
            // then the entry's "<" line, both with the same tail.
            if (state.current_program)
                text += "<< " + quoted(*state.current_program) + " *** FAILED *** " + date_part +
                        failure_tail(state) + "\n";
            text += "< " + quoted(command_text) + " *** FAILED *** " + date_part + failure_tail(state) + "\n";
            return text;
        }
    }
    // Reached only for a value outside the enum, which gives an empty record.
    return {};
}

void write_log(LogKind kind, SorvadState& state, std::string_view command_text, const Clock& clock,
               Console& console) {
    std::string date = date_text(clock.now(), clock);
    if (state.log_path.empty()) return;
    // Drops the date text's last character, its newline, so the date can sit inside a line; the
    // full text with its newline is kept for the console messages.
    std::string_view bare_date(date.data(), date.size() - 1);
    std::string record = dos::to_dos_text(format_log_record(kind, state, command_text, bare_date));
    // Any lock mode other than LOCK_NONE asks for the byte lock.
    switch (append_log_record(state.log_path, record, state.lock_mode != LOCK_NONE)) {
        case LogWrite::ok:
            return;
        case LogWrite::lock_failed:
            // With verbose on, a newline goes out before the report. Clearing log_path makes every
            // later call return at the empty-path check, so logging stays off for the rest of the
            // run.
            if (state.verbose != 0) console.err("\n");
            state.verbose = 0;
            console.err("Lock failure on logfile @ " + date);
            console.err("Verbose mode and logfile disabled\n");
            state.log_path.clear();
            return;
        case LogWrite::open_failed:
            // Logging stays on: the next record tries again (a full disk may have room by then).
            console.err("Cannot write logfile @ " + date);
            return;
    }
}

}  // namespace sorvad
