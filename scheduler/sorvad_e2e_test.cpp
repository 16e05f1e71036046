// The built sorvad and sorpif as processes: start-up messages and statuses, the log and its
// lock against a real second process, and a job really started at its minute (libfaketime).
#include "date_text.hpp"
#include "dos_text.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sorvad {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::SecondLocker;

// status keeps -1 when stop ended the process, when the deadline killed it, or when a signal ended
// it.
struct Outcome {
    int status = -1;       // exit status, or -1 when the test stopped the process
    std::string out;
    std::string err;
};

using Environment = std::map<std::string, std::string>;

// The value that leaves a variable out of the environment (TZ is UTC0 otherwise).
const std::string UNSET = "(unset)";

// Checks done every 25 ms until the deadline, then checks once more so that a condition met at the
// last moment still counts. Returns whether it was met.
bool poll_until(const std::function<bool()>& done, int seconds = 60) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

// Runs a program in `dir` with exactly the given environment (plus PATH), stdin closed to
// /dev/null, stdout and stderr into files (one file when `combined`). Without `stop`, waits for
// the end (with a deadline); with it, polls `stop` and then ends the process.
Outcome run(const TempDir& dir, const std::vector<std::string>& command, Environment environment,
            const std::function<bool()>& stop = nullptr, bool combined = false) {
    // emplace never overwrites, so any value the caller passes wins over these defaults. That
    // includes UNSET, which then removes the variable.
    environment.emplace("PATH", "/usr/local/bin:/usr/bin:/bin");
    environment.emplace("HOME", dir.path());
    environment.emplace("TZ", "UTC0");
    environment.emplace("ASAN_OPTIONS", "verify_asan_link_order=0");
    std::vector<std::string> texts;
    // The map yields the variables sorted by name, and any entry holding UNSET is left out.
    for (const auto& [key, value] : environment)
        if (value != UNSET) texts.push_back(key + "=" + value);
    std::vector<char*> envp;
    // texts is complete before any pointer into it is taken; growing it afterwards could move the
    // strings that envp points at.
    for (std::string& text : texts) envp.push_back(text.data());
    envp.push_back(nullptr);
    // A copy of the command, because execve needs non-const char pointers that stay valid until
    // the call.
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string out_path = dir.file(".out");
    // With combined both streams use one path, and the child opens it once and duplicates that
    // descriptor onto both.
    std::string err_path = combined ? out_path : dir.file(".err");
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);  // a group of its own, so that a wrapper such as faketime ends with it
        // Exit codes 126 (no chdir) and 127 (no exec) separate a set-up failure from the program's
        // own statuses.
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = combined ? out : open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // execve does not search PATH, so command[0] must be a path to the executable.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    setpgid(pid, pid);  // also here, so that the group exists before any kill below
    Outcome outcome;
    int status = 0;
    // Even when stop never becomes true, the process is ended after the 60-second poll. The signal
    // goes to the whole group, and status stays -1.
    if (stop) {
        poll_until(stop);
        kill(-pid, SIGTERM);
        waitpid(pid, &status, 0);
    } else {
        // WNOHANG reaps the child as soon as it has ended. If it is still running after 60
        // seconds, the group is killed and reaped so no process is left behind.
        bool ended = poll_until([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
        } else if (WIFEXITED(status)) {
            outcome.status = WEXITSTATUS(status);
        }
    }
    // The files are read only after the process is reaped, so everything it wrote is in them.
    outcome.out = read_file(out_path);
    outcome.err = combined ? "" : read_file(err_path);
    return outcome;
}

// The first line sorvad prints, built with the compile date of this test file taken from __DATE__.
std::string banner() { return std::string("SORVAD V1.8 ") + __DATE__ + "\r\n"; }

const char* const USAGE =
    "USE: sorvad [option] [option] ...\r\n"
    "where allowed options are:\r\n"
    "\t-c file -- use 'file' as crontab.\r\n"
    "\t-n      -- nolog, don't use a logfile.\r\n"
    "\t-l      -- lock logfile when accessing, if on network drive.\r\n"
    "\t-L      -- always lock logfile when accessing.\r\n"
    "\t-v      -- verbose mode, print command when scheduling.\r\n\r\n";

// Removes the informative memory line from standard error.
std::string without_memory_line(std::string err) {
    // Cuts from "Available memory : " through the next "bytes\r\n", which is 7 characters. For
    // example, "Available memory : 512 bytes\r\nSyntax: 'x'\r\n" becomes "Syntax: 'x'\r\n".
    std::size_t at = err.find("Available memory : ");
    if (at == std::string::npos) return err;
    std::size_t end = err.find("bytes\r\n", at);
    return err.erase(at, end + 7 - at);
}

TEST(SorvadProcess, StartUpMessagesAndStatuses) {
    TempDir dir;
    dir.write("bad.tab", "bad line\n");
    dir.write("empty.tab", "# nothing\n\n");
    dir.write("wp.tab", "0 12 * * * WP\n");
    dir.write("feb.tab", "0 0 30 2 * FEB\n");
    // The explicit length keeps the bytes after the embedded NUL in the file.
    dir.write("nul.tab", std::string("0 12 * * * WP\0x\n", 17));  // the NUL ends the line's text
    std::filesystem::create_directory(dir.path() + "/adir");
    // A FIFO with no reader; the cases below expect sorvad to report it as a log it cannot open.
    ASSERT_EQ(mkfifo((dir.path() + "/fifo.log").c_str(), 0600), 0);  // a log nobody reads
    std::filesystem::create_directory(dir.path() + "/dv");
    // This file exists so that the FEB case gets past the file check and fails on its date. The
    // nul.tab and wp.tab cases without CRONPIF show that dv under the working directory is the
    // default PIF directory.
    dir.write("dv/FEB-pif.dvp", "any");
    std::string pif = dir.path() + "/pifs";
    std::filesystem::create_directory(pif);
    struct Case {
        std::vector<std::string> arguments;
        Environment environment;
        std::string err;  // without the memory line
        int status;
        bool verbose_line = false;  // -v: an empty line follows the banner
    };
    // Usage errors exit with 0, other start-up failures with 1. CRONPIF with or without a trailing
    // slash gives the same path, and -n skips the CRONLOG check.
    const std::vector<Case> cases = {
        {{"?"}, {}, USAGE, 0},
        {{"?x", "-c"}, {}, USAGE, 0},
        {{"-x"}, {}, USAGE, 0},
        {{"x"}, {}, USAGE, 0},
        {{"-"}, {}, USAGE, 0},
        {{"-v", "-c"}, {}, USAGE, 0},  // -c that names no file
        {{"-c", "missing.tab"}, {}, "'missing.tab': cannot open\r\n", 1},
        {{"-c", "adir"}, {}, "'adir': cannot open\r\n", 1},
        {{}, {{"CRONTAB", "adir"}}, "Unable to locate CRONTAB\r\n", 1},
        {{"-c", "nul.tab"}, {}, "File '" + dir.path() + "/dv/WP-pif.dvp' not found\r\n", 1},
        {{"-c", "/dev/zero"}, {}, "Syntax: ''\r\n", 1},  // endless: read a line at a time
        {{"-c", "/proc/self/mem"}, {}, "Unable to read CRONTAB: Input/output error\r\n", 1},  // reads fail
        {{"-c", "bad.tab", "-z"}, {}, USAGE, 0},
        {{}, {}, "Unable to locate CRONTAB\r\n", 1},
        {{}, {{"CRONTAB", "missing.tab"}}, "Unable to locate CRONTAB\r\n", 1},
        {{}, {{"CRONTAB", "bad.tab"}}, "Syntax: 'bad line'\r\n", 1},
        {{"-cfoo", "bad.tab"}, {}, "Syntax: 'bad line'\r\n", 1},
        {{"/v", "-verbose", "-c", "empty.tab"}, {}, "CRONTAB is empty\r\n", 1, true},
        {{"-c", "feb.tab"}, {}, "'FEB' : illegal date\r\n", 1},
        {{"-c", "wp.tab"}, {{"CRONPIF", pif}}, "File '" + pif + "/WP-pif.dvp' not found\r\n", 1},
        {{"-c", "wp.tab"}, {{"CRONPIF", pif + "/"}}, "File '" + pif + "/WP-pif.dvp' not found\r\n", 1},
        {{"-c", "wp.tab"}, {}, "File '" + dir.path() + "/dv/WP-pif.dvp' not found\r\n", 1},
        {{"-c", "bad.tab"}, {{"CRONLOG", "log.txt"}}, "'CRONLOG=log.txt' : not fully qualified\r\n", 1},
        {{"-c", "bad.tab"}, {{"CRONLOG", "C:LOG.TXT"}}, "'CRONLOG=C:LOG.TXT' : not fully qualified\r\n", 1},
        {{"-c", "bad.tab"}, {{"CRONLOG", "\\LOGS\\CRON.LOG"}}, "'CRONLOG=\\LOGS\\CRON.LOG' : not fully qualified\r\n", 1},
        {{"-c", "bad.tab"}, {{"CRONLOG", "/tmp/*.log"}}, "'CRONLOG=/tmp/*.log' : not fully qualified\r\n", 1},
        {{"-c", "bad.tab"}, {{"CRONLOG", "/tmp/logs/"}}, "'CRONLOG=/tmp/logs/' : not fully qualified\r\n", 1},
        {{"-c", "bad.tab"}, {{"CRONLOG", dir.path() + "/no/cron.log"}}, "'CRONLOG=" + dir.path() + "/no/cron.log' : cannot open\r\n", 1},
        {{"-n", "-c", "bad.tab"}, {{"CRONLOG", "log.txt"}}, "Syntax: 'bad line'\r\n", 1},
        {{"-c", "bad.tab"}, {{"CRONLOG", dir.path() + "/fifo.log"}}, "'CRONLOG=" + dir.path() + "/fifo.log' : cannot open\r\n", 1},
    };
    // Each case starts a fresh process in the same directory; shown names its arguments in any
    // failure message.
    for (const Case& c : cases) {
        std::vector<std::string> command = {SORVAD_PATH};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        Outcome outcome = run(dir, command, c.environment);
        std::string shown;
        for (const std::string& a : c.arguments) shown += " '" + a + "'";
        EXPECT_EQ(outcome.status, c.status) << shown;
        EXPECT_EQ(without_memory_line(outcome.err), c.err) << shown;
        // Standard output never holds more than the banner, plus one empty line in verbose mode.
        EXPECT_EQ(outcome.out, c.verbose_line ? banner() + "\r\n" : banner()) << shown;
    }
}

TEST(SorvadProcess, BannerComesFirstAndMemoryIsReported) {
    TempDir dir;
    dir.write("bad.tab", "bad line\n");
    // With both streams in one file, the order they were written in becomes visible: the banner
    // comes before the usage text.
    Outcome usage = run(dir, {SORVAD_PATH, "?"}, {}, nullptr, true);
    EXPECT_EQ(usage.out, banner() + USAGE);
    Outcome failure = run(dir, {SORVAD_PATH, "-c", "bad.tab"}, {}, nullptr, true);
    // rfind with position 0 is a prefix test; the memory line must follow the banner directly.
    EXPECT_EQ(failure.out.rfind(banner() + "Available memory : ", 0), 0u) << failure.out;
    EXPECT_NE(failure.out.find(" bytes\r\nSyntax: 'bad line'\r\n"), std::string::npos) << failure.out;
}

// A stream that systemd connects to its journal gets plain line feeds; the others keep CR LF.
TEST(SorvadProcess, JournalStreamGetsPlainLineFeeds) {
    TempDir dir;
    dir.write("bad.tab", "bad line\n");
    struct stat info {};
    // run() truncates this file instead of replacing it, so the device and inode taken here still
    // name the stream sorvad receives as standard error.
    ASSERT_EQ(stat(dir.write(".err", "").c_str(), &info), 0);  // run() writes into this same file
    // JOURNAL_STREAM holds device:inode; sorvad compares it with its own standard error to decide
    // on line endings.
    const std::string journal = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    Outcome outcome = run(dir, {SORVAD_PATH, "-c", "bad.tab"}, {{"JOURNAL_STREAM", journal}});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, banner());
    // No CR anywhere, including in the memory line.
    EXPECT_EQ(outcome.err.find('\r'), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(" bytes\nSyntax: 'bad line'\n"), std::string::npos) << outcome.err;
}

TEST(SorvadProcess, StartRecordIsWrittenBeforeTheTableLoads) {
    TempDir dir;
    dir.write("bad.tab", "bad line\n");
    std::string log = dir.file("cron.log");
    Outcome outcome = run(dir, {SORVAD_PATH, "-c", "bad.tab"}, {{"CRONLOG", log}});
    EXPECT_EQ(outcome.status, 1);
    std::string text = read_file(log);
    // The start record is written even though the crontab then fails to parse.
    EXPECT_EQ(text.rfind("!cron started at ", 0), 0u) << text;
    // The only CR LF is the last two bytes, so the log holds exactly one line.
    EXPECT_EQ(text.find("\r\n"), text.size() - 2) << text;
}

// Without TZ the dates are the system's local time: here a zone file bound over /etc/localtime
// in a private mount namespace (where the test may make one).
TEST(SorvadProcess, UnsetTimeZoneIsTheSystemZone) {
    const std::string zone = "/usr/share/zoneinfo/Asia/Kolkata";
    // Skipped rather than failed where the tools or the zone data are missing.
    if (access("/usr/bin/unshare", X_OK) != 0 || access(zone.c_str(), R_OK) != 0)
        GTEST_SKIP() << "unshare or the zone file is missing";
    TempDir dir;
    dir.write("bad.tab", "bad line\n");
    const std::string log = dir.file("cron.log");
    const std::int64_t before = std::time(nullptr);
    // sh receives the zone path as $0 and the sorvad command as $@. It binds the zone over
    // /etc/localtime inside a private mount namespace, then execs sorvad there.
    Outcome outcome = run(dir,
                          {"/usr/bin/unshare", "-m", "/bin/sh", "-c", "mount --bind \"$0\" /etc/localtime && exec \"$@\"",
                           zone, SORVAD_PATH, "-c", "bad.tab"},
                          {{"CRONLOG", log}, {"TZ", UNSET}});
    const std::int64_t after = std::time(nullptr);
    // Without the log sorvad never ran, which happens when the mount is not permitted here.
    if (!std::filesystem::exists(log)) GTEST_SKIP() << "no mount namespace here: " << outcome.err;
    EXPECT_EQ(outcome.status, 1);
    const std::string text = read_file(log);
    const testing::ZoneFileClock in_zone(before, zone);
    bool shown_in_zone = false;
    // The start record may carry any second between before and after, so each candidate second is
    // formatted in the zone and compared in turn.
    for (std::int64_t t = before; t <= after; ++t)
        shown_in_zone |= text == "!cron started at " + dos::to_dos_text(date_text(t, in_zone));
    EXPECT_TRUE(shown_in_zone) << text << "expected a time of " << zone << " from " << date_text(before, in_zone);
}

// Output into a pipe whose reader has gone is lost; the scheduler goes on (it never ends of
// its own accord).
TEST(SorvadProcess, GoesOnWhenItsOutputHasNoReader) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() + "/pifs");
    dir.write("pifs/WP-pif.dvp", "any");
    dir.write("wp.tab", "0 12 * * * WP\n");
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    // Closing the read end at once leaves the pipe with no reader before sorvad writes its banner.
    close(pipe_ends[0]);
    const std::string crontab = dir.file("wp.tab");
    const std::string cronpif = "CRONPIF=" + dir.path() + "/pifs";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_ends[1], 1);
        // -v makes sorvad write to the dead pipe, and -n keeps the log out of the test.
        const char* argv[] = {SORVAD_PATH, "-n", "-v", "-c", crontab.c_str(), nullptr};
        const char* envp[] = {cronpif.c_str(), "TZ=UTC0", "ASAN_OPTIONS=verify_asan_link_order=0", nullptr};
        execve(argv[0], const_cast<char* const*>(argv), const_cast<char* const*>(envp));
        _exit(127);
    }
    close(pipe_ends[1]);
    // 700 ms gives sorvad time to write and to fail on the pipe. WNOHANG returning 0 means it is
    // still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "ended with status " << status;
    // The process is killed and reaped so that no scheduler outlives the test.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// SIGHUP reads the crontab again, a failed reload keeps the old schedule, and SIGTERM ends it.
TEST(SorvadProcess, HangupReloadsTheCrontab) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() + "/pifs");
    dir.write("pifs/A-pif.dvp", "any");
    dir.write("pifs/B-pif.dvp", "any");
    const std::string crontab = dir.write("crontab", "0 12 * * * A\n");
    const std::string log = dir.file("cron.log");
    const std::string out_path = dir.file(".out");
    const std::string err_path = dir.file(".err");
    const std::string cronpif = "CRONPIF=" + dir.path() + "/pifs";
    const std::string cronlog = "CRONLOG=" + log;
    const pid_t pid = fork();
    if (pid == 0) {
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        const char* argv[] = {SORVAD_PATH, "-v", "-c", crontab.c_str(), nullptr};
        const char* envp[] = {cronpif.c_str(), cronlog.c_str(), "TZ=UTC0", "ASAN_OPTIONS=verify_asan_link_order=0", nullptr};
        execve(argv[0], const_cast<char* const*>(argv), const_cast<char* const*>(envp));
        _exit(127);
    }
    auto count = [](const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    // With -v each load prints a "Next:" line, so one such line for A shows that the first crontab
    // is in force.
    EXPECT_TRUE(poll_until([&] { return count(read_file(out_path), "Next: 'A'") == 1; })) << read_file(out_path);

    // The file is rewritten before the signal, so the reload triggered by SIGHUP reads the new
    // text.
    dir.write("crontab", "0 12 * * * B\n");
    kill(pid, SIGHUP);
    EXPECT_TRUE(poll_until([&] { return count(read_file(out_path), "Next: 'B'") == 1; })) << read_file(out_path);
    // Standard error must hold nothing else after the first reload.
    EXPECT_EQ(without_memory_line(read_file(err_path)), "CRONTAB reloaded\r\n");

    dir.write("crontab", "bad line\n");
    kill(pid, SIGHUP);
    // A failed reload schedules the old job again, which prints a second "Next: 'B'" line.
    EXPECT_TRUE(poll_until([&] { return count(read_file(out_path), "Next: 'B'") == 2; })) << read_file(out_path);
    EXPECT_EQ(without_memory_line(read_file(err_path)),
              "CRONTAB reloaded\r\nSyntax: 'bad line'\r\nCRONTAB not reloaded, old schedule kept\r\n");
    int status = 0;
    // A failed reload does not end the process.
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "ended with status " << status;

    kill(pid, SIGTERM);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The status must show death by the signal itself, not a normal exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    // No job ran and no stop record was written, so the only line is the start record.
    EXPECT_EQ(count(read_file(log), "\r\n"), 1u) << read_file(log);  // the start record alone
}

TEST(SorvadProcess, LockModesAgainstASecondProcess) {
    TempDir dir;
    dir.write("bad.tab", "bad line\n");
    std::string log = dir.write("shared.log", "");
    struct Case {
        std::vector<std::string> options;
        bool lock_failure;
        bool empty_line;
        // A positive value makes the second process release the lock after that many milliseconds.
        int hold_milliseconds = -1;  // the second process holds the lock for good
    };
    const std::vector<Case> cases = {
        {{"-l"}, false, false},        // a local file is not locked
        {{"-L"}, true, false},
        {{"-L", "-l"}, false, false},  // the last one wins
        {{"-l", "-L"}, true, false},
        {{"-v", "-L"}, true, true},
        {{"-n", "-L"}, false, false},  // no log at all
        {{"-L"}, false, false, 1000},  // a short hold is waited out
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, so the checks below see only that run's writes.
        std::filesystem::resize_file(log, 0);
        // other holds a lock on the log during the run, as a second process would.
        SecondLocker other(log, c.hold_milliseconds);
        std::vector<std::string> command = {SORVAD_PATH};
        command.insert(command.end(), c.options.begin(), c.options.end());
        command.insert(command.end(), {"-c", "bad.tab"});
        Outcome outcome = run(dir, command, {{"CRONLOG", log}});
        // Only the first two options are named in failure messages; every case has one or two.
        std::string shown = c.options[0] + (c.options.size() > 1 ? " " + c.options[1] : "");
        std::string err = without_memory_line(outcome.err);
        if (c.lock_failure) {
            // In verbose mode the report starts with an empty line.
            std::string report_start = std::string(c.empty_line ? "\r\n" : "") + "Lock failure on logfile @ ";
            EXPECT_EQ(err.rfind(report_start, 0), 0u) << shown << ": " << err;
            EXPECT_NE(err.find("\r\nVerbose mode and logfile disabled\r\nSyntax: 'bad line'\r\n"), std::string::npos)
                << shown << ": " << err;
            // After a lock failure nothing reaches the log, not even the start record.
            EXPECT_EQ(read_file(log), "") << shown;
        } else {
            EXPECT_EQ(err, "Syntax: 'bad line'\r\n") << shown;
            // With -n there is no start record; otherwise the log must begin with one.
            bool logged = c.options[0] != "-n";
            EXPECT_EQ(read_file(log).rfind("!cron started at ", 0), logged ? 0u : std::string::npos) << shown;
        }
    }
}

TEST(SorvadProcess, CompanionToolWritesAndShowsRecords) {
    TempDir dir;
    Outcome made = run(dir, {SORPIF_PATH, "-d", "/tmp", "JOB-pif.dvp", "/bin/echo", "a b", "c"}, {});
    EXPECT_EQ(made.status, 0) << made.err;
    // The record written is always 416 bytes, whatever the lengths of its fields.
    EXPECT_EQ(std::filesystem::file_size(dir.file("JOB-pif.dvp")), 416u);
    Outcome shown = run(dir, {SORPIF_PATH, "-s", "JOB-pif.dvp"}, {});
    EXPECT_EQ(shown.status, 0);
    // The tool writes LF, yet these lines arrive with CR LF endings.
    EXPECT_EQ(shown.out, "program: /bin/echo\r\nparameter: a b\r\nparameter: c\r\ndirectory: /tmp\r\n");
    Outcome usage = run(dir, {SORPIF_PATH, "only-a-file"}, {});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err.rfind("USE: sorpif", 0), 0u);
    Outcome too_long = run(dir, {SORPIF_PATH, "X-pif.dvp", std::string(200, 'p')}, {});
    EXPECT_EQ(too_long.status, 1);
    // The 200-byte program exceeds the 127-byte limit, and encoding fails before any file is
    // opened.
    EXPECT_EQ(too_long.err, "sorpif: program must have 1 to 127 bytes\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("X-pif.dvp")));
    // After "--" a file name may begin with a dash; without it, such a word is an option.
    EXPECT_EQ(run(dir, {SORPIF_PATH, "--", "-dash-pif.dvp", "/bin/true"}, {}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("-dash-pif.dvp")));
    // Without --, a first word beginning with '-' is read as an unknown option and gives usage
    // status 2.
    EXPECT_EQ(run(dir, {SORPIF_PATH, "-other-pif.dvp", "/bin/true"}, {}).status, 2);
}

TEST(SorvadProcess, JobReallyStartsAtItsMinute) {
    // The fake clock comes from faketime; without it the test is skipped.
    if (access("/usr/bin/faketime", X_OK) != 0) GTEST_SKIP() << "faketime is not installed";
    TempDir dir;
    std::string pif = dir.path() + "/pifs";
    std::filesystem::create_directory(pif);
    std::string first = dir.file("first.txt");
    std::string second = dir.file("second.txt");
    // The first job names an absolute shell and writes first.txt through its own redirection.
    ASSERT_EQ(run(dir, {SORPIF_PATH, pif + "/JOB-pif.dvp", "/bin/sh", "-c", "echo ran > " + first}, {}).status, 0);
    // The second job runs in dir given by -d, so the relative name second.txt lands there.
    ASSERT_EQ(run(dir, {SORPIF_PATH, "-d", dir.path(), pif + "/TOUCH-pif.dvp", "touch", "second.txt"}, {}).status, 0);
    // Both PIF records are named on one crontab line, so they start at the same minute.
    dir.write("crontab", "0 12 * * * JOB;TOUCH\n");
    std::string log = dir.file("cron.log");
    std::string out_path = dir.file(".out");
    // The clock starts a few seconds before noon and runs on from there.
    Outcome outcome = run(dir, {"/usr/bin/faketime", "2030-01-01 11:59:54", SORVAD_PATH, "-v", "-c", "crontab"},
                          {{"CRONPIF", pif}, {"CRONLOG", log}}, [&] {
                              return std::filesystem::exists(second) && read_file(first) == "ran\n" &&
                                     read_file(out_path).find("Wed Jan 02") != std::string::npos;
                          });
    EXPECT_EQ(read_file(first), "ran\n");
    EXPECT_TRUE(std::filesystem::exists(second));
    // Each line reached the file before the wait that followed it.
    EXPECT_EQ(outcome.out, banner() + "\r\n" +
                               "Next: 'JOB;TOUCH'  @ Tue Jan 01 12:00:00 2030\r\n"
                               "Next: 'JOB;TOUCH'  @ Wed Jan 02 12:00:00 2030\r\n");
    std::string text = read_file(log);
    std::vector<std::string> lines;
    // Splits the log on CR LF; any text after the last CR LF is dropped.
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    // The lines are the start record, the crontab entry and one line for each PIF record started.
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(lines[0].rfind("!cron started at Tue Jan 01 ", 0), 0u) << text;
    EXPECT_EQ(lines[1].rfind("> 'JOB;TOUCH' Tue Jan 01 12:00:", 0), 0u) << text;
    EXPECT_EQ(lines[2].rfind(">> '" + pif + "/JOB-pif.dvp' Tue Jan 01 12:00:", 0), 0u) << text;
    EXPECT_EQ(lines[3].rfind(">> '" + pif + "/TOUCH-pif.dvp' Tue Jan 01 12:00:", 0), 0u) << text;
}

}  // namespace
}  // namespace sorvad
