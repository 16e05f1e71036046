// The schedule file on a real directory: case-blind lookup, CR LF text and safe replacement.
#include "schedule_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tamvedit {
namespace {

namespace fs = std::filesystem;

class TamveditScheduleFile : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/tamvedit-file-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir;
};

TEST_F(TamveditScheduleFile, FindsTheNameIgnoringCase) {
    EXPECT_EQ(find_schedule_file(dir), std::nullopt);
    write("other.sch", "");
    EXPECT_EQ(find_schedule_file(dir), std::nullopt);
    write("tamvik.sch", "");
    EXPECT_EQ(find_schedule_file(dir), "tamvik.sch");
    write("Tamvik.Sch", "");
    EXPECT_EQ(find_schedule_file(dir), "Tamvik.Sch");  // byte order: upper case first
    write("TAMVIK.SCH", "");
    EXPECT_EQ(find_schedule_file(dir), "TAMVIK.SCH");
}

TEST_F(TamveditScheduleFile, ReadsInTextModeAndWritesCrLf) {
    write("tamvik.sch", "1 2 3 4 Mo A:X.BAT p\r\n\r\n5 6 7 8 Tu B:Y.BAT\r\n\x1a" "9 9 9 9 Sa C:Z.BAT\r\n");
    std::string text;
    ASSERT_TRUE(read_schedule_file(dir + "/tamvik.sch", text));
    JobList list;
    ASSERT_EQ(load_schedule_text(text, list), 2);  // Ctrl-Z ends the file
    ASSERT_TRUE(replace_schedule_file(dir + "/tamvik.sch", schedule_text(list)));
    EXPECT_EQ(read("tamvik.sch"),
              " 1       2    3   4  Mo              A:X.BAT  p\r\n"
              " 5       6    7   8  Tu              B:Y.BAT  \r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"tamvik.sch"});
}

TEST_F(TamveditScheduleFile, UnreadableFileIsReported) {
    std::string text;
    EXPECT_FALSE(read_schedule_file(dir + "/TAMVIK.SCH", text));
    fs::create_directory(dir + "/TAMVIK.SCH");
    EXPECT_FALSE(read_schedule_file(dir + "/TAMVIK.SCH", text));
}

TEST_F(TamveditScheduleFile, FailedReplaceKeepsTheOldFileAndLeavesNoTemporary) {
    fs::create_directory(dir + "/TAMVIK.SCH");  // rename of a file over a directory fails
    EXPECT_FALSE(replace_schedule_file(dir + "/TAMVIK.SCH", "x\n"));
    EXPECT_EQ(entries(), std::vector<std::string>{"TAMVIK.SCH"});
    EXPECT_FALSE(replace_schedule_file(dir + "/missing/TAMVIK.SCH", "x\n"));
}

TEST_F(TamveditScheduleFile, ReplaceKeepsModeAndFollowsALink) {
    write("real.sch", "old\r\n");
    chmod((dir + "/real.sch").c_str(), 0640);
    fs::create_symlink("real.sch", dir + "/TAMVIK.SCH");
    ASSERT_TRUE(replace_schedule_file(dir + "/TAMVIK.SCH", "new\n"));
    EXPECT_TRUE(fs::is_symlink(dir + "/TAMVIK.SCH"));
    EXPECT_EQ(read("real.sch"), "new\r\n");
    struct stat st {};
    ASSERT_EQ(stat((dir + "/real.sch").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A link to nothing is followed as opening it for writing would: the file it names is created,
// through a chain of links and relative to each link's own directory; the links stay.
TEST_F(TamveditScheduleFile, ReplaceThroughALinkToNothingCreatesItsTarget) {
    fs::create_directories(dir + "/a/b");
    fs::create_symlink("a/step", dir + "/TAMVIK.SCH");
    fs::create_symlink("b/jobs.sch", dir + "/a/step");
    EXPECT_FALSE(schedule_file_present(dir + "/TAMVIK.SCH"));
    ASSERT_TRUE(replace_schedule_file(dir + "/TAMVIK.SCH", "new\n"));
    EXPECT_EQ(read("a/b/jobs.sch"), "new\r\n");
    EXPECT_TRUE(fs::is_symlink(dir + "/TAMVIK.SCH"));
    EXPECT_TRUE(fs::is_symlink(dir + "/a/step"));
    EXPECT_TRUE(schedule_file_present(dir + "/TAMVIK.SCH"));

    fs::create_symlink(dir + "/a/absolute.sch", dir + "/tamvik.sch");
    ASSERT_TRUE(replace_schedule_file(dir + "/tamvik.sch", "abs\n"));
    EXPECT_EQ(read("a/absolute.sch"), "abs\r\n");

    // Links in a loop, or to a directory that does not exist, fail and leave the links alone.
    fs::create_symlink("loop2", dir + "/loop1");
    fs::create_symlink("loop1", dir + "/loop2");
    EXPECT_FALSE(replace_schedule_file(dir + "/loop1", "x\n"));
    EXPECT_TRUE(fs::is_symlink(dir + "/loop1"));
    fs::create_symlink("nowhere/x.sch", dir + "/lost");
    EXPECT_FALSE(replace_schedule_file(dir + "/lost", "x\n"));
    EXPECT_TRUE(fs::is_symlink(dir + "/lost"));
}

TEST_F(TamveditScheduleFile, AFileComesBeforeALinkToNothing) {
    fs::create_symlink("missing.sch", dir + "/TAMVIK.SCH");
    EXPECT_EQ(find_schedule_file(dir), "TAMVIK.SCH");  // found, as a file to create
    write("tamvik.SCH", "x\r\n");
    EXPECT_EQ(find_schedule_file(dir), "tamvik.SCH");
}

TEST_F(TamveditScheduleFile, NewFileGetsTheUsualCreationMode) {
    mode_t old = umask(022);
    ASSERT_TRUE(replace_schedule_file(dir + "/TAMVIK.SCH", ""));
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat((dir + "/TAMVIK.SCH").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(read("TAMVIK.SCH"), "");
}

// Runs the replacement in a child process as a user other than the file's owner (nobody when
// the tests run as root, else this user, for whom the modes count all the same).
bool replace_as_other_user(const std::string& path, const std::string& text) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        _exit(replace_schedule_file(path, text) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(TamveditScheduleFile, ReadOnlyFileIsNotReplaced) {
    chmod(dir.c_str(), 0777);  // the directory would take a new file
    write("TAMVIK.SCH", "old\r\n");
    chmod((dir + "/TAMVIK.SCH").c_str(), 0444);
    EXPECT_FALSE(replace_as_other_user(dir + "/TAMVIK.SCH", "new\n"));
    EXPECT_EQ(read("TAMVIK.SCH"), "old\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"TAMVIK.SCH"});
}

TEST_F(TamveditScheduleFile, WritableFileInAClosedDirectoryIsWrittenOver) {
    write("TAMVIK.SCH", "old\r\n");
    chmod((dir + "/TAMVIK.SCH").c_str(), 0666);
    chmod(dir.c_str(), 0755);  // no new file can be made here by others
    EXPECT_TRUE(replace_as_other_user(dir + "/TAMVIK.SCH", "new\n"));
    EXPECT_EQ(read("TAMVIK.SCH"), "new\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"TAMVIK.SCH"});
}

// Written in place (the file has another link), a text that finds no room fails before any
// old byte is overwritten.
TEST_F(TamveditScheduleFile, InPlaceSaveWithoutRoomLeavesTheOldFileWhole) {
    const std::string old_text(100, 'o');
    write("TAMVIK.SCH", old_text);
    fs::create_hard_link(dir + "/TAMVIK.SCH", dir + "/backup.sch");
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{150, 150};  // no file may grow beyond 150 bytes
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        _exit(replace_schedule_file(dir + "/TAMVIK.SCH", std::string(300, 'n')) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(read("TAMVIK.SCH"), old_text);
    EXPECT_EQ(read("backup.sch"), old_text);
}

TEST_F(TamveditScheduleFile, HardLinksAndOwnerAreKept) {
    write("TAMVIK.SCH", "old\r\n");
    fs::create_hard_link(dir + "/TAMVIK.SCH", dir + "/backup.sch");
    ASSERT_TRUE(replace_schedule_file(dir + "/TAMVIK.SCH", "new\n"));
    EXPECT_EQ(read("backup.sch"), "new\r\n");  // the same file under its other name
    fs::remove(dir + "/backup.sch");
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another owner or group needs root";
    // In a directory whose new files take its group (set-group-ID), the file keeps its own.
    const gid_t own_group = getegid();
    ASSERT_EQ(chown(dir.c_str(), static_cast<uid_t>(-1), own_group == 65534 ? 0 : 65534), 0);
    chmod(dir.c_str(), 02700);
    ASSERT_TRUE(replace_schedule_file(dir + "/TAMVIK.SCH", "grouped\n"));
    struct stat kept {};
    ASSERT_EQ(stat((dir + "/TAMVIK.SCH").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_gid, own_group);
    chmod(dir.c_str(), 0700);
    ASSERT_EQ(chown((dir + "/TAMVIK.SCH").c_str(), 65534, 65534), 0);
    ASSERT_TRUE(replace_schedule_file(dir + "/TAMVIK.SCH", "newer\n"));
    struct stat st {};
    ASSERT_EQ(stat((dir + "/TAMVIK.SCH").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(read("TAMVIK.SCH"), "newer\r\n");
}

}  // namespace
}  // namespace tamvedit
