// Next-run search with a fixed current time under several time zones.
#include "next_run.hpp"

#include "crontab_parser.hpp"
#include "date_text.hpp"
#include "fatal.hpp"
#include "local_time.hpp"
#include "full_io.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace sorvad {
namespace {

using testing::ScopedTimeZone;
using testing::utc;
using testing::HOST_ZONE;

constexpr const char* EASTERN = "EST5EDT";
constexpr const char* CENTRAL_EUROPE = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* NEW_ZEALAND = "NZST-12NZDT,M9.5.0,M4.1.0/3";

std::unique_ptr<CrontabEntry> entry_for(const std::string& fields) {
    ParseContext context{"/pif/", [](const std::string&) { return true; }};
    auto entry = parse_crontab_line(fields + " WP", context);
    EXPECT_TRUE(entry) << fields;
    return entry;
}

struct Case {
    const char* zone;
    const char* fields;
    std::int64_t now;
    std::int64_t expected;
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone ? std::optional<std::string>(c.zone) : std::nullopt);
        auto entry = entry_for(c.fields);
        compute_next_run(*entry, c.now, HOST_ZONE);
        EXPECT_EQ(entry->next_run, c.expected)
            << "TZ=" << (c.zone ? c.zone : "(unset)") << " '" << c.fields << "' now " << date_text(c.now, HOST_ZONE)
            << "expected " << date_text(c.expected, HOST_ZONE) << "got " << date_text(entry->next_run, HOST_ZONE);
    }
}

TEST(SorvadNextRun, PlainCalendarInUtc) {
    check({
        // never due again in the starting minute
        {"UTC0", "0 12 * * *", utc(1992, 1, 16, 12, 0, 30), utc(1992, 1, 17, 12, 0)},
        {"UTC0", "* * * * *", utc(1992, 1, 16, 12, 0, 0), utc(1992, 1, 16, 12, 1)},
        // the earliest allowed minute of the next allowed hour (mended: not 11:55)
        {"UTC0", "5,55 11 * * *", utc(1992, 1, 16, 9, 30), utc(1992, 1, 16, 11, 5)},
        // the earliest allowed hour of the next matching day (mended: not 23:00)
        {"UTC0", "0 9,23 15 * *", utc(1992, 1, 14, 22, 0), utc(1992, 1, 15, 9, 0)},
        {"UTC0", "30 * * * *", utc(1992, 1, 16, 23, 45), utc(1992, 1, 17, 0, 30)},
        // day of month OR day of week when neither is '*'; 1992-01-20 is a Monday
        {"UTC0", "0 0 1 * 1", utc(1992, 1, 16, 12, 0), utc(1992, 1, 20, 0, 0)},
        {"UTC0", "0 0 1 * 1", utc(1992, 1, 28, 12, 0), utc(1992, 2, 1, 0, 0)},
        {"UTC0", "0 0 * * 1", utc(1992, 1, 28, 12, 0), utc(1992, 2, 3, 0, 0)},
        {"UTC0", "0 0 1 * *", utc(1992, 1, 16, 12, 0), utc(1992, 2, 1, 0, 0)},
        {"UTC0", "0 0 * 3 1", utc(1992, 1, 16, 12, 0), utc(1992, 3, 2, 0, 0)},
        {"UTC0", "0 0 31 * *", utc(1992, 4, 5, 0, 0), utc(1992, 5, 31, 0, 0)},
        // every existing date is found, 29 February after the longest gap (2096 to 2104)
        {"UTC0", "0 0 29 2 *", utc(1992, 1, 16, 12, 0), utc(1992, 2, 29, 0, 0)},
        {"UTC0", "0 0 29 2 *", utc(2096, 2, 29, 0, 0, 30), utc(2104, 2, 29, 0, 0)},
        // 64-bit calendar times pass 2038
        {"UTC0", "0 0 1 1 *", utc(2038, 6, 1, 0, 0), utc(2039, 1, 1, 0, 0)},
    });
}

TEST(SorvadNextRun, EasternSummerTimeChanges) {
    // 2026-03-08 02:00 EST becomes 03:00 EDT; 2026-11-01 02:00 EDT becomes 01:00 EST.
    check({
        // a skipped local time does not exist and is not run
        {EASTERN, "30 2 * * *", utc(2026, 3, 8, 6, 0), utc(2026, 3, 9, 6, 30)},
        {EASTERN, "30 * * * *", utc(2026, 3, 8, 6, 45), utc(2026, 3, 8, 7, 30)},
        {EASTERN, "* * * * *", utc(2026, 3, 8, 6, 59), utc(2026, 3, 8, 7, 0)},
        {EASTERN, "0 12 * * *", utc(2026, 3, 7, 17, 0), utc(2026, 3, 8, 16, 0)},
        // a repeated local time runs once: first at its summer-time instant...
        {EASTERN, "30 1 * * *", utc(2026, 11, 1, 4, 50), utc(2026, 11, 1, 5, 30)},
        // ...and not again when it comes round in standard time
        {EASTERN, "30 1 * * *", utc(2026, 11, 1, 5, 30), utc(2026, 11, 2, 6, 30)},
        {EASTERN, "10 1 * * *", utc(2026, 11, 1, 5, 40), utc(2026, 11, 2, 6, 10)},
        // started within the repeated hour, in standard time: only later instants count
        {EASTERN, "30 1 * * *", utc(2026, 11, 1, 6, 10), utc(2026, 11, 1, 6, 30)},
        // every local minute once: after 01:59 EDT comes 02:00 EST
        {EASTERN, "* * * * *", utc(2026, 11, 1, 5, 59), utc(2026, 11, 1, 7, 0)},
        {EASTERN, "0 12 * * *", utc(2026, 10, 31, 17, 0), utc(2026, 11, 1, 17, 0)},
    });
}

TEST(SorvadNextRun, OtherZones) {
    check({
        // 2026-03-29 02:00 CET becomes 03:00 CEST
        {CENTRAL_EUROPE, "30 2 * * *", utc(2026, 3, 28, 23, 0), utc(2026, 3, 30, 0, 30)},
        {CENTRAL_EUROPE, "0 9 * * *", utc(2026, 3, 28, 9, 0), utc(2026, 3, 29, 7, 0)},
        // southern hemisphere: 2026-04-05 03:00 NZDT becomes 02:00 NZST
        {NEW_ZEALAND, "30 2 * * *", utc(2026, 4, 4, 12, 0), utc(2026, 4, 4, 13, 30)},
        {NEW_ZEALAND, "0 12 1 1 *", utc(2026, 6, 1, 0, 0), utc(2026, 12, 31, 23, 0)},
    });
}

// The system's zone as TZ unset takes it: next runs and a date text, in UTC terms.
struct SystemZone {
    const char* zone_file;
    std::vector<Case> next_runs;  // the zone field is unused
    std::int64_t shown;
    const char* shown_text;
};

const std::vector<SystemZone>& system_zones() {
    static const std::vector<SystemZone> zones = {
        {"/usr/share/zoneinfo/Europe/Berlin",
         {
             {nullptr, "0 12 * * *", utc(2026, 1, 16, 12, 0, 30), utc(2026, 1, 17, 11, 0)},
             // 2026-03-29 02:00 CET becomes 03:00 CEST: 02:30 does not exist that day
             {nullptr, "30 2 * * *", utc(2026, 3, 28, 23, 0), utc(2026, 3, 30, 0, 30)},
             {nullptr, "0 9 * * *", utc(2026, 3, 28, 9, 0), utc(2026, 3, 29, 7, 0)},
             // 2026-10-25 03:00 CEST becomes 02:00 CET: the first 02:30 runs
             {nullptr, "30 2 * * *", utc(2026, 10, 24, 23, 0), utc(2026, 10, 25, 0, 30)},
         },
         utc(1992, 7, 16, 10, 0),
         "Thu Jul 16 12:00:00 1992\n"},
        {"/usr/share/zoneinfo/Asia/Kolkata",
         {
             {nullptr, "0 0 * * *", utc(2026, 1, 16, 12, 0), utc(2026, 1, 16, 18, 30)},
             {nullptr, "15 * * * *", utc(2026, 1, 16, 12, 0), utc(2026, 1, 16, 12, 45)},
         },
         utc(1992, 1, 16, 12, 0),
         "Thu Jan 16 17:30:00 1992\n"},
    };
    return zones;
}

// What differs from the zone's table when local time is the clock's; empty when all holds.
std::string zone_table_failures(const SystemZone& zone, const Clock& local) {
    std::string failures;
    ParseContext context{"/pif/", [](const std::string&) { return true; }};
    for (const Case& c : zone.next_runs) {
        auto entry = parse_crontab_line(std::string(c.fields) + " WP", context);
        compute_next_run(*entry, c.now, local);
        if (entry->next_run != c.expected)
            failures += std::string("'") + c.fields + "' now " + date_text(c.now, local) + "expected " +
                        date_text(c.expected, local) + "got " + date_text(entry->next_run, local);
    }
    if (date_text(zone.shown, local) != zone.shown_text)
        failures += "date text " + date_text(zone.shown, local) + "expected " + zone.shown_text;
    return failures;
}

// Runs the table in a child process whose /etc/localtime is the zone file (bound over it in a
// private mount namespace) and whose TZ is unset. None when the namespace cannot be made.
std::optional<std::string> failures_under_system_zone(const SystemZone& zone) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return std::nullopt;
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(zone.zone_file, "/etc/localtime", nullptr, MS_BIND, nullptr) != 0)
            _exit(3);
        unsetenv("TZ");
        tzset();
        std::string failures = zone_table_failures(zone, HOST_ZONE);
        _exit(dos::write_all(report[1], failures.data(), failures.size()) ? 0 : 4);
    }
    close(report[1]);
    std::string failures;
    (void)dos::read_to_end(report[0], failures);
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 3) return std::nullopt;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return failures;
}

TEST(SorvadNextRun, UnsetTimeZoneMeansTheSystemZone) {
    for (const SystemZone& zone : system_zones()) {
        if (access(zone.zone_file, R_OK) != 0) GTEST_SKIP() << zone.zone_file << " is not installed";
        std::optional<std::string> failures = failures_under_system_zone(zone);
        // Without the rights for a mount namespace, the zone is injected through the clock.
        if (!failures) failures = zone_table_failures(zone, testing::ZoneFileClock(0, zone.zone_file));
        EXPECT_EQ(*failures, "") << "system zone " << zone.zone_file;
    }
}

TEST(SorvadNextRun, ImpossibleDatesAreIllegal) {
    ScopedTimeZone zone(std::string("UTC0"));
    for (const char* fields : {"0 0 30 2 *", "0 0 31 4 *", "0 0 0 * *", "0 0 1 0 *", "0 0 0 0 *"}) {
        auto entry = entry_for(fields);
        try {
            compute_next_run(*entry, utc(1992, 1, 16, 12, 0), HOST_ZONE);
            FAIL() << fields << " found " << date_text(entry->next_run, HOST_ZONE);
        } catch (const Fatal& fatal) {
            EXPECT_EQ(fatal.message, "'WP' : illegal date\n") << fields;
            EXPECT_EQ(fatal.status, 1);
        }
    }
}

TEST(SorvadNextRun, LeapDayKeepsRunningAfterItsRun) {
    ScopedTimeZone zone{std::string(EASTERN)};
    auto entry = entry_for("0 0 29 2 *");
    compute_next_run(*entry, utc(2026, 1, 1, 12, 0), HOST_ZONE);
    EXPECT_EQ(date_text(entry->next_run, HOST_ZONE), "Tue Feb 29 00:00:00 2028\n");
    compute_next_run(*entry, entry->next_run, HOST_ZONE);
    EXPECT_EQ(date_text(entry->next_run, HOST_ZONE), "Sun Feb 29 00:00:00 2032\n");
}

}  // namespace
}  // namespace sorvad
