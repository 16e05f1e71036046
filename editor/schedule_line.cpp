// The schedule file's line format, read and written.
#include "schedule_line.hpp"

#include "job_numbers.hpp"
#include "screen/text.hpp"

namespace tamvedit {

namespace {

constexpr int PADDED_LINE = 255;
constexpr const char* DAY_NAMES[WEEKDAYS] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
constexpr const char* DAY_KEYS[WEEKDAYS] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// Splits off the next blank-separated token from pos on; empty when only blanks remain.
std::string next_token(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ') ++pos;
    return std::string(line.substr(start, pos - start));
}

// Takes an "I" increment mark off an upper-case minute or hour token.
bool take_increment(std::string& token) {
    std::size_t at = token.find('I');
    if (at == std::string::npos) return false;
    token.resize(at);
    return true;
}

// A number in two characters. A wider one keeps its last two digits, written as that number
// would be ("00" of 100 as " 0"), so that the line reads back to the same field.
std::string two_characters(std::string_view token) {
    return format_number(number_of(format_number(number_of(token), 2)), 2);
}

// " *" for a token starting with "*", else its number in two characters.
std::string short_value(std::string_view token) {
    if (!token.empty() && token[0] == '*') return " *";
    return two_characters(token);
}

}  // namespace

std::vector<std::string> job_lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A CR left by text mode (one without its LF) ends a line as well: a file with CR line
        // ends keeps every line.
        std::size_t end = text.find_first_of("\r\n", pos);
        std::size_t piece_end = end == std::string_view::npos ? text.size() : end + 1;
        if (piece_end - pos > LINE_PIECE) piece_end = pos + LINE_PIECE;
        if (piece_end - pos > 5) lines.emplace_back(text.substr(pos, piece_end - pos));
        pos = piece_end;
    }
    return lines;
}

JobRecord parse_job_line(std::string_view raw) {
    std::size_t cut = 0;
    while (cut < raw.size() && static_cast<unsigned char>(raw[cut]) >= 32) ++cut;
    std::string line = pad_right(raw.substr(0, cut), PADDED_LINE);

    std::size_t pos = 0;
    std::string minute = upper_copy(next_token(line, pos));
    std::string hours = next_token(line, pos);
    std::string day = next_token(line, pos);
    std::string month = next_token(line, pos);
    std::string days = upper_copy(next_token(line, pos));
    std::string executable = next_token(line, pos);
    while (pos < line.size() && line[pos] == ' ') ++pos;
    std::string parameters = line.substr(pos);

    std::size_t dash = hours.find('-');
    std::string hour = upper_copy(hours.substr(0, dash));
    std::string hour_end = dash == std::string::npos ? hours : hours.substr(dash + 1);

    JobRecord job;
    job.executable = upper_copy(pad_right(executable, LONG_FIELD));
    job.parameters = pad_right(parameters, LONG_FIELD);
    job.minute_increment = take_increment(minute);
    job.minute = short_value(minute);
    job.hour_increment = take_increment(hour);
    job.hour = short_value(hour);
    job.hour_end = two_characters(hour_end);
    // A span cannot be incremented, and the writer's "i" after a short span would stand apart as
    // a token of its own and shift every later field on the next reading.
    if (hours_spanned_in_file(job)) job.hour_increment = false;
    job.day = short_value(day);
    job.month = short_value(month);
    for (int d = 0; d < WEEKDAYS; ++d)
        job.weekdays[static_cast<std::size_t>(d)] = days.find(DAY_KEYS[d]) != std::string::npos;
    return job;
}

bool hours_spanned_in_file(const JobRecord& job) {
    return !has_star(job.hour) && number_of(job.hour) != number_of(job.hour_end);
}

std::string format_job_line(const JobRecord& job) {
    std::string line = job.minute;
    line += job.minute_increment ? "i  " : "   ";
    if (hours_spanned_in_file(job)) {
        std::string end = trim_both(job.hour_end);
        std::string span = job.hour + "-" + end + (end.size() == 1 ? " " : "");
        line += pad_right(span, 5);
    } else {
        line += pad_left(job.hour, 5);
    }
    line += job.hour_increment ? "i  " : "   ";
    line += job.day + "  " + job.month + "  ";
    std::string days;
    int unset = 0;
    for (int d = 0; d < WEEKDAYS; ++d) {
        if (job.weekdays[static_cast<std::size_t>(d)])
            days += DAY_NAMES[d];
        else
            ++unset;
    }
    if (unset == WEEKDAYS)
        days = "No_Days_Chosen  ";
    else
        days += std::string(static_cast<std::size_t>(2 * unset + 2), ' ');
    line += days;
    line += trim_right(job.executable) + "  " + trim_right(job.parameters);
    return line;
}

}  // namespace tamvedit
