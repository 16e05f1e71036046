// The scheduler loop with an injected clock and multitasker.
#include "scheduler_loop.hpp"

#include "date_text.hpp"
#include "fakes_test.hpp"
#include "host_files.hpp"

#include <gtest/gtest.h>

namespace sorvad {
namespace {

using namespace sorvad::testing;

class SorvadLoop : public ::testing::Test {
protected:
    void run(const std::string& crontab, std::int64_t load_time, std::int64_t loop_time, std::size_t starts) {
        state_.pif_directory = write_pif_files(dir_, {"A", "B", "C", "D"});
        FakeClock clock(load_time);
        multitasker_ = std::make_unique<FakeMultitasker>(clock, starts);
        Services services{console_, clock, *multitasker_};
        Schedule schedule = load_crontab_text(crontab, ParseContext{state_.pif_directory, file_exists}, clock);
        clock.t = loop_time;
        EXPECT_THROW(scheduler_loop(schedule, state_, services), StopLoop);
    }

    ScopedTimeZone zone_{std::string("UTC0")};
    TempDir dir_;
    RecordingConsole console_;
    SorvadState state_;
    std::unique_ptr<FakeMultitasker> multitasker_;
};

TEST_F(SorvadLoop, SeveralEntriesInOneMinuteRunOneAfterTheOther) {
    run("0 12 * * * A\n0 12 * * * B\n30 12 * * * C\n", utc(1992, 1, 16, 11, 0), utc(1992, 1, 16, 11, 0), 3);
    EXPECT_EQ(multitasker_->started, (std::vector<std::string>{"A", "B", "C"}));
    std::int64_t noon = utc(1992, 1, 16, 12, 0);
    EXPECT_EQ(multitasker_->start_times,
              (std::vector<std::int64_t>{noon, noon, utc(1992, 1, 16, 12, 30)}));
    // The second entry of the minute did not wait at all.
    EXPECT_EQ(multitasker_->sleeps,
              (std::vector<std::int64_t>{noon, utc(1992, 1, 16, 12, 30)}));
}

TEST_F(SorvadLoop, OverdueEntriesRunOnceEarliestFirst) {
    // Loaded at 11:00, then held up until 12:40: C (12:30) and A (12:00) are overdue.
    run("30 12 * * * C\n0 12 * * * A\n0 13 * * * B\n", utc(1992, 1, 16, 11, 0), utc(1992, 1, 16, 12, 40), 4);
    EXPECT_EQ(multitasker_->started, (std::vector<std::string>{"A", "C", "B", "A"}));
    EXPECT_EQ(multitasker_->sleeps, (std::vector<std::int64_t>{utc(1992, 1, 16, 13, 0), utc(1992, 1, 17, 12, 0)}));
}

TEST_F(SorvadLoop, VerboseAnnouncesEachNextRunAndFlushesBeforeEachWait) {
    state_.verbose = 1;
    run("0 12 * * * A\n", utc(1992, 1, 16, 11, 0), utc(1992, 1, 16, 11, 0), 2);
    EXPECT_EQ(console_.out_text,
              "Next: 'A'  @ Thu Jan 16 12:00:00 1992\n"
              "Next: 'A'  @ Fri Jan 17 12:00:00 1992\n");
    EXPECT_GE(console_.flushes, 2);
}

TEST_F(SorvadLoop, LockFailureSilencesTheNextLines) {
    state_.verbose = 1;
    state_.lock_mode = LOCK_ALWAYS;
    state_.log_path = dir_.file("missing.log");  // locking never creates the file: a lock failure
    run("0 12 * * * A\n", utc(1992, 1, 16, 11, 0), utc(1992, 1, 16, 11, 0), 3);
    EXPECT_EQ(console_.out_text, "Next: 'A'  @ Thu Jan 16 12:00:00 1992\n");
    EXPECT_EQ(console_.err_text,
              "\nLock failure on logfile @ Thu Jan 16 12:00:00 1992\nVerbose mode and logfile disabled\n");
    EXPECT_EQ(multitasker_->started.size(), 3u);  // jobs keep starting
}

TEST(SorvadWaitUntil, PastTimesReturnAtOnce) {
    FakeClock clock(1000);
    FakeMultitasker multitasker(clock);
    RecordingConsole console;
    Services services{console, clock, multitasker};
    wait_until(999, services);
    wait_until(1000, services);
    EXPECT_TRUE(multitasker.sleeps.empty());
    // Far beyond what a 32-bit count of hundredths holds.
    wait_until(1000 + 400LL * 24 * 3600, services);
    EXPECT_EQ(multitasker.sleeps, std::vector<std::int64_t>{1000 + 400LL * 24 * 3600});
}

}  // namespace
}  // namespace sorvad
