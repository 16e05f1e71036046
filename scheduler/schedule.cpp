// Loading the crontab into the schedule, and keeping the schedule sorted.
#include "schedule.hpp"

#include "dos_text.hpp"
#include "fatal.hpp"
#include "next_run.hpp"

#include <new>
#include <unistd.h>
#include <utility>

namespace sorvad {

std::vector<std::string> read_line_pieces(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t newline = text.find('\n', pos);
        std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        if (end - pos > LINE_PIECE) end = pos + LINE_PIECE;
        pieces.emplace_back(text.substr(pos, end - pos));
        pos = end;
    }
    return pieces;
}

Schedule load_crontab_text(std::string_view text, const ParseContext& context, const Clock& clock) {
    Schedule schedule;
    CrontabEntry* load_list = nullptr;
    for (std::string& line : read_line_pieces(text)) {
        if (line[0] == '#' || line[0] == '\n') continue;
        if (line.back() == '\n') line.pop_back();
        std::unique_ptr<CrontabEntry> entry = parse_crontab_line(line, context);
        if (!entry) throw Fatal{"Syntax: '" + line + "'\n", 1};
        entry->link = load_list;
        load_list = entry.get();
        compute_next_run(*entry, clock.now());
        schedule.storage.push_back(std::move(entry));
    }
    if (schedule.storage.empty()) throw Fatal{"CRONTAB is empty\n", 1};
    try {
        schedule.entries.reserve(schedule.storage.size());
    } catch (const std::bad_alloc&) {
        throw Fatal{"Not enough memory for crontab\n", 1};
    }
    for (CrontabEntry* e = load_list; e; e = e->link) schedule.entries.push_back(e);
    if (schedule.entry_count() >= 2) sort_schedule(schedule.entries, 0, schedule.entry_count() - 1);
    return schedule;
}

Schedule load_crontab(int fd, const ParseContext& context, const Clock& clock) {
    std::string text;
    dos::TextReader reader(fd);
    char buffer[4096];
    ssize_t got;
    while ((got = reader.read(buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return load_crontab_text(text, context, clock);
}

void sort_schedule(std::vector<CrontabEntry*>& schedule, int lo, int hi) {
    const std::int64_t pivot = schedule[static_cast<std::size_t>((lo + hi) / 2)]->next_run;
    int i = lo;
    int j = hi;
    do {
        while (schedule[static_cast<std::size_t>(i)]->next_run < pivot) ++i;
        while (schedule[static_cast<std::size_t>(j)]->next_run > pivot) --j;
        if (i <= j) {
            std::swap(schedule[static_cast<std::size_t>(i)], schedule[static_cast<std::size_t>(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j) sort_schedule(schedule, lo, j);
    if (i < hi) sort_schedule(schedule, i, hi);
}

}  // namespace sorvad
