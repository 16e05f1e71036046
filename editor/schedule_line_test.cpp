// Reading and writing schedule lines: the documented examples byte for byte and malformed input.
#include "schedule_file.hpp"
#include "schedule_line.hpp"
#include "job_numbers.hpp"

#include <gtest/gtest.h>

#include <random>

namespace tamvedit {
namespace {

// Tests the schedule-line reader and writer, the splitting of file text into job lines, and
// loading a JobList from text. Table cases feed a line to parse_job_line and compare each
// JobRecord field against expectations. pad64 and days_of turn those expectations into the
// record's own form: texts padded with blanks to 64, and weekdays as a Y/N string. Other tests
// write jobs back with format_job_line and check exact column layout, stable rewriting and the
// longest line. Whole texts go through job_lines_of, load_schedule_text and schedule_text.
std::string pad64(std::string_view text) {
    std::string out(text);
    out.resize(64, ' ');
    return out;
}

// Letters follow the weekdays array order, which the cases treat as Su..Sa, so "MoTuWeThFr" gives
// "NYYYYYN".
std::string days_of(const JobRecord& job) {
    std::string out;
    for (bool d : job.weekdays) out += d ? 'Y' : 'N';
    return out;
}

// Number fields are expected as two-character texts such as " 2" or " *". Executable and
// parameters are given unpadded and are padded by pad64 only when compared.
struct LineCase {
    const char* name;
    std::string line;
    const char* minute;
    bool minute_inc;
    const char* hour;
    const char* hour_end;
    bool hour_inc;
    const char* day;
    const char* month;
    const char* days;  // Su..Sa as Y/N
    std::string executable;
    std::string parameters;
};

// The cases show several rules. Only the last two digits of a wide number are kept (123 gives
// "23"). The executable is upper-cased but the parameters are not. A token that is not a number
// reads as " 0". A tab cuts off the rest of the line. A '-' after a number starts the end hour, so
// "-1" as the hour gives hour " 0" and end " 1". An "i" on a true span is dropped.
const LineCase LOAD_CASES[] = {
    {"backup", "30       2    *   *  SuMoTuWeThFrSa  C:\\UTIL\\BACKUP.BAT  /Q", "30", false, " 2",
     " 2", false, " *", " *", "YYYYYYY", "C:\\UTIL\\BACKUP.BAT", "/Q"},
    {"poll", "15i   8-17    *   *  MoTuWeThFr      C:\\POLL.EXE  ", "15", true, " 8", "17", false,
     " *", " *", "NYYYYYN", "C:\\POLL.EXE", ""},
    {"x_com", " 0       6i   1   *  No_Days_Chosen  D:\\X.COM  A B", " 0", false, " 6", " 6",
     true, " 1", " *", "NNNNNNN", "D:\\X.COM", "A B"},
    {"new_file_job", " *       *    *   *  No_Days_Chosen    ", " *", false, " *", " 0", false,
     " *", " *", "NNNNNNN", "", ""},
    {"span_22_3", "0 22-3 * * Mo A:X.BAT", " 0", false, "22", " 3", false, " *", " *", "NYNNNNN",
     "A:X.BAT", ""},
    {"lower_days", "0 1 * * mowe a:x.bat params Kept", " 0", false, " 1", " 1", false, " *", " *",
     "NYNYNNN", "A:X.BAT", "params Kept"},
    {"star_i", "*i 3 * * Su A:X.BAT", " *", true, " 3", " 3", false, " *", " *", "YNNNNNN",
     "A:X.BAT", ""},
    {"long_number", "123 456 789 1012 Sa A:X.BAT", "23", false, "56", "56", false, "89", "12",
     "NNNNNNY", "A:X.BAT", ""},
    {"tab_cuts", "5 6 7 8\tMo A:X.BAT", " 5", false, " 6", " 6", false, " 7", " 8", "NNNNNNN", "",
     ""},
    {"missing_tokens", "      7", " 7", false, " 0", " 0", false, " 0", " 0", "NNNNNNN", "", ""},
    {"garbage_numbers", "ab cd ef gh ij kl", " 0", false, " 0", " 0", false, " 0", " 0",
     "NNNNNNN", "KL", ""},
    {"spanned_end_i", "0 8-17i * * Mo A:X.BAT", " 0", false, " 8", "17", false, " *", " *",
     "NYNNNNN", "A:X.BAT", ""},
    {"increment_on_span_dropped", "0 8i-7 * * Mo A:X.BAT", " 0", false, " 8", " 7", false, " *",
     " *", "NYNNNNN", "A:X.BAT", ""},
    {"increment_on_star_kept", "0 *i-7 * * Mo A:X.BAT", " 0", false, " *", " 7", true, " *", " *",
     "NYNNNNN", "A:X.BAT", ""},
    {"hour_star_end", "0 *-5 * * Mo A:X.BAT", " 0", false, " *", " 5", false, " *", " *",
     "NYNNNNN", "A:X.BAT", ""},
    {"end_star", "0 5-* 3 4 Mo A:X.BAT", " 0", false, " 5", " 0", false, " 3", " 4", "NYNNNNN",
     "A:X.BAT", ""},
    {"negative", "-5 -1 -2 -3 Mo A:X.BAT", "-5", false, " 0", " 1", false, "-2", "-3", "NYNNNNN",
     "A:X.BAT", ""},
    {"wide_numbers_read_back_alike", "100 2-105 300 4007 Mo A:X.BAT", " 0", false, " 2", " 5",
     false, " 0", " 7", "NYNNNNN", "A:X.BAT", ""},
    {"line_end_cut", "1 2 3 4 Tu A:X.BAT p\r\n", " 1", false, " 2", " 2", false, " 3", " 4",
     "NNYNNNN", "A:X.BAT", "p"},
    {"exe_70", "1 2 3 4 Tu " + std::string(70, 'e') + " q", " 1", false, " 2", " 2", false, " 3",
     " 4", "NNYNNNN", std::string(64, 'E'), "q"},
    {"params_over_64", "1 2 3 4 Tu A:X.BAT " + std::string(80, 'p'), " 1", false, " 2", " 2",
     false, " 3", " 4", "NNYNNNN", "A:X.BAT", std::string(64, 'p')},
};

TEST(TamveditScheduleLine, LoadsEachFieldOfALine) {
    for (const LineCase& c : LOAD_CASES) {
        SCOPED_TRACE(c.name);
        JobRecord job = parse_job_line(c.line);
        EXPECT_EQ(job.minute, c.minute);
        EXPECT_EQ(job.minute_increment, c.minute_inc);
        EXPECT_EQ(job.hour, c.hour);
        EXPECT_EQ(job.hour_end, c.hour_end);
        EXPECT_EQ(job.hour_increment, c.hour_inc);
        EXPECT_EQ(job.day, c.day);
        EXPECT_EQ(job.month, c.month);
        EXPECT_EQ(days_of(job), c.days);
        // The record holds both texts padded to 64 characters. An executable of 70 characters
        // therefore comes back as its first 64, upper-cased.
        EXPECT_EQ(job.executable, pad64(c.executable));
        EXPECT_EQ(job.parameters, pad64(c.parameters));
    }
}

// The four documented lines are already in the writer's fixed columns, so reading and rewriting
// one must reproduce every byte, trailing blanks included.
TEST(TamveditScheduleLine, DocumentedExamplesRoundTripByteForByte) {
    const char* lines[] = {
        "30       2    *   *  SuMoTuWeThFrSa  C:\\UTIL\\BACKUP.BAT  /Q",
        "15i   8-17    *   *  MoTuWeThFr      C:\\POLL.EXE  ",
        " 0       6i   1   *  No_Days_Chosen  D:\\X.COM  A B",
        " *       *    *   *  No_Days_Chosen    ",
    };
    for (const char* line : lines) EXPECT_EQ(format_job_line(parse_job_line(line)), line);
}

TEST(TamveditScheduleLine, WritesTheDefaultJobs) {
    JobRecord job;
    make_new_file_job(job);
    EXPECT_EQ(format_job_line(job), " *       *    *   *  No_Days_Chosen    ");
    // reset_job differs from the new-file job only in the minute, " 0" instead of " *".
    reset_job(job);
    EXPECT_EQ(format_job_line(job), " 0       *    *   *  No_Days_Chosen    ");
}

// A line as loaded and saved again. What is saved reads back to the same job and is saved the
// same the next time.
TEST(TamveditScheduleLine, LoadedAndSavedAgain) {
    // In a written span the start hour keeps its two characters and the end hour has no leading
    // blank. So "8-9" is one column narrower than "22-3" and "10-12", and the rest of the line
    // keeps its columns. A span from " *", or to the same hour, is written as a single hour.
    struct {
        const char* name;
        const char* line;
        const char* written;
    } cases[] = {
        {"span", "0 22-3 * * Mo A:X.BAT", " 0   22-3     *   *  Mo              A:X.BAT  "},
        {"short span, days in lower case", "0 8-9 * * mowe A:X.BAT",
         " 0    8-9     *   *  MoWe            A:X.BAT  "},
        {"span from every hour is no span", "0 *-5 * * Sa A:X.BAT", " 0       *    *   *  Sa              A:X.BAT  "},
        {"increments, blanks in the parameters", "5i 12i 31 12 SuSa A:X.BAT  a  b ",
         " 5i     12i  31  12  SuSa            A:X.BAT  a  b"},
        // Numbers wider than their two characters keep their last two digits, as a number
        // written like every other: 100 is 0, 4007 is 7.
        {"wide numbers", "100 2-105 300 4007 Mo A:X.BAT", " 0    2-5     0   7  Mo              A:X.BAT  "},
        {"wide minute", "123 7 * * Mo A:X.BAT", "23       7    *   *  Mo              A:X.BAT  "},
        {"out of range but two digits: kept", "75 99 45 13 Mo A:X.BAT",
         "75      99   45  13  Mo              A:X.BAT  "},
        // A span is never incremented (the form switches such an increment off): an "i" on a
        // span's hour is dropped, before the "-" or after the end hour.
        {"increment before a span", "0 10i-12 * * Mo A:X.BAT", " 0   10-12    *   *  Mo              A:X.BAT  "},
        {"increment before a short span", "0 8i-9 * * Mo A:X.BAT", " 0    8-9     *   *  Mo              A:X.BAT  "},
        {"increment after a span", "0 10-12i * * Mo A:X.BAT", " 0   10-12    *   *  Mo              A:X.BAT  "},
        {"increment on a span to the same hour", "0 10i-10 * * Mo A:X.BAT",
         " 0      10i   *   *  Mo              A:X.BAT  "},
        {"increment on every hour up to an end", "0 *i-7 * * Mo A:X.BAT",
         " 0       *i   *   *  Mo              A:X.BAT  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second check shows the written form is stable: reading it back and writing again
        // gives the same text.
        const std::string written = format_job_line(parse_job_line(c.line));
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(format_job_line(parse_job_line(written)), written);
    }
}

// The executable starts in column 37. 37 + 64 + 2 blanks + 64 parameters gives 167, the longest
// possible line.
TEST(TamveditScheduleLine, LongestLineHas167Characters) {
    JobRecord job;
    job.executable = std::string(64, 'E');
    job.parameters = std::string(64, 'p');
    job.weekdays[MONDAY] = true;
    std::string line = format_job_line(job);
    EXPECT_EQ(line.size(), 167u);
    JobRecord back = parse_job_line(line);
    EXPECT_EQ(back.executable, job.executable);
    EXPECT_EQ(back.parameters, job.parameters);
}

// Whatever a line holds, the line the editor writes for it reads back to the same job (over-long
// numbers already cut, so "00" may come back as " 0"), in the fixed columns and within the
// longest line's length.
TEST(TamveditScheduleLine, RandomLinesReadBackToTheSameJob) {
    const std::string alphabet = "0123456789*iI-+   SuMoTuWeThFrSa\t:.\\abcXYZ\x01\xe9";
    std::mt19937 random(20261212);
    auto same_number = [](const std::string& a, const std::string& b) {
        // Two number texts match when equal, or when neither is " *" and number_of gives the same
        // value, so "00" and " 0" count as one.
        return a == b || (a != " *" && b != " *" && number_of(a) == number_of(b));
    };
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        auto length = std::uniform_int_distribution<std::size_t>(0, 300)(random);
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        for (std::size_t k = 0; k < length; ++k) line += alphabet[pick(random)];
        JobRecord job = parse_job_line(line);
        std::string written = format_job_line(job);
        JobRecord back = parse_job_line(written);
        SCOPED_TRACE(line + " -> " + written);
        ASSERT_TRUE(same_number(back.minute, job.minute));
        ASSERT_TRUE(same_number(back.hour, job.hour));
        // When the hour is " *" no span is written (as "*-5" shows), so the end hour cannot come
        // back and is not compared.
        if (job.hour != " *") {
            ASSERT_TRUE(same_number(back.hour_end, job.hour_end));
        }
        ASSERT_TRUE(same_number(back.day, job.day));
        ASSERT_TRUE(same_number(back.month, job.month));
        ASSERT_EQ(back.minute_increment, job.minute_increment);
        ASSERT_EQ(back.hour_increment, job.hour_increment);
        ASSERT_EQ(back.weekdays, job.weekdays);
        ASSERT_EQ(back.executable, job.executable);
        ASSERT_EQ(back.parameters, job.parameters);
        // 39 is the shortest line: 37 columns, then 2 blanks, with an empty executable and
        // parameters. Columns 3-4, 11-12 and 35-36 are always blank separators.
        ASSERT_GE(written.size(), 39u);
        ASSERT_LE(written.size(), 167u);
        ASSERT_EQ(written.substr(3, 2), "  ");
        ASSERT_EQ(written.substr(11, 2), "  ");
        ASSERT_EQ(written.substr(35, 2), "  ");
    }
}

// Worked cases: "1234\n" is five characters with its end and is dropped, while "12345\n" is six
// and kept. 300 'a's make a 254-character piece without an end, then 46 'a's with "\n". 256 'b's
// leave "bb\n", three characters, which is dropped. A lone "\r" ends a line just as "\n" does.
TEST(TamveditScheduleLine, SplitsTextIntoJobLines) {
    struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"blank_and_short_only", "\n\n    \n1234\n\r\n", {}},
        {"line_end_counts_in_length", "12345\n     \n", {"12345\n", "     \n"}},
        {"last_line_without_end", "a\n123456", {"123456"}},
        {"blank_between", "1 2 3 4 Mo A:X.BAT\n\n5 6 7 8 Tu B:Y.BAT\n",
         {"1 2 3 4 Mo A:X.BAT\n", "5 6 7 8 Tu B:Y.BAT\n"}},
        {"over_long_line_in_pieces", std::string(300, 'a') + "\n",
         {std::string(254, 'a'), std::string(46, 'a') + "\n"}},
        {"over_long_tail_short", std::string(256, 'b') + "\n", {std::string(254, 'b')}},
        {"cr_line_ends", "1 2 3 4 Mo A:X.BAT\r5 6 7 8 Tu B:Y.BAT\r\r9\r",
         {"1 2 3 4 Mo A:X.BAT\r", "5 6 7 8 Tu B:Y.BAT\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(job_lines_of(c.text), c.lines);
    }
}

TEST(TamveditScheduleLine, LoadedListRoundTripsThroughText) {
    std::string text =
        "30       2    *   *  SuMoTuWeThFrSa  C:\\UTIL\\BACKUP.BAT  /Q\n"
        "\n"
        "15i   8-17    *   *  MoTuWeThFr      C:\\POLL.EXE  \n"
        " 0       6i   1   *  No_Days_Chosen  D:\\X.COM  A B\n";
    JobList list;
    // Three jobs: the blank second line yields no job.
    ASSERT_EQ(load_schedule_text(text, list), 3);
    EXPECT_EQ(list.current, list.head);
    // The third job's prev is the second, so the list is linked both ways.
    EXPECT_EQ(list.head->next->next->prev, list.head->next);
    std::string written = schedule_text(list);
    JobList again;
    ASSERT_EQ(load_schedule_text(written, again), 3);
    EXPECT_EQ(schedule_text(again), written);
    // The first line has 59 characters, so cutting out index 59 removes one of the two newlines.
    // That leaves the text without its blank line, which is exactly what gets written back.
    EXPECT_EQ(written, text.substr(0, 59) + text.substr(60));
}

// With no job lines, head and current stay null and the written text is empty.
TEST(TamveditScheduleLine, EmptyOrShortLinesOnlyLoadNoJob) {
    JobList list;
    EXPECT_EQ(load_schedule_text("\n\n  \n", list), 0);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.current, nullptr);
    EXPECT_EQ(schedule_text(list), "");
}

}  // namespace
}  // namespace tamvedit
