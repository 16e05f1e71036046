// The built tamvedit in a real terminal: tmux at 80 x 25 on its own socket, in a temporary
// directory. Creates the schedule, adds a job through the form, moves, deletes and saves.
#include "tmux_editor.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace tamvedit_e2e;

TEST(TamveditE2e, CreateAddMoveDeleteAndSaveInATerminal) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    char name[] = "/tmp/tamvedit-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string dir = name;
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH);
        ASSERT_TRUE(tmux.started());
        tmux.wait_for("Unable to find the TAMVIK.SCH file.  Create a new one?  N");
        tmux.keys("y Enter");

        auto screen = tmux.wait_at(1, 25, " Tamvik Schedule Editor v1.10 ");
        EXPECT_EQ(columns(screen[3], 2, 11), "Job   Minut");
        EXPECT_EQ(columns(screen[9], 3, 22), "Job   Minute   Hours  ");
        EXPECT_EQ(columns(screen[10], 3, 3), "═══");
        EXPECT_EQ(columns(screen[11], 1, 14), "->  1      *  ");
        EXPECT_EQ(columns(screen[12], 3, 3), "  2");
        EXPECT_EQ(columns(screen[24], 0, 45), " Enter-Edit       A-Add          ↑↓ - View Jo");
        EXPECT_EQ(columns(screen[4], 2, 3), "  1");

        // A new job: the minute is refused first, then corrected.
        tmux.keys("a");
        tmux.wait_at(4, 2, "  2");
        tmux.literal("75");
        tmux.keys("Enter");
        tmux.wait_for("Minute must be * or between 0 and 59.");
        tmux.keys("Enter");
        tmux.literal("30");
        tmux.keys("Enter Enter");  // minute, increment
        tmux.literal(" 2");
        tmux.keys("Enter");  // hour
        tmux.literal(" 2");
        tmux.keys("Enter Enter Enter Enter");  // end hour, increment, day, month
        for (int d = 0; d < 7; ++d) tmux.keys("y Enter");
        tmux.literal("A:\\UTIL\\backup.bat");
        tmux.keys("Enter");
        tmux.wait_for("Warning!  Unable to access the executable.");
        tmux.keys("Enter");
        tmux.literal("/Q");
        tmux.keys("Enter");
        screen = tmux.wait_at(12, 1, "->  2     30      2       *      *     SU MO TU WE TH FR SA   BACKUP.BAT");
        EXPECT_EQ(columns(screen[5], 14, 18), "A:\\UTIL\\BACKUP.BAT");
        EXPECT_EQ(columns(screen[6], 14, 3), "/Q ");

        // Move up, down and up again, then delete job 1.
        tmux.keys("Up");
        tmux.wait_at(11, 1, "->");
        tmux.keys("Down");
        tmux.wait_at(12, 1, "->");
        tmux.keys("Up d");
        tmux.wait_for("Ok to delete item?  N");
        tmux.keys("y Enter");
        screen = tmux.wait_at(12, 1, "    2               ");  // the prompt's box gone too
        EXPECT_EQ(columns(screen[11], 1, 12), "->  1     30");

        tmux.keys("Escape");
        tmux.wait_for("Ok to exit?  N");
        tmux.keys("y Enter");
        tmux.wait_for("Save changes?  Y");
        tmux.keys("Enter");
        tmux.wait_for("Changes Saved.  Hit any key to exit.");
        tmux.keys("Enter");
        screen = tmux.wait_for("EXIT=0");
        EXPECT_EQ(screen[0], "Tamvik Schedule Editor v1.10, one of the Tamvik Tools.");
    }
    EXPECT_EQ(read_file(dir + "/TAMVIK.SCH"), "30       2    *   *  SuMoTuWeThFrSa  A:\\UTIL\\BACKUP.BAT  /Q\r\n");
    fs::remove_all(dir);
}

// Pasted text is typed, as far as its first line goes: its line ends and what follows them
// never open, confirm or answer anything.
TEST(TamveditE2e, PastedTextIsOnlyTyped) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const std::string job = "30       2    *   *  SuMoTuWeThFrSa  A:\\UTIL\\BACKUP.BAT  /Q\r\n";
    const std::string dir = directory_with(job);
    ASSERT_FALSE(dir.empty());
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH);
        ASSERT_TRUE(tmux.started());
        tmux.wait_at(11, 1, "->  1     30");
        // In the list: an Enter in the paste would open job 1's form, and "d" "y" would delete.
        tmux.paste("x\rdy\r", dir + "/.paste");
        tmux.keys("a");  // typed after the paste: the form of a new job 2
        tmux.wait_at(4, 2, "  2");
        // In the form's minute field: the first line is typed, the rest dropped.
        tmux.paste("45\r17\r", dir + "/.paste");
        tmux.wait_for("45");
        tmux.keys("Escape");
        tmux.wait_for("Discontinue editing current record?");
        tmux.keys("y Enter");
        auto screen = tmux.wait_at(12, 1, "    2               ");  // the prompt's box gone too
        EXPECT_EQ(columns(screen[11], 1, 12), "->  1     30");
        tmux.leave_without_saving();
    }
    EXPECT_EQ(read_file(dir + "/TAMVIK.SCH"), job);
    fs::remove_all(dir);
}

// A slow link may cut the paste's end mark with a pause, or lose it: the paste still ends, and
// Enter works again afterwards.
TEST(TamveditE2e, PasteEndsWhenItsEndMarkIsCutOrLost) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const std::string dir = directory_with("30       2    *   *  Mo  A:X.BAT  /Q\r\n");
    ASSERT_FALSE(dir.empty());
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH);
        ASSERT_TRUE(tmux.started());
        tmux.wait_at(11, 1, "->  1     30");
        tmux.keys("-H 1b 5b 32 30 30 7e 78 1b 5b 32 30");  // paste start, "x", the end mark cut
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tmux.keys("-H 31 7e");
        tmux.keys("Enter");  // opens job 1's form, which Esc offers to leave
        tmux.keys("Escape");
        tmux.wait_for("Discontinue editing current record?");
        tmux.keys("y Enter");
        tmux.wait_at(11, 1, "->  1     30");
        tmux.keys("-H 1b 5b 32 30 30 7e 78");  // a paste whose end mark never comes
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        tmux.leave_without_saving();
    }
    fs::remove_all(dir);
}

// Without colours the field being edited still stands out: reverse and underlined, the
// other fields reverse only.
TEST(TamveditE2e, FieldBeingEditedStandsOutWithoutColours) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const std::string dir = directory_with("30       2    *   *  Mo  A:X.BAT  /Q\r\n");
    ASSERT_FALSE(dir.empty());
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH, "TERM=vt100 ");
        ASSERT_TRUE(tmux.started());
        tmux.wait_at(11, 1, "->  1     30");
        tmux.keys("Enter");
        const std::string row = tmux.wait_in_row_with_attributes(4, "\x1b[4;7m30");  // the minute, being edited
        EXPECT_NE(row.find("\x1b[7mN"), std::string::npos) << row;     // its increment
        tmux.keys("Escape");
        tmux.wait_for("Discontinue editing current record?");
        tmux.keys("y Enter");
        tmux.wait_at(11, 1, "->  1     30");
        tmux.leave_without_saving();
    }
    fs::remove_all(dir);
}

// Two editors on one schedule file: the one that saves second is asked before it overwrites
// the other's work, and No keeps its edits for a later choice.
TEST(TamveditE2e, SecondEditorIsAskedBeforeOverwriting) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const std::string dir = directory_with("30 2 * * Mo A:X.BAT\r\n45 3 * * Tu A:Y.BAT\r\n");
    ASSERT_FALSE(dir.empty());
    {
        TmuxEditor first(dir, TAMVEDIT_PATH);
        TmuxEditor second(dir, TAMVEDIT_PATH);
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(second.started());
        first.wait_at(11, 1, "->  1     30");
        second.wait_at(11, 1, "->  1     30");
        second.keys("d");
        second.wait_for("Ok to delete item?  N");
        second.keys("y Enter");
        second.wait_at(11, 1, "->  1     45");
        second.leave_saving();
        const std::string saved_by_second = read_file(dir + "/TAMVIK.SCH");
        EXPECT_EQ(saved_by_second, "45       3    *   *  Tu              A:Y.BAT  \r\n");

        first.keys("Escape");
        first.wait_for("Ok to exit?  N");
        first.keys("y Enter Enter");
        first.wait_for("TAMVIK.SCH was changed by another program.  Overwrite it?  N");
        first.keys("Enter");
        first.wait_gone("╒");
        EXPECT_EQ(read_file(dir + "/TAMVIK.SCH"), saved_by_second);
        first.leave_without_saving();
        EXPECT_EQ(read_file(dir + "/TAMVIK.SCH"), saved_by_second);
    }
    fs::remove_all(dir);
}

// TAMVIK.SCH as a symbolic link to nothing: the editor offers to create it, and the save
// creates the file the link names.
TEST(TamveditE2e, LinkToNothingIsCreatedBySaving) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const std::string dir = directory_with("");
    ASSERT_FALSE(dir.empty());
    fs::create_symlink("jobs.sch", dir + "/TAMVIK.SCH");
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH);
        ASSERT_TRUE(tmux.started());
        tmux.wait_for("Unable to find the TAMVIK.SCH file.  Create a new one?  N");
        tmux.keys("y Enter");
        tmux.wait_at(11, 1, "->  1      *");
        tmux.leave_saving();
    }
    EXPECT_TRUE(fs::is_symlink(dir + "/TAMVIK.SCH"));
    EXPECT_EQ(read_file(dir + "/jobs.sch"), " *       *    *   *  No_Days_Chosen    \r\n");
    fs::remove_all(dir);
}

TEST(TamveditE2e, StartUpEndsOnNoAndOnAnUnreadableFile) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    char name[] = "/tmp/tamvedit-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string dir = name;
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH);
        ASSERT_TRUE(tmux.started());
        tmux.wait_for("Create a new one?  N");
        tmux.keys("Enter");
        tmux.wait_for("EXIT=0");
    }
    EXPECT_TRUE(fs::is_empty(dir));
    fs::create_directory(dir + "/tamvik.SCH");
    {
        TmuxEditor tmux(dir, TAMVEDIT_PATH);
        ASSERT_TRUE(tmux.started());
        tmux.wait_at(13, 18, "ERROR!  Unable to open the file TAMVIK.SCH.");
        tmux.keys("Enter");
        tmux.wait_for("EXIT=1");
    }
    fs::remove_all(dir);
}

}  // namespace
