// Detached starts as real processes: session, descriptors, directory, no zombie, failed exec.
#include "multitasker.hpp"
#include "spawn.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace sorvad {
namespace {

class SorvadSpawn : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "sorvad-spawn-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Waits (polling, with a deadline) until the file exists and has a complete last line.
    std::string wait_for(const std::string& path) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(path);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text.find("end\n") != std::string::npos) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "(timed out)";
    }

    // Waits (polling, with a deadline) until the file exists; returns its text.
    std::string wait_for_file(const std::string& path) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(path)) {
                std::ifstream in(path);
                return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "";
    }

    static void expect_no_children() {
        int status = 0;
        EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }

    std::string dir_;
};

std::string link_of(const std::string& path) {
    std::error_code error;
    auto target = std::filesystem::read_symlink(path, error);
    return error ? "" : target.string();
}

TEST_F(SorvadSpawn, ProgramRunsDetachedWithOnlyItsThreeDescriptors) {
    int leaked = open("/dev/null", O_RDONLY);  // a descriptor without close-on-exec
    ASSERT_GE(leaked, 3);
    std::string pid_file = dir_ + "/pid";
    // The program tells its pid and becomes a sleep, which is then looked at from outside.
    ASSERT_EQ(spawn_detached({"sh", {"-c", "echo $$ > \"$0\".new; mv \"$0\".new \"$0\"; exec sleep 30", pid_file}, dir_}),
              0);
    expect_no_children();
    close(leaked);
    std::string pid_text = wait_for_file(pid_file);
    ASSERT_FALSE(pid_text.empty());
    pid_t pid = std::stoi(pid_text);
    std::string proc = "/proc/" + std::to_string(pid);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (link_of(proc + "/exe").find("sleep") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    std::vector<std::string> fds;
    for (const auto& item : std::filesystem::directory_iterator(proc + "/fd")) fds.push_back(item.path().filename());
    std::sort(fds.begin(), fds.end());
    EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(link_of(proc + "/fd/0"), "/dev/null");
    EXPECT_EQ(link_of(proc + "/fd/1"), link_of("/proc/self/fd/1"));
    EXPECT_EQ(link_of(proc + "/fd/2"), link_of("/proc/self/fd/2"));
    EXPECT_EQ(link_of(proc + "/cwd"), std::filesystem::canonical(dir_).string());
    std::ifstream stat(proc + "/stat");
    std::string field_pid, comm, state;
    long parent = 0, group = 0, session = 0;
    stat >> field_pid >> comm >> state >> parent >> group >> session;
    EXPECT_EQ(session, pid);       // its own session
    EXPECT_NE(parent, getpid());   // not our child: nothing to wait for
    kill(pid, SIGTERM);
}

// The scheduler ignores SIGPIPE for itself; a started program gets every signal's default.
TEST_F(SorvadSpawn, ProgramStartsWithDefaultSignals) {
    struct sigaction ignore {}, was {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &was);
    std::string out = dir_ + "/signals";
    ASSERT_EQ(spawn_detached({"sh", {"-c", "grep SigIgn /proc/self/status > \"$0\".new; echo end >> \"$0\".new; mv \"$0\".new \"$0\"", out}, dir_}),
              0);
    sigaction(SIGPIPE, &was, nullptr);
    const std::string text = wait_for(out);
    ASSERT_EQ(text.rfind("SigIgn:\t", 0), 0u) << text;
    const unsigned long long ignored = std::stoull(text.substr(8, 16), nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << text;
}

// The program gets the scheduler's environment as it was given, TZ and all.
TEST_F(SorvadSpawn, EnvironmentIsPassedOnAsGiven) {
    std::string report = dir_ + "/report";
    const char* saved = std::getenv("TZ");
    const std::string saved_zone = saved ? saved : "";
    setenv("TZ", "Europe/Berlin", 1);
    setenv("SORVAD_KEPT", "y", 1);
    EXPECT_EQ(spawn_detached({"/bin/sh", {"-c", "echo \"${TZ-none} ${SORVAD_KEPT-none}\" > " + report + "; echo end >> " + report}, ""}),
              0);
    EXPECT_EQ(wait_for(report), "Europe/Berlin y\nend\n");
    unsetenv("SORVAD_KEPT");
    if (saved) setenv("TZ", saved_zone.c_str(), 1);
    else unsetenv("TZ");
}

// A start that fails reports the error number of what failed; nothing stays behind.
TEST_F(SorvadSpawn, FailedStartsReportTheirErrorNumber) {
    auto make = [&](const std::string& name, const std::string& text, mode_t mode) {
        std::ofstream(dir_ + "/" + name) << text;
        chmod((dir_ + "/" + name).c_str(), mode);
        return dir_ + "/" + name;
    };
    struct Case {
        const char* what;
        ProgramRecord record;
        int error;
    };
    const std::vector<Case> cases = {
        {"missing file", {dir_ + "/no-such-program", {}, ""}, ENOENT},
        {"name not in PATH", {"sorvad-no-such-program", {}, ""}, ENOENT},
        {"not executable", {make("plain", "#!/bin/sh\n", 0644), {}, ""}, EACCES},
        {"directory", {dir_, {}, ""}, EACCES},
        {"bad interpreter", {make("bad-interpreter", "#!/no/such/interpreter\n", 0755), {}, ""}, ENOENT},
        {"missing start directory", {"/bin/true", {}, dir_ + "/no-such-dir"}, ENOENT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spawn_detached(c.record), c.error) << c.what << ": " << std::strerror(c.error);
        expect_no_children();
    }
}

// An executable script without "#!" runs through /bin/sh with its parameters, as shells run it.
TEST_F(SorvadSpawn, ScriptWithoutInterpreterLineRunsThroughTheShell) {
    std::string script = dir_ + "/no-hash-bang";
    std::ofstream(script) << "echo \"$1\" > \"$2\"; echo end >> \"$2\"\n";
    chmod(script.c_str(), 0755);
    EXPECT_EQ(spawn_detached({script, {"first parameter", dir_ + "/report"}, ""}), 0);
    EXPECT_EQ(wait_for(dir_ + "/report"), "first parameter\nend\n");
}

TEST_F(SorvadSpawn, HostMultitaskerStartsFromRecordBytesAndRefusesOthers) {
    std::string report = dir_ + "/report";
    std::string error;
    auto bytes = encode_program_record({"/bin/sh", {"-c", "echo end > " + report}, ""}, error);
    ASSERT_TRUE(bytes) << error;
    HostMultitasker multitasker;
    EXPECT_TRUE(multitasker.dv_present());
    std::array<std::uint8_t, 416> garbage{};
    EXPECT_EQ(multitasker.dv_start_application(garbage.data(), garbage.size()), ENOEXEC);
    EXPECT_EQ(multitasker.dv_start_application(bytes->data(), bytes->size()), 0);
    EXPECT_EQ(wait_for(report), "end\n");
    expect_no_children();
}

// Where sorvad is the process that ended programs are handed to (the first process of a
// container; here a sub-reaper), it collects them: none stays behind as a zombie.
TEST_F(SorvadSpawn, EndedProgramsAreCollectedWhereTheyComeBack) {
    std::string report = dir_ + "/report";
    std::string error;
    auto bytes = encode_program_record({"/bin/sh", {"-c", "sleep 0.3; echo end > " + report}, ""}, error);
    ASSERT_TRUE(bytes) << error;
    const pid_t tester = fork();
    if (tester == 0) {
        if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) _exit(2);
        HostMultitasker multitasker;
        multitasker.dv_start_application(bytes->data(), bytes->size());
        // The program ends while the scheduler waits: it is collected then, not at the next
        // wait (which may be a day away).
        multitasker.dv_sleep(static_cast<std::int64_t>(std::time(nullptr)) + 2);
        siginfo_t info{};
        _exit(waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(tester, &status, 0), tester);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(SorvadSleep, AbsoluteWaitReturnsAtOnceForAPastTimeAndWaitsForAFutureOne) {
    HostMultitasker multitasker;
    multitasker.dv_sleep(0);
    auto before = std::chrono::system_clock::now();
    std::int64_t due = std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count() + 1;
    multitasker.dv_sleep(due);
    auto after = std::chrono::system_clock::now();
    EXPECT_GE(std::chrono::duration_cast<std::chrono::seconds>(after.time_since_epoch()).count(), due);
}

// A wake-up that comes before the wait begins still ends it: a signal's request is not slept past.
TEST(SorvadSleep, WakeBeforeTheWaitEndsIt) {
    HostMultitasker multitasker;
    const auto before = std::chrono::steady_clock::now();
    HostMultitasker::wake_sleep();
    multitasker.dv_sleep(static_cast<std::int64_t>(std::time(nullptr)) + 60);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
    // The wake-up was used up: the next wait lasts until its time.
    auto wall_seconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    const std::int64_t due = wall_seconds() + 1;
    multitasker.dv_sleep(due);
    EXPECT_GE(wall_seconds(), due);
}

TEST(SorvadSpawnResolve, NamesWithoutSlashAreLookedUpInPath) {
    EXPECT_EQ(resolve_program("/x/y"), "/x/y");
    EXPECT_EQ(resolve_program("./y"), "./y");
    std::string sh = resolve_program("sh");
    EXPECT_EQ(sh.substr(sh.size() - 3), "/sh");
    EXPECT_EQ(resolve_program("sorvad-no-such-program"), "");
    // An empty or relative entry is found from the current directory, as an absolute path (the
    // program starts elsewhere, in its own start directory).
    const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    char* here = getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    const std::string dir = (std::filesystem::temp_directory_path() / "sorvad-resolve-XXXXXX").string();
    std::string made = dir;
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    std::filesystem::create_directory(made + "/bin");
    for (const char* name : {"/here-prog", "/bin/rel-prog"}) {
        std::ofstream(made + name) << "#!/bin/sh\n";
        chmod((made + name).c_str(), 0755);
    }
    ASSERT_EQ(chdir(made.c_str()), 0);
    setenv("PATH", "/nonexistent::bin", 1);
    const std::string real = std::filesystem::canonical(made).string();
    EXPECT_EQ(std::filesystem::canonical(resolve_program("here-prog")).string(), real + "/here-prog");
    EXPECT_EQ(resolve_program("here-prog")[0], '/');
    EXPECT_EQ(resolve_program("rel-prog")[0], '/');
    EXPECT_EQ(std::filesystem::canonical(resolve_program("rel-prog")).string(), real + "/bin/rel-prog");
    // Without a current directory (it was removed), a relative entry names nothing: not the
    // same name from the root.
    ASSERT_EQ(chdir((made + "/bin").c_str()), 0);
    std::filesystem::remove_all(made);
    setenv("PATH", "bin", 1);
    EXPECT_EQ(resolve_program("sh"), "");
    setenv("PATH", saved_path.c_str(), 1);
    ASSERT_EQ(chdir(here), 0);
    std::free(here);
    std::filesystem::remove_all(made);
}

}  // namespace
}  // namespace sorvad
