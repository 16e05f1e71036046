// The executable check against a temporary directory, and the base name it measures.
#include "executable_check.hpp"
#include "host_files.hpp"
#include "message_log.hpp"
#include "screen/key_codes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tamvedit {
namespace {

namespace fs = std::filesystem;

// A dot inside a directory is skipped when later dots exist. With several dots, the last one wins,
// so "A.B.EXE" gives "A.B".
TEST(TamveditExecutableCheck, BaseNames) {
    struct {
        const char* name;
        const char* base;
    } cases[] = {
        {"C:\\UTIL\\BACKUP.BAT", "BACKUP"}, {"BACKUP.BAT", "BACKUP"}, {"A:X.CMD", "X"},
        {"C:\\.EXE", ""}, {"C:.COM", ""}, {"EXE", ""}, {".EXE", ""}, {"", ""},
        {"C:\\DIR.X\\RUN", "DIR"}, {"/opt/tools/run.bat", "run"}, {"A.B.EXE", "A.B"},
        {"C:\\PROGRAMS\\LONGNAME1.EXE", "LONGNAME1"},
    };
    for (const auto& c : cases) EXPECT_EQ(base_name(c.name), c.base) << c.name;
}

// The directory holds Util/backup.bat and run.com, and the working directory is switched to it so
// relative names resolve there. TearDown restores the old working directory before removing this
// one.
class TamveditExecutableFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/tamvedit-exe-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        fs::create_directories(dir + "/Util");
        std::ofstream(dir + "/Util/backup.bat") << "";
        std::ofstream(dir + "/run.com") << "";
        old_cwd = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(old_cwd);
        fs::remove_all(dir);
    }
    std::string dir;
    fs::path old_cwd;
};

// Case is ignored in every path part, so UTIL matches Util. A drive path in backslash form does
// not resolve on the host, and neither does an empty name.
TEST_F(TamveditExecutableFiles, ExistenceIgnoresCaseInEveryPart) {
    EXPECT_TRUE(file_exists_ignoring_case(dir + "/UTIL/BACKUP.BAT"));
    EXPECT_TRUE(file_exists_ignoring_case(dir + "/Util/backup.bat"));
    EXPECT_TRUE(file_exists_ignoring_case("UTIL/BACKUP.BAT"));
    EXPECT_TRUE(file_exists_ignoring_case("./RUN.COM"));
    EXPECT_FALSE(file_exists_ignoring_case("UTIL/MISSING.BAT"));
    EXPECT_FALSE(file_exists_ignoring_case("C:\\UTIL\\BACKUP.BAT"));
    EXPECT_FALSE(file_exists_ignoring_case(""));
}

TEST_F(TamveditExecutableFiles, TableOfNames) {
    // Only the part after the temporary directory is upper case, since the directory's own case is
    // kept as created.
    const std::string upper_dir = dir;  // the directory part as stored; the rest is upper case
    struct {
        std::string field;
        bool accepted;
        std::vector<std::string> log;
    } cases[] = {
        {upper_dir + "/UTIL/BACKUP.BAT", true, {}},
        {"C:\\UTIL\\BACKUP.BAT", true, {"!Warning!  Unable to access the executable."}},
        {"/NOWHERE/X.BAT", true, {"!Warning!  Unable to access the executable."}},
        {"RUN.COM", true, {"!Warning!  No drive.  Tamvik will not execute jobs via the path."}},
        {"BACKUP.BAT", true,
         {"!Warning!  No drive.  Tamvik will not execute jobs via the path.",
          "!Warning!  Unable to access the executable."}},
        {"C:\\PROGRAMS\\LONGNAME1.EXE", true,
         {"!Warning!  Executable name is not in standard DOS format.",
          "!Warning!  Unable to access the executable."}},
        {"LONGNAME1.EXE", true,
         {"!Warning!  No drive.  Tamvik will not execute jobs via the path.",
          "!Warning!  Executable name is not in standard DOS format.",
          "!Warning!  Unable to access the executable."}},
        {"C:\\NOTES.TXT", false, {"!Must specify a .BAT, .CMD, .COM or .EXE extension."}},
        {"C:\\MY PROG.EXE", false, {"!Blanks found in the executable name."}},
        {" C:\\X.EXE", false, {"!Blanks found in the executable name."}},
        {"", false, {"!Error!  Invalid program name."}},
        {"EXE", false, {"!Error!  Invalid program name."}},
        {"C:\\.EXE", false, {"!Error!  Invalid program name."}},
        {"C:.COM", false, {"!Error!  Invalid program name."}},
        {"A:X.CMD", true, {"!Warning!  Unable to access the executable."}},
        {"a:x.cmd", true, {"!Warning!  Unable to access the executable."}},
    };
    // Each case has its own console and log. One Enter is queued per expected alert to dismiss it,
    // and the field is padded to 64 as the form stores it.
    for (auto& c : cases) {
        SCOPED_TRACE(c.field);
        TestConsole tc;
        MessageLog log(tc);
        for (std::size_t i = 0; i < c.log.size(); ++i) tc.keys.add(KEY_ENTER);
        std::string text = c.field;
        text.resize(64, ' ');
        std::string before = text;
        EXPECT_EQ(check_executable(text), c.accepted);
        EXPECT_EQ(log.entries, c.log);
        // The check must leave the field's text unchanged.
        EXPECT_EQ(text, before);
    }
}

}  // namespace
}  // namespace tamvedit
