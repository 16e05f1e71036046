// run_entry and start_program on real program information files, with a fake multitasker.
#include "run_entry.hpp"

#include "crontab_parser.hpp"
#include "fakes_test.hpp"
#include "host_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace sorvad {
namespace {

using namespace sorvad::testing;

// Each log line ends in "\r\n", so counting '\n' gives the number of lines in the text read back
// from cron.log.
long line_count(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// Each test runs in UTC with a fake clock at Thursday 16 January 1992, 12:00, so every logged date
// is "Thu Jan 16 12:00:00 1992". The fake multitasker records the name of each program it starts.
class SorvadRunEntry : public ::testing::Test {
protected:
    std::unique_ptr<CrontabEntry> load(const std::string& line) {
        // The information files are written before parsing because the parse context uses
        // file_exists to check that each named program's file is there. The returned directory is
        // the prefix of every path in the log.
        state_.pif_directory = write_pif_files(dir_, {"WP", "TX", "CC"});
        state_.log_path = dir_.file("cron.log");
        return parse_crontab_line(line, ParseContext{state_.pif_directory, file_exists});
    }
    std::string log() const { return read_file(dir_.file("cron.log")); }

    ScopedTimeZone zone_{std::string("UTC0")};
    TempDir dir_;
    FakeClock clock_{utc(1992, 1, 16, 12, 0)};
    FakeMultitasker multitasker_{clock_};
    RecordingConsole console_;
    Services services_{console_, clock_, multitasker_};
    SorvadState state_;
};

TEST_F(SorvadRunEntry, ChainWhoseSecondFileHasGone) {
    auto entry = load("0 12 * * * WP;TX;CC");
    ASSERT_TRUE(entry);
    // Removing TX's file after parsing lets the entry load but makes its open fail with ENOENT
    // (2), which is the errno shown in the log.
    std::filesystem::remove(dir_.file("TX-pif.dvp"));
    run_entry(*entry, state_, services_);
    const std::string date = "Thu Jan 16 12:00:00 1992";
    const std::string dir = state_.pif_directory;
    // Each program of a chain gets its own ">>" line before its start. The failure adds a "<<"
    // line for that program and a "<" line for the job, and CC gets no line at all.
    EXPECT_EQ(log(), "> 'WP;TX;CC' " + date + "\r\n" +
                         ">> '" + dir + "WP-pif.dvp' " + date + "\r\n" +
                         ">> '" + dir + "TX-pif.dvp' " + date + "\r\n" +
                         "<< '" + dir + "TX-pif.dvp' *** FAILED *** " + date + ", rc = -1, errno = 2\r\n" +
                         "< 'WP;TX;CC' *** FAILED *** " + date + ", rc = -1, errno = 2\r\n");
    // WP had already started when TX failed, and the failure ends the chain before CC.
    EXPECT_EQ(multitasker_.started, std::vector<std::string>{"WP"});
}

TEST_F(SorvadRunEntry, ShortFileFailsAndLongFileStartsWithItsFirst416Bytes) {
    auto entry = load("0 12 * * * WP");
    ASSERT_TRUE(entry);
    std::string record = read_file(dir_.file("WP-pif.dvp"));
    // 415 bytes is one short of the 416 that start_program reads, so the read comes up short.
    dir_.write("WP-pif.dvp", record.substr(0, 415));
    run_entry(*entry, state_, services_);
    std::string date = "Thu Jan 16 12:00:00 1992";
    // Only this prefix is compared, because the test does not pin the errno number after a short
    // read.
    std::string expected = "> 'WP' " + date + "\r\n< 'WP' *** FAILED *** " + date + ", rc = -1, errno = ";
    EXPECT_EQ(log().substr(0, expected.size()), expected);
    // A single program's entry has no ">>" line, so a failure logs just the job line and its
    // failure line.
    EXPECT_EQ(line_count(log()), 2);
    EXPECT_TRUE(multitasker_.started.empty());

    // Read afresh at every run: the file mended with trailing bytes now starts.
    dir_.write("WP-pif.dvp", record + "trailing bytes are ignored");
    // Removing the log leaves only this run's lines to compare.
    std::filesystem::remove(dir_.file("cron.log"));
    run_entry(*entry, state_, services_);
    EXPECT_EQ(log(), "> 'WP' " + date + "\r\n");
    EXPECT_EQ(multitasker_.started, std::vector<std::string>{"WP"});
    EXPECT_EQ(state_.start_result, 0);
}

// A FIFO in place of an information file fails the start at once (nobody writes to it); the
// scheduler is not held up waiting for a writer.
TEST_F(SorvadRunEntry, FifoInPlaceOfTheFileFailsAtOnce) {
    auto entry = load("0 12 * * * WP;TX");
    ASSERT_TRUE(entry);
    std::filesystem::remove(dir_.file("WP-pif.dvp"));
    // The named pipe has no writer. start_program opens it without blocking and its first read
    // finds no data, so fewer than 416 bytes arrive.
    ASSERT_EQ(mkfifo(dir_.file("WP-pif.dvp").c_str(), 0600), 0);
    run_entry(*entry, state_, services_);
    EXPECT_TRUE(multitasker_.started.empty());
    EXPECT_EQ(line_count(log()), 4);  // > , >> WP, << WP failed, < failed
    EXPECT_NE(log().find("<< '" + state_.pif_directory + "WP-pif.dvp' *** FAILED *** "), std::string::npos) << log();
}

TEST_F(SorvadRunEntry, WholeChainStartsInOrder) {
    auto entry = load("0 12 * * * WP;TX;CC");
    run_entry(*entry, state_, services_);
    EXPECT_EQ(multitasker_.started, (std::vector<std::string>{"WP", "TX", "CC"}));
    // One ">" line for the job and one ">>" line per program, with no failure lines.
    EXPECT_EQ(line_count(log()), 4);
}

// Programs that cannot be started are logged as failures with the error of their start, on
// the host's real multitasker: the chain stops there, and a single program's entry fails alone.
TEST_F(SorvadRunEntry, ProgramThatCannotStartIsLoggedAsFailed) {
    // Each information file pairs a name with the program record that is encoded into it.
    struct Pif {
        const char* name;
        ProgramRecord record;
    };
    const std::string marker = dir_.file("cc-ran");
    // WP runs /bin/true, while TX names a program that does not exist, so the chain fails at TX
    // with ENOENT (2). CC would create the marker with /bin/touch, which shows whether it ran. DIR
    // names a directory as its program.
    for (const Pif& pif : std::vector<Pif>{{"WP", {"/bin/true", {}, ""}},
                                           {"TX", {dir_.file("no-such-program"), {}, ""}},
                                           {"CC", {"/bin/touch", {marker}, ""}},
                                           {"DIR", {dir_.path(), {}, ""}}}) {
        std::string error;
        auto bytes = encode_program_record(pif.record, error);
        dir_.write(std::string(pif.name) + "-pif.dvp", std::string(bytes->begin(), bytes->end()));
    }
    // The host multitasker replaces the fake here, so the start errors come from really starting
    // the programs.
    HostMultitasker host;
    Services services{console_, clock_, host};
    // The trailing slash matters, because every path in the log is this directory followed
    // directly by the file name.
    state_.pif_directory = dir_.path() + "/";
    state_.log_path = dir_.file("cron.log");
    const ParseContext context{state_.pif_directory, file_exists};
    const std::string date = "Thu Jan 16 12:00:00 1992";
    const std::string dir = state_.pif_directory;

    run_entry(*parse_crontab_line("0 12 * * * WP;TX;CC", context), state_, services);
    EXPECT_EQ(log(), "> 'WP;TX;CC' " + date + "\r\n" +
                         ">> '" + dir + "WP-pif.dvp' " + date + "\r\n" +
                         ">> '" + dir + "TX-pif.dvp' " + date + "\r\n" +
                         "<< '" + dir + "TX-pif.dvp' *** FAILED *** " + date + ", rc = -1, errno = 2\r\n" +
                         "< 'WP;TX;CC' *** FAILED *** " + date + ", rc = -1, errno = 2\r\n");

    std::filesystem::remove(dir_.file("cron.log"));
    // A directory as the program fails its start with EACCES. Because it is a single program, its
    // entry logs only the job line and its failure line.
    run_entry(*parse_crontab_line("0 12 * * * DIR", context), state_, services);
    EXPECT_EQ(log(), "> 'DIR' " + date + "\r\n< 'DIR' *** FAILED *** " + date + ", rc = -1, errno = " +
                         std::to_string(EACCES) + "\r\n");
    // CC never ran, because the chain stopped at TX.
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace sorvad
