// Log records byte for byte, the lock modes, and a lock held by a real second process.
#include "log.hpp"

#include "log_file.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sorvad {
namespace {

using testing::read_file;
using testing::ScopedTimeZone;
using testing::TempDir;
using testing::utc;
using testing::FixedClock;
using testing::SecondLocker;

// Local time is UTC and the clock is fixed at Thu Jan 16 12:00:00 1992, so every record carries
// the same date and whole files can be compared.
class SorvadLog : public ::testing::Test {
protected:
    ScopedTimeZone zone_{std::string("UTC0")};
    FixedClock clock_{utc(1992, 1, 16, 12, 0)};
    RecordingConsole console_;
    TempDir dir_;
    SorvadState state_;
};

// All four kinds go into one file, which shows each layout, the CR LF endings, and that LOG_FAILED
// adds a "<<" line when a program is current.
TEST_F(SorvadLog, RecordsByteForByteWithCrLf) {
    state_.log_path = dir_.file("cron.log");
    std::string wp = "/pif/WP-pif.dvp";
    std::string tx = "/pif/TX-pif.dvp";
    write_log(LOG_STARTED, state_, "", clock_, console_);
    write_log(LOG_JOB, state_, "WP;TX", clock_, console_);
    state_.current_program = &wp;
    write_log(LOG_PROGRAM, state_, "WP;TX", clock_, console_);
    state_.current_program = &tx;
    state_.start_result = -1;
    state_.start_errno = 2;
    write_log(LOG_FAILED, state_, "WP;TX", clock_, console_);
    // With no current program, LOG_FAILED writes only the "<" line.
    state_.current_program = nullptr;
    write_log(LOG_FAILED, state_, "WP", clock_, console_);
    state_.start_result = 3;  // a result other than -1 shows no error number
    write_log(LOG_FAILED, state_, "WP", clock_, console_);
    EXPECT_EQ(read_file(state_.log_path),
              "!cron started at Thu Jan 16 12:00:00 1992\r\n"
              "> 'WP;TX' Thu Jan 16 12:00:00 1992\r\n"
              ">> '/pif/WP-pif.dvp' Thu Jan 16 12:00:00 1992\r\n"
              "<< '/pif/TX-pif.dvp' *** FAILED *** Thu Jan 16 12:00:00 1992, rc = -1, errno = 2\r\n"
              "< 'WP;TX' *** FAILED *** Thu Jan 16 12:00:00 1992, rc = -1, errno = 2\r\n"
              "< 'WP' *** FAILED *** Thu Jan 16 12:00:00 1992, rc = -1, errno = 2\r\n"
              "< 'WP' *** FAILED *** Thu Jan 16 12:00:00 1992, rc = 3\r\n");
    // Successful writes print nothing on the console.
    EXPECT_EQ(console_.all_text, "");
}

// An empty log_path skips writing even under LOCK_ALWAYS, so no file appears and nothing is
// reported.
TEST_F(SorvadLog, NoPathNoFile) {
    state_.lock_mode = LOCK_ALWAYS;
    write_log(LOG_STARTED, state_, "", clock_, console_);
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
    EXPECT_EQ(console_.all_text, "");
}

TEST_F(SorvadLog, UnlockedRecreatesAMissingFileLockedDoesNot) {
    state_.log_path = dir_.file("cron.log");
    write_log(LOG_STARTED, state_, "", clock_, console_);
    EXPECT_EQ(read_file(state_.log_path), "!cron started at Thu Jan 16 12:00:00 1992\r\n");

    // A locked append never creates the file, so after the removal the open fails; that counts as
    // a lock failure and switches logging off.
    std::filesystem::remove(state_.log_path);
    state_.lock_mode = LOCK_ALWAYS;
    write_log(LOG_JOB, state_, "WP", clock_, console_);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("cron.log")));
    EXPECT_EQ(console_.err_text,
              "Lock failure on logfile @ Thu Jan 16 12:00:00 1992\nVerbose mode and logfile disabled\n");
    EXPECT_TRUE(state_.log_path.empty());
}

TEST_F(SorvadLog, LockedRecordIsWrittenWhenTheByteIsFree) {
    // The file must exist before a locked append, so it is created empty here.
    state_.log_path = dir_.write("cron.log", "");
    state_.lock_mode = LOCK_ALWAYS;
    write_log(LOG_JOB, state_, "WP", clock_, console_);
    write_log(LOG_JOB, state_, "TX", clock_, console_);
    EXPECT_EQ(read_file(state_.log_path),
              "> 'WP' Thu Jan 16 12:00:00 1992\r\n> 'TX' Thu Jan 16 12:00:00 1992\r\n");
}

// Two schedulers that write in the same minute meet each other's lock for a moment: the record
// waits for it and logging stays on.
TEST_F(SorvadLog, ShortHoldOfASecondProcessIsWaitedOut) {
    state_.log_path = dir_.write("shared.log", "");
    state_.lock_mode = LOCK_ALWAYS;
    state_.verbose = 1;
    {
        // Another process holds byte 0 while this record is written; the record still lands,
        // because the wait outlasts this hold.
        SecondLocker other(state_.log_path, 200);
        write_log(LOG_JOB, state_, "WP", clock_, console_);
    }
    write_log(LOG_JOB, state_, "TX", clock_, console_);
    EXPECT_EQ(read_file(state_.log_path),
              "> 'WP' Thu Jan 16 12:00:00 1992\r\n> 'TX' Thu Jan 16 12:00:00 1992\r\n");
    EXPECT_EQ(console_.err_text, "");
    // Verbose is unchanged, so the lock-failure path was not taken.
    EXPECT_EQ(state_.verbose, 1);
}

TEST_F(SorvadLog, SecondProcessHoldingTheLockForGood) {
    // Each round uses a fresh state and console, so each starts with logging on, and dir_.write
    // empties shared.log again. Verbose 2 shows that any nonzero level adds the leading newline.
    for (int verbose : {0, 2}) {
        SorvadState state;
        RecordingConsole console;
        state.log_path = dir_.write("shared.log", "");
        state.lock_mode = LOCK_ALWAYS;
        state.verbose = verbose;
        {
            SecondLocker other(state.log_path);
            // The holder never lets go, so the append must use the whole of LOCK_WAIT before
            // reporting a lock failure.
            const auto start = std::chrono::steady_clock::now();
            write_log(LOG_JOB, state, "WP", clock_, console);
            // It gave the holder the whole wait before it gave up.
            EXPECT_GE(std::chrono::steady_clock::now() - start, LOCK_WAIT);
        }
        std::string report =
            "Lock failure on logfile @ Thu Jan 16 12:00:00 1992\nVerbose mode and logfile disabled\n";
        EXPECT_EQ(console.err_text, verbose ? "\n" + report : report) << "verbose " << verbose;
        EXPECT_EQ(state.verbose, 0);
        EXPECT_TRUE(state.log_path.empty());
        // Logging stays off, although the lock is free now.
        write_log(LOG_JOB, state, "TX", clock_, console);
        // The later record is dropped because log_path was cleared, not because of the lock.
        EXPECT_EQ(read_file(dir_.file("shared.log")), "");
        // No second report appears, because the cleared path returns before any write is tried.
        EXPECT_EQ(console.err_text, verbose ? "\n" + report : report);
    }
}

// With the default lock mode the append does not take the byte lock, so the other process's lock
// does not delay the write.
TEST_F(SorvadLog, UnlockedWriterIsNotHeldBackByTheLock) {
    state_.log_path = dir_.write("shared.log", "");
    SecondLocker other(state_.log_path);
    write_log(LOG_JOB, state_, "WP", clock_, console_);
    EXPECT_EQ(read_file(state_.log_path), "> 'WP' Thu Jan 16 12:00:00 1992\r\n");
}

TEST_F(SorvadLog, UnwritableLogIsReportedAndStaysOn) {
    // The missing directory makes the unlocked open fail, which counts as open_failed. That gives
    // one report with the date, and log_path is kept.
    state_.log_path = dir_.file("no-such-dir/cron.log");
    write_log(LOG_JOB, state_, "WP", clock_, console_);
    EXPECT_EQ(console_.err_text, "Cannot write logfile @ Thu Jan 16 12:00:00 1992\n");
    EXPECT_FALSE(state_.log_path.empty());
}

// A file just made in the temporary directory must give a file-system type outside the network
// list.
TEST(SorvadLogFile, LocalFileIsNotRemote) {
    TempDir dir;
    int fd = open(dir.write("x", "").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(is_remote_file(fd));
    close(fd);
}

}  // namespace
}  // namespace sorvad
