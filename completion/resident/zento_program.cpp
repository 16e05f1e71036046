// The program's flow: read the words, find the resident copy, talk to it or go resident.
#include "zento_program.hpp"

#include "command_words.hpp"
#include "control_slots.hpp"
#include "dos_text.hpp"
#include "going_resident.hpp"
#include "messages.hpp"
#include "status_report.hpp"
#include "terminal_mode.hpp"

#include <string>
#include <unistd.h>

namespace zento {
namespace {

// Waits this long for a resident copy to answer; a copy that is stopped does not.
constexpr int ANSWER_MS = 1000;

void to_error(std::string_view text) {
    dos::TextWriter err(STDERR_FILENO);
    err.write(text);
}

void to_output(std::string_view text) {
    dos::TextWriter out(STDOUT_FILENO);
    out.write(text);
}

// Talks to the resident copy on `connection` (its signature already read).
int talk_to_resident(int connection, CommandLine& line) {
    ControlRecord& record = line.record;
    if (!line.words_given) {
        to_error(MSG_RESIDENT);
        record.request = REQUEST_QUERY;
    }
    std::uint16_t result = 0;
    const bool answered = exchange_record(connection, record, result, ANSWER_MS);
    ::close(connection);
    if (!answered) {
        to_error(std::string(MSG_PREFIX) + "the resident copy did not answer\n");
        return EXIT_NOT_DONE;
    }
    if (record.request == REQUEST_REMOVE) {
        to_error(result ? MSG_UNINSTALLED : MSG_UNABLE_TO_UNINSTALL);
        return result ? EXIT_DONE : EXIT_NOT_DONE;
    }
    if (line.words_given) to_error(MSG_MODIFIED);
    to_output(status_report(settings_in(record)));
    return EXIT_DONE;
}

// Connects to the resident copy of this process's controlling terminal; -1 when there is none.
// Creates nothing: without its terminal's directory (or where that is not private to this user)
// no copy can be resident.
int find_resident() {
    const dev_t terminal = controlling_terminal();
    if (terminal == 0) return -1;
    const uid_t uid = ::getuid();
    const ControlDirectory base = control_directory(uid);
    const std::string dir = terminal_directory(base.path, terminal);
    if (!private_directories_exist(base.root, dir, uid)) return -1;
    return search_slots(dir, uid, ANSWER_MS).connection;
}

}  // namespace

int run_zento(std::span<const std::string_view> words) {
    CommandLine line = read_command_words(words);
    switch (line.outcome) {
    case CommandOutcome::OK: break;
    case CommandOutcome::USAGE: to_error(usage_text()); return EXIT_BAD_WORDS;
    case CommandOutcome::BAD_MASK: to_error(MSG_BAD_MASK); return EXIT_BAD_WORDS;
    case CommandOutcome::BAD_SCAN: to_error(MSG_BAD_SCAN); return EXIT_BAD_WORDS;
    }

    const int connection = find_resident();
    if (connection >= 0) return talk_to_resident(connection, line);

    if (line.record.request == REQUEST_REMOVE) {
        to_error(MSG_NOT_INSTALLED);
        return EXIT_NOT_DONE;
    }
    if (!::isatty(STDIN_FILENO)) {
        to_error(std::string(MSG_PREFIX) + "standard input is not a terminal\n");
        return EXIT_NOT_DONE;
    }
    if (!wait_for_foreground(STDIN_FILENO)) {
        to_error(MSG_NOT_FOREGROUND);
        return EXIT_NOT_DONE;
    }
    to_error(MSG_GOING_RESIDENT);
    to_output(status_report(settings_in(line.record)));
    std::string error;
    const int status = go_resident(settings_in(line.record), STDIN_FILENO, error);
    if (status < 0) {
        to_error(std::string(MSG_PREFIX) + error + "\n");
        return EXIT_NOT_DONE;
    }
    return status;
}

}  // namespace zento
