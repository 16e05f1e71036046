// The scheduler loop with an injected clock and multitasker.
#include "scheduler_loop.hpp"

#include "date_text.hpp"
#include "fakes_test.hpp"
#include "host_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace sorvad {
namespace {

using namespace sorvad::testing;

class SorvadLoop : public ::testing::Test {
protected:
    // The next runs are computed at load_time. Setting the clock to loop_time afterwards models a
    // scheduler held up between load and loop. The tests' start counts show that the fake ends the
    // otherwise endless loop with StopLoop after `starts` starts.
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
    // A and B share noon. After A runs at noon, B's next run is noon, which has already come, so B
    // starts without a sleep.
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
    // A (12:00) and C (12:30) are both due at 12:40, and A runs first because it is earlier. A's
    // next run is computed from 12:40, which gives tomorrow at 12:00. B then sleeps until 13:00,
    // and A waits until the 17th.
    EXPECT_EQ(multitasker_->started, (std::vector<std::string>{"A", "C", "B", "A"}));
    EXPECT_EQ(multitasker_->sleeps, (std::vector<std::int64_t>{utc(1992, 1, 16, 13, 0), utc(1992, 1, 17, 12, 0)}));
}

TEST_F(SorvadLoop, VerboseAnnouncesEachNextRunAndFlushesBeforeEachWait) {
    state_.verbose = 1;
    run("0 12 * * * A\n", utc(1992, 1, 16, 11, 0), utc(1992, 1, 16, 11, 0), 2);
    // The second line is announced after the first run, once A's next run has moved to the next
    // day.
    EXPECT_EQ(console_.out_text,
              "Next: 'A'  @ Thu Jan 16 12:00:00 1992\n"
              "Next: 'A'  @ Fri Jan 17 12:00:00 1992\n");
    // There is at least one flush per wait, so each announcement is out before its sleep.
    EXPECT_GE(console_.flushes, 2);
}

TEST_F(SorvadLoop, LockFailureSilencesTheNextLines) {
    state_.verbose = 1;
    state_.lock_mode = LOCK_ALWAYS;
    state_.log_path = dir_.file("missing.log");  // locking never creates the file: a lock failure
    run("0 12 * * * A\n", utc(1992, 1, 16, 11, 0), utc(1992, 1, 16, 11, 0), 3);
    // After the lock failure the verbose output is off, so the next run is never announced.
    EXPECT_EQ(console_.out_text, "Next: 'A'  @ Thu Jan 16 12:00:00 1992\n");
    EXPECT_EQ(console_.err_text,
              "\nLock failure on logfile @ Thu Jan 16 12:00:00 1992\nVerbose mode and logfile disabled\n");
    EXPECT_EQ(multitasker_->started.size(), 3u);  // jobs keep starting
}

// A reload request that a test raises by hand.
class FakeReload : public ReloadRequest {
public:
    bool pending() const override { return raised; }
    void take() override { raised = false; }
    bool raised = false;
};

// The first wait is cut short by a reload request, as SIGHUP cuts it on the host; the crontab
// has been changed meanwhile.
class HangupDuringFirstWait : public FakeMultitasker {
public:
    // Two starts end the loop: B today and B tomorrow.
    HangupDuringFirstWait(FakeClock& clock, FakeReload& reload, std::function<void()> edit)
        : FakeMultitasker(clock, 2), reload_(reload), edit_(std::move(edit)) {}
    // The first sleep edits the crontab, raises the request and returns at once without moving the
    // clock. Every later sleep behaves as the plain fake's.
    void dv_sleep(std::int64_t due_time) override {
        if (!interrupted_) {
            interrupted_ = true;
            edit_();
            reload_.raised = true;
            return;
        }
        FakeMultitasker::dv_sleep(due_time);
    }

private:
    FakeReload& reload_;
    std::function<void()> edit_;
    bool interrupted_ = false;
};

TEST_F(SorvadLoop, ReloadRequestDuringAWaitReadsTheCrontabAgain) {
    state_.pif_directory = write_pif_files(dir_, {"A", "B"});
    // dir_.write returns the written file's path, which becomes the crontab to reload.
    state_.crontab_name = dir_.write("crontab", "0 12 * * * A\n");
    state_.verbose = 1;
    FakeClock clock(utc(1992, 1, 16, 11, 0));
    FakeReload reload;
    // The edit replaces A's noon entry with B at 11:30, a time earlier than the wait that was cut
    // short.
    HangupDuringFirstWait multitasker(clock, reload, [&] { dir_.write("crontab", "30 11 * * * B\n"); });
    Services services{console_, clock, multitasker, &reload};
    // The descriptor is handed to load_crontab, which closes it.
    Schedule schedule = load_crontab(open_for_reading(state_.crontab_name),
                                     ParseContext{state_.pif_directory, file_exists}, clock);
    EXPECT_THROW(scheduler_loop(schedule, state_, services), StopLoop);
    // Only the new table's entry ran, at its own time; the old one was never due.
    EXPECT_EQ(multitasker.started, (std::vector<std::string>{"B", "B"}));
    // The reload computes B's next run from 11:00, so B runs at 11:30 and again the next day.
    EXPECT_EQ(multitasker.start_times, (std::vector<std::int64_t>{utc(1992, 1, 16, 11, 30), utc(1992, 1, 17, 11, 30)}));
    EXPECT_EQ(console_.out_text,
              "Next: 'A'  @ Thu Jan 16 12:00:00 1992\n"
              "Next: 'B'  @ Thu Jan 16 11:30:00 1992\n"
              "Next: 'B'  @ Fri Jan 17 11:30:00 1992\n");
    // A successful reload writes only this line to the error stream.
    EXPECT_EQ(console_.err_text, "CRONTAB reloaded\n");
}

// A reload gives the messages of a load at start; one that fails keeps the schedule it had.
TEST_F(SorvadLoop, FailedReloadKeepsTheOldSchedule) {
    state_.pif_directory = write_pif_files(dir_, {"A", "B"});
    FakeClock clock(utc(1992, 1, 16, 11, 0));
    FakeMultitasker multitasker(clock);
    Services services{console_, clock, multitasker};
    struct Case {
        std::string text;  // the crontab's new text; empty: the file is gone
        bool from_option;
        std::string err;
        const char* head;  // the head's command after the reload
    };
    // NONE has no information file, so parsing reports its file as not found under the pif
    // directory.
    const std::string bad_file = "File '" + state_.pif_directory + "NONE-pif.dvp' not found\n";
    const std::string kept = "CRONTAB not reloaded, old schedule kept\n";
    // The cases run in order on the same schedule. The first reload gives B, every failure keeps
    // B, and the last reload gives A.
    const std::vector<Case> cases = {
        {"0 12 * * * B\n", true, "CRONTAB reloaded\n", "B"},
        {"bad line\n", true, "Syntax: 'bad line'\n" + kept, "B"},
        {"0 9 * * * NONE\n", false, bad_file + kept, "B"},
        {"# nothing\n", false, "CRONTAB is empty\n" + kept, "B"},
        {"0 0 30 2 * A\n", false, "'A' : illegal date\n" + kept, "B"},
        {"", true, "'" + dir_.file("crontab") + "': cannot open\n" + kept, "B"},
        {"", false, "Unable to locate CRONTAB\n" + kept, "B"},
        {"0 11 * * * A\n", false, "CRONTAB reloaded\n", "A"},
    };
    Schedule schedule = load_crontab_text("0 13 * * * A\n", ParseContext{state_.pif_directory, file_exists}, clock);
    state_.crontab_name = dir_.file("crontab");
    for (const Case& c : cases) {
        // An empty text removes the file, so the open fails. The message then depends on whether
        // the crontab was named by an option.
        if (c.text.empty()) std::filesystem::remove(state_.crontab_name);
        else dir_.write("crontab", c.text);
        state_.crontab_from_option = c.from_option;
        // The error text is cleared so that each case compares only its own messages.
        console_.err_text.clear();
        reload_crontab(schedule, state_, services);
        EXPECT_EQ(console_.err_text, c.err) << c.text;
        // ASSERT ends the run of cases as soon as the schedule is not a single entry, because
        // entries[0] is read next.
        ASSERT_EQ(schedule.entry_count(), 1) << c.text;
        EXPECT_EQ(schedule.entries[0]->command_text, c.head) << c.text;
    }
}

TEST(SorvadWaitUntil, PastTimesReturnAtOnce) {
    FakeClock clock(1000);
    FakeMultitasker multitasker(clock);
    RecordingConsole console;
    Services services{console, clock, multitasker};
    // A past time and the present time both return true without sleeping.
    EXPECT_TRUE(wait_until(999, services));
    EXPECT_TRUE(wait_until(1000, services));
    EXPECT_TRUE(multitasker.sleeps.empty());
    // Far beyond what a 32-bit count of hundredths holds.
    wait_until(1000 + 400LL * 24 * 3600, services);
    EXPECT_EQ(multitasker.sleeps, std::vector<std::int64_t>{1000 + 400LL * 24 * 3600});
}

}  // namespace
}  // namespace sorvad
