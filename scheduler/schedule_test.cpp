// Loading the crontab into the schedule and the quicksort with equal times.
#include "schedule.hpp"

#include "date_text.hpp"
#include "fatal.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

namespace sorvad {
namespace {

using testing::ScopedTimeZone;
using testing::utc;
using testing::HOST_ZONE;
using testing::FixedClock;

ParseContext every_file() { return ParseContext{"/pif/", [](const std::string&) { return true; }}; }

std::vector<std::string> commands_of(const Schedule& schedule) {
    std::vector<std::string> commands;
    for (const CrontabEntry* e : schedule.entries) commands.push_back(e->command_text);
    return commands;
}

std::string fatal_message(const std::string& text) {
    FixedClock clock(utc(1992, 1, 16, 9, 30));
    try {
        load_crontab_text(text, every_file(), clock);
    } catch (const Fatal& fatal) {
        EXPECT_EQ(fatal.status, 1);
        return fatal.message;
    }
    return "(loaded)";
}

TEST(SorvadSchedule, LoadsSortsAndSkipsComments) {
    ScopedTimeZone zone(std::string("UTC0"));
    FixedClock clock(utc(1992, 1, 16, 9, 30));
    Schedule schedule = load_crontab_text(
        "# comment\n\n0 12 * * * NOON\n 0 10 * * * TEN\n0 11 * * * ELEVEN\n#0 9 * * * NOT\n5 9 * * * LAST",
        every_file(), clock);
    EXPECT_EQ(commands_of(schedule), (std::vector<std::string>{"TEN", "ELEVEN", "NOON", "LAST"}));
    EXPECT_EQ(date_text(schedule.entries[0]->next_run, HOST_ZONE), "Thu Jan 16 10:00:00 1992\n");
    EXPECT_EQ(date_text(schedule.entries[3]->next_run, HOST_ZONE), "Fri Jan 17 09:05:00 1992\n");
}

TEST(SorvadSchedule, EqualTimesRunInFileOrderForThree) {
    // The load list puts the last line first; the quicksort then swaps the ends.
    ScopedTimeZone zone(std::string("UTC0"));
    FixedClock clock(utc(1992, 1, 16, 9, 30));
    Schedule schedule = load_crontab_text("0 12 * * * A\n0 12 * * * B\n0 12 * * * C\n", every_file(), clock);
    EXPECT_EQ(commands_of(schedule), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(SorvadSchedule, QuicksortTable) {
    struct Case {
        std::vector<std::int64_t> times;
        std::vector<int> order;  // original indexes after the sort
    };
    const std::vector<Case> cases = {
        {{5, 5, 5}, {2, 1, 0}},
        {{5, 5, 5, 5}, {2, 3, 0, 1}},
        {{7, 5, 5, 1}, {3, 2, 1, 0}},
        {{1, 2, 3}, {0, 1, 2}},
        {{3, 1, 2, 1, 3}, {1, 3, 2, 4, 0}},
    };
    for (const Case& c : cases) {
        std::vector<CrontabEntry> entries(c.times.size());
        std::vector<CrontabEntry*> schedule;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].next_run = c.times[i];
            entries[i].command_text = std::to_string(i);
            schedule.push_back(&entries[i]);
        }
        sort_schedule(schedule, 0, static_cast<int>(schedule.size()) - 1);
        std::vector<int> order;
        for (CrontabEntry* e : schedule) order.push_back(std::stoi(e->command_text));
        EXPECT_EQ(order, c.order) << "case with " << c.times.size() << " entries";
        for (std::size_t i = 1; i < schedule.size(); ++i) EXPECT_LE(schedule[i - 1]->next_run, schedule[i]->next_run);
    }
}

TEST(SorvadSchedule, LoadFailures) {
    ScopedTimeZone zone(std::string("UTC0"));
    EXPECT_EQ(fatal_message("# only\n\n#comments\n"), "CRONTAB is empty\n");
    EXPECT_EQ(fatal_message(""), "CRONTAB is empty\n");
    EXPECT_EQ(fatal_message("0 12 * * * A\n 0 12 * *\n"), "Syntax: ' 0 12 * *'\n");
    // An impossible date ends loading before a later syntax error is seen.
    EXPECT_EQ(fatal_message("0 0 30 2 * FEB\nbad line\n"), "'FEB' : illegal date\n");
    // A comment must begin in the first column.
    EXPECT_EQ(fatal_message(" # not a comment\n"), "Syntax: ' # not a comment'\n");
    // A NUL byte ends a line's text: what follows it is neither parsed nor reported.
    EXPECT_EQ(fatal_message(std::string("bad\0 0 12 * * * A\n", 18)), "Syntax: 'bad'\n");
    EXPECT_EQ(fatal_message(std::string("\0x\n", 3)), "Syntax: ''\n");
}

// A read that fails, at once or after good lines (whole or cut short), fails the whole load:
// no entry read before the error is kept or run.
TEST(SorvadSchedule, ReadErrorFailsTheLoad) {
    ScopedTimeZone zone(std::string("UTC0"));
    FixedClock clock(utc(1992, 1, 16, 9, 30));
    for (const std::vector<std::string>& before : std::vector<std::vector<std::string>>{
             {}, {"0 12 * * * A\n", "0 13 * * * B\n"}, {"0 12 * * * A\n0 13 * *"}}) {
        std::size_t reads = 0;
        CrontabRead failing = [&](char* buffer, std::size_t size) -> ssize_t {
            if (reads == before.size()) {
                errno = EIO;
                return -1;
            }
            const std::string& piece = before[reads++];
            EXPECT_LE(piece.size(), size);
            piece.copy(buffer, piece.size());
            return static_cast<ssize_t>(piece.size());
        };
        try {
            load_crontab(failing, every_file(), clock);
            ADD_FAILURE() << "loaded after " << before.size() << " good reads";
        } catch (const Fatal& fatal) {
            EXPECT_EQ(fatal.message, "Unable to read CRONTAB: Input/output error\n") << before.size();
            EXPECT_EQ(fatal.status, 1);
        }
    }
}

TEST(SorvadSchedule, LongLinesComeInPiecesOf509) {
    std::string long_line(600, 'x');
    auto pieces = read_line_pieces("ab\n" + long_line + "\ncd");
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0], "ab\n");
    EXPECT_EQ(pieces[1], std::string(509, 'x'));
    EXPECT_EQ(pieces[2], std::string(91, 'x') + "\n");
    EXPECT_EQ(pieces[3], "cd");
    // A line of exactly 509 characters leaves its newline as an empty line, which is skipped.
    std::string exact = "0 12 * * * " + std::string(509 - 11, 'W');
    auto exact_pieces = read_line_pieces(exact + "\n");
    ASSERT_EQ(exact_pieces.size(), 2u);
    EXPECT_EQ(exact_pieces[1], "\n");
    ScopedTimeZone zone(std::string("UTC0"));
    FixedClock clock(utc(1992, 1, 16, 9, 30));
    EXPECT_EQ(load_crontab_text(exact + "\n", every_file(), clock).entry_count(), 1);
}

// A file is loaded line by line as it is read, into the entries its whole text gives, also
// where a line or its newline straddles a read.
TEST(SorvadSchedule, FileLoadsAsItsWholeTextDoes) {
    ScopedTimeZone zone(std::string("UTC0"));
    testing::TempDir dir;
    FixedClock clock(utc(1992, 1, 16, 9, 30));
    std::string text;
    for (int i = 0; text.size() < 20000; ++i)
        text += "0 12 * * * J" + std::to_string(i) + std::string(static_cast<std::size_t>(i * 37 % 490), 'p') + "\n";
    const std::string path = dir.write("CRONTAB", text);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(commands_of(load_crontab(fd, every_file(), clock)),
              commands_of(load_crontab_text(text, every_file(), clock)));
}

TEST(SorvadSchedule, LoadsFromFileInTextMode) {
    ScopedTimeZone zone(std::string("UTC0"));
    testing::TempDir dir;
    std::string path = dir.write("CRONTAB", "0 12 * * * A\r\n0 11 * * * B\r\n\x1A" "garbage after Ctrl-Z\r\n");
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FixedClock clock(utc(1992, 1, 16, 9, 30));
    Schedule schedule = load_crontab(fd, every_file(), clock);
    EXPECT_EQ(commands_of(schedule), (std::vector<std::string>{"B", "A"}));
}

}  // namespace
}  // namespace sorvad
