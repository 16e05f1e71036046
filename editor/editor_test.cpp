// The job list screen driven headless: start-up, navigation, paging, add, edit, delete and exit.
#include "editor.hpp"
#include "message_log.hpp"
#include "screen/key_codes.hpp"
#include "screen/toolkit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace tamvedit {
namespace {

namespace fs = std::filesystem;
constexpr int ENTER = KEY_ENTER;

// Each test gets its own temporary directory, which the editor uses as its schedule directory. The
// TestConsole holds the screen image and the scripted keys, and MessageLog records each message
// shown. Alerts carry a leading "!" and questions end with the answer given.
class TamveditEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs a writable array whose name ends in XXXXXX, because it replaces those
        // characters in place with the name it created.
        char name[] = "/tmp/tamvedit-editor-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        // Without this, start_editor would look for the schedule in the directory it defaults to
        // rather than in the test's own directory.
        editor.dir = dir;
    }
    // remove_all also takes away any file a save created, so no state carries over to the next
    // test.
    void TearDown() override { fs::remove_all(dir); }

    // A schedule of n jobs; job i runs at minute i % 60 and starts JOBi.BAT.
    void write_jobs(int n) {
        std::string text;
        // The minute is i % 60 so that it stays within 0..59. For example, job 30 runs at minute
        // 30, and a job 61 would run at minute 1.
        for (int i = 1; i <= n; ++i)
            text += std::to_string(i % 60) + " 5 * * Mo A:\\JOB" + std::to_string(i) + ".BAT\r\n";
        write_file("TAMVIK.SCH", text);
    }
    void write_file(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the "\r\n" line ends exactly as written.
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    std::string read_file(const std::string& name) {
        // Binary mode makes the comparisons byte for byte, so line ends are checked too.
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Queued keys are read by the questions and the job form that a list key opens, in the order
    // they were added.
    void keys(std::initializer_list<int> list) { tc.keys.add(list); }
    // The outcome is kept so that the exit tests can check whether Esc leaves (LEAVE) or returns
    // to the list (STAY).
    void press(int key) { last = handle_list_key(editor, key); }
    void start() { ASSERT_EQ(start_editor(editor), StartResult::READY); }

    // Number shown on list line i (0-11), and whether it carries the selection arrow.
    std::string line(int i) { return tc.screen().text(FIRST_LIST_ROW + i); }
    // Columns 3-5 hold the job number, right-aligned. They come after the border character at
    // column 0 and the two-character arrow at columns 1-2; for example, "\xB3->  1" gives "  1".
    int number_on(int i) { return std::stoi(line(i).substr(3, 3)); }
    bool arrow_on(int i) { return line(i).substr(1, 2) == "->"; }
    void expect_view(int selected, int top, int count) {
        EXPECT_EQ(editor.selected, selected);
        EXPECT_EQ(editor.top, top);
        EXPECT_EQ(editor.last_shown, top + PAGE_SIZE - 1);
        EXPECT_EQ(editor.jobs.count, count);
        EXPECT_EQ(number_on(0), top);
        EXPECT_TRUE(arrow_on(selected - top)) << "arrow on line of job " << selected;
        EXPECT_EQ(tc.screen().text(4, 2, 3), format_number(selected, 3));
    }

    // tc is declared before log because members are built in declaration order and log is built
    // from tc.
    TestConsole tc;
    MessageLog log{tc};
    Editor editor;
    std::string dir;
    KeyOutcome last = KeyOutcome::STAY;
};

TEST_F(TamveditEditor, FixedScreenTextsStandInPlace) {
    write_jobs(3);
    start();
    const ScreenImage& s = tc.screen();
    EXPECT_EQ(s.text(1, 25, 30), " Tamvik Schedule Editor v1.10 ");
    // The 18-character notice is centred on the 80-column screen, starting at column 40 - 9 = 31.
    EXPECT_EQ(s.text(0, 40 - 9, 18), MAKER_NOTICE);
    EXPECT_EQ(s.text(2, 12, 59), "                     Day of      Month of   Day of the Week");
    EXPECT_EQ(s.text(3, 2, 74), "Job   Minute Inc   Hours Inc   the Month   the Year   Su Mo Tu We Th Fr Sa");
    EXPECT_EQ(s.text(5, 2, 11), "Executable:");
    EXPECT_EQ(s.text(9, 3, 70), "Job   Minute   Hours   Day   Month   Day of the Week        Executable");
    std::string bar = "\xCD\xCD\xCD   \xCD\xCD\xCD\xCD\xCD\xCD   ";
    EXPECT_EQ(s.text(10, 3, 15), bar);
    EXPECT_EQ(s.at(10, 74).ch, 205);
    EXPECT_EQ(s.at(10, 75).ch, 0xB3 == s.at(10, 75).ch ? 0xB3 : ' ');
    EXPECT_EQ(s.text(24), std::string(" Enter-Edit       A-Add          \x18\x19 - View Jobs         "
                                      "D-Delete       Esc-Exit "));
    EXPECT_EQ(s.at(24, 0).attr, 0x30);  // black on cyan
    EXPECT_EQ(s.at(0, 0).ch, 218);
    EXPECT_EQ(s.at(0, 0).attr, 0x15);  // magenta on blue
    EXPECT_EQ(s.at(23, 79).ch, 217);
    EXPECT_EQ(s.at(8, 0).attr, 0x13);    // cyan on blue
    EXPECT_EQ(s.at(3, 2).attr, 0x1A);    // light green on blue
    EXPECT_EQ(s.at(11, 3).attr, 0x1B);   // selected line light cyan
    EXPECT_EQ(s.at(12, 3).attr, 0x17);   // other lines light grey
    EXPECT_EQ(s.at(4, 2).attr, 0x17);    // job number light grey
    EXPECT_EQ(s.at(4, 10).attr, 0x1B);   // values light cyan in display mode
}

// An "i" after a value marks an increment, which the form shows as "Yes". The list shows the
// executable without its directory, cut to 12 characters.
TEST_F(TamveditEditor, JobLinesShowEveryColumn) {
    write_file("TAMVIK.SCH",
               "15i   8-17    *   *  MoTuWeThFr      C:\\UTIL\\POLLER-LONGNAME.EXE  \r\n"
               " 0       6i   1  12  SuSa            D:X.COM  A B\r\n");
    start();
    EXPECT_EQ(line(0), "\xB3->  1     15i     8-17    *      *        MO TU WE TH FR      POLLER-LONGN    \xB3");
    EXPECT_EQ(line(1), "\xB3    2      0      6i      1     12     SU                SA   X.COM           \xB3");
    // 1 border + 2 arrow + 3 number + 73 blanks + 1 border = 80 columns. Job 3 is beyond the two
    // jobs in the file, so only its number is shown.
    EXPECT_EQ(line(2), "\xB3    3" + std::string(73, ' ') + "\xB3");
    // The form shows job 1 in full.
    EXPECT_EQ(tc.screen().text(4, 1, 78),
              "   1     15   Yes    8-17 No        *         All      N  Y  Y  Y  Y  Y  N    ");
    EXPECT_EQ(tc.screen().text(5, 14, 28), "C:\\UTIL\\POLLER-LONGNAME.EXE ");
}

// A page always lists 12 numbers, even when only 3 jobs exist. Lines past the last job show the
// number only, and no key moves the selection onto them.
TEST_F(TamveditEditor, ThreeJobsShowNumberOnlyLinesAndDownStopsAtTheLast) {
    write_jobs(3);
    start();
    expect_view(1, 1, 3);
    EXPECT_EQ(number_on(3), 4);
    EXPECT_EQ(line(3).substr(11, 68), std::string(68, ' '));
    EXPECT_EQ(number_on(11), 12);
    // Five Downs from job 1 stop at job 3, because the selection never passes the job count.
    for (int i = 0; i < 5; ++i) press(KEY_DOWN);
    expect_view(3, 1, 3);
    EXPECT_FALSE(arrow_on(0));
    EXPECT_EQ(tc.screen().text(5, 14, 12), "A:\\JOB3.BAT ");
    // The test shows Ctrl-E acting as Up, and Ctrl-R below acting as Page Up. Page Down from job 2
    // lands on the last job, since fewer than 12 jobs remain.
    press(KEY_CTRL_E);
    expect_view(2, 1, 3);
    press(KEY_PAGE_DOWN);
    expect_view(3, 1, 3);
    press(KEY_CTRL_R);
    expect_view(1, 1, 3);
    press(KEY_UP);
    expect_view(1, 1, 3);
    press('x');  // not a list key
    expect_view(1, 1, 3);
}

TEST_F(TamveditEditor, ThirtyJobsPageDownAndUp) {
    write_jobs(30);
    start();
    press(KEY_PAGE_DOWN);
    expect_view(13, 13, 30);
    EXPECT_EQ(number_on(11), 24);
    press(KEY_CTRL_C);
    expect_view(25, 25, 30);
    EXPECT_EQ(number_on(6), 31);
    EXPECT_EQ(line(6).substr(11, 68), std::string(68, ' '));
    // Only jobs 25..30 are left, so Page Down selects job 30. The view stays put because job 30 is
    // already on the page of top 25.
    press(KEY_PAGE_DOWN);
    expect_view(30, 25, 30);
    press(KEY_PAGE_DOWN);  // on the last job: nothing
    expect_view(30, 25, 30);
    // Page Up moves both values back by 12: the selection goes from 30 to 18 and the top from 25
    // to 13.
    press(KEY_PAGE_UP);
    expect_view(18, 25 - 12, 30);
    EXPECT_EQ(editor.top, 13);
}

TEST_F(TamveditEditor, PageUpFrom25SelectsThirteen) {
    write_jobs(30);
    start();
    press(KEY_PAGE_DOWN);
    press(KEY_PAGE_DOWN);
    press(KEY_PAGE_UP);
    expect_view(13, 13, 30);
    // Up on the first list line scrolls the view by one line instead of moving the arrow.
    press(KEY_UP);  // above the first line: scrolls one line
    expect_view(12, 12, 30);
    // From job 12, a full page back would go below 1, so Page Up stops at job 1.
    press(KEY_PAGE_UP);
    expect_view(1, 1, 30);
}

TEST_F(TamveditEditor, FifteenJobsPageDownFromTenScrollsByTheDistance) {
    write_jobs(15);
    start();
    for (int i = 0; i < 9; ++i) press(KEY_DOWN);
    expect_view(10, 1, 15);
    press(KEY_PAGE_DOWN);
    expect_view(15, 6, 15);
    // The current pointer has to follow the selection; the job's executable identifies it as job
    // 15.
    EXPECT_EQ(editor.jobs.current->executable.substr(0, 12), "A:\\JOB15.BAT");
}

// Ctrl-X acts as Down. The twelfth press reaches job 13, below last_shown 12, so the view scrolls
// by one line to top 2.
TEST_F(TamveditEditor, DownPastThePageScrollsOneLine) {
    write_jobs(15);
    start();
    for (int i = 0; i < 12; ++i) press(KEY_CTRL_X);
    expect_view(13, 2, 15);
    EXPECT_EQ(editor.jobs.current->executable.substr(0, 12), "A:\\JOB13.BAT");
}

// Keys that fill a new job through the form, leaving every field with Enter: the no-day warning
// on Sa, the refused empty executable, then a typed name and its access warning.
void add_job_keys(ScriptedKeys& keys, std::string_view executable) {
    keys.add('a');
    for (int i = 0; i < 14; ++i) keys.add(ENTER);  // minute .. Sa
    keys.add(ENTER);                               // dismiss "No day selected."
    keys.add({ENTER, ENTER});                      // empty executable refused, dismissed
    keys.type(executable);
    // The access warning appears because A:X.BAT cannot be found on the host.
    keys.add({ENTER, ENTER, ENTER});  // leave, dismiss the access warning, parameters
}

// Adding appends the new job as job 13 and selects it. That job lies past last_shown 12, so the
// view scrolls by one line.
TEST_F(TamveditEditor, AddingTheThirteenthJobScrollsOneLine) {
    write_jobs(12);
    start();
    add_job_keys(tc.keys, "A:X.BAT");
    // next_key takes the leading 'a' off the script so that it becomes the list key. The keys left
    // after it feed the form.
    press(tc.keys.next_key(tc.screen(), 0, 0));
    expect_view(13, 2, 13);
    EXPECT_EQ(tc.keys.remaining(), 0u);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"!No day selected.  This job will never be executed.",
                                                     "!Error!  Invalid program name.",
                                                     "!Warning!  Unable to access the executable."}));
    // A new job's defaults: minute " 0", hour " *" and hour end " 0". The executable and
    // parameters are padded to 64 characters (7 + 57 for "A:X.BAT").
    const JobRecord& job = *editor.jobs.current;
    EXPECT_EQ(job.minute, " 0");
    EXPECT_EQ(job.hour, " *");
    EXPECT_EQ(job.hour_end, " 0");
    EXPECT_EQ(job.day, " *");
    EXPECT_EQ(job.month, " *");
    EXPECT_EQ(job.executable, "A:X.BAT" + std::string(57, ' '));
    EXPECT_EQ(job.parameters, std::string(64, ' '));
    EXPECT_EQ(job.next, nullptr);
    EXPECT_EQ(line(11).substr(3, 3), " 13");
}

// An abandoned Add must leave the job count, the selection and every cell of the screen as they
// were.
TEST_F(TamveditEditor, AbandonedAddChangesNothing) {
    write_jobs(3);
    start();
    press(KEY_DOWN);
    ScreenImage before = tc.screen();
    // The test shows Insert acting as Add.
    keys({KEY_ESC, ENTER});  // "Discontinue editing current record?" answered with its default Yes
    press(KEY_INSERT);
    EXPECT_EQ(editor.jobs.count, 3);
    expect_view(2, 1, 3);
    EXPECT_EQ(log.entries, std::vector<std::string>{"Discontinue editing current record?  Y"});
    EXPECT_EQ(tc.screen(), before);
}

// Enter on the list edits the selected job 2. The typed "45" becomes the minute, and 'y' on the
// Saturday field sets it.
TEST_F(TamveditEditor, EditStoresIntoTheSelectedJobAndRedrawsItsLine) {
    write_jobs(3);
    start();
    press(KEY_DOWN);
    tc.keys.type("45");
    for (int i = 0; i < 13; ++i) tc.keys.add(ENTER);  // to Fr; Monday stays set
    tc.keys.add('y');                                 // Sa
    tc.keys.add(ENTER);
    tc.keys.add(ENTER);  // executable A:\JOB2.BAT: its access warning
    tc.keys.add(ENTER);  // dismiss
    tc.keys.add(ENTER);  // parameters
    // Enter is the list key here; the queued keys drive the form it opens.
    press(ENTER);
    EXPECT_EQ(tc.keys.remaining(), 0u);
    EXPECT_EQ(editor.jobs.current->minute, "45");
    EXPECT_TRUE(editor.jobs.current->weekdays[SATURDAY]);
    // The minute is shown at list columns 11-12 and Saturday at columns 58-59.
    EXPECT_EQ(line(1).substr(11, 2), "45");
    EXPECT_EQ(line(1).substr(58, 2), "SA");
    EXPECT_EQ(tc.screen().text(4, 10, 2), "45");
    EXPECT_EQ(tc.screen().at(4, 10).attr, 0x1B);
}

// Parameters typed after blanks are stored without the leading blanks and padded to 64. Saving and
// reading the file back must give the same schedule text.
TEST_F(TamveditEditor, ParametersTypedAfterBlanksAreStoredAsTheFileReadsThemBack) {
    write_jobs(1);
    start();
    for (int i = 0; i < 15; ++i) tc.keys.add(ENTER);  // through to the executable
    tc.keys.add(ENTER);                               // its access warning
    tc.keys.type("  -a b");
    tc.keys.add(ENTER);
    press(ENTER);
    EXPECT_EQ(tc.keys.remaining(), 0u);
    EXPECT_EQ(editor.jobs.current->parameters, pad_right("-a b", 64));
    ASSERT_TRUE(save_schedule(editor));
    std::string text;
    ASSERT_TRUE(read_schedule_file(dir + "/TAMVIK.SCH", text));
    JobList again;
    load_schedule_text(text, again);
    EXPECT_EQ(schedule_text(again), schedule_text(editor.jobs));
}

// Up in the form goes back one field. Leaving the executable field again repeats its check, which
// is why the access warning appears twice. With Saturday chosen, the no-day warning does not come
// back.
TEST_F(TamveditEditor, FormMovesBackWithUpAndChecksOnTheWay) {
    write_jobs(1);
    start();
    tc.keys.add({'a', KEY_UP});  // Up on the minute field stays there
    tc.keys.type("12");
    for (int i = 0; i < 14; ++i) tc.keys.add(ENTER);  // minute .. Sa
    tc.keys.add(ENTER);                               // dismiss "No day selected."
    tc.keys.type("A:X.BAT");
    tc.keys.add({KEY_UP, ENTER});  // back to Sa, through the access warning
    tc.keys.add({'y', ENTER});     // Sa chosen: no warning now
    tc.keys.add({ENTER, ENTER, ENTER});  // executable again, its warning, parameters
    press(tc.keys.next_key(tc.screen(), 0, 0));
    EXPECT_EQ(tc.keys.remaining(), 0u);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"!No day selected.  This job will never be executed.",
                                                     "!Warning!  Unable to access the executable.",
                                                     "!Warning!  Unable to access the executable."}));
    expect_view(2, 1, 2);
    EXPECT_EQ(editor.jobs.current->minute, "12");
    EXPECT_TRUE(editor.jobs.current->weekdays[SATURDAY]);
    EXPECT_EQ(line(1).substr(11, 2), "12");
}

// Esc answered 'n' returns to the form. The second Esc, answered Yes, drops the typed "59", so job
// 1 keeps minute " 1" and the screen is left unchanged.
TEST_F(TamveditEditor, AbandonedEditKeepsTheJob) {
    write_jobs(2);
    start();
    ScreenImage before = tc.screen();
    tc.keys.type("59");
    tc.keys.add({KEY_ESC, 'n', ENTER});  // not discontinued: back on the minute field
    tc.keys.add({KEY_ESC, ENTER});       // discontinued
    press(ENTER);
    EXPECT_EQ(tc.keys.remaining(), 0u);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Discontinue editing current record?  Y",
                                                     "Discontinue editing current record?  N",
                                                     "Discontinue editing current record?  Y"}));
    EXPECT_EQ(editor.jobs.current->minute, " 1");
    EXPECT_EQ(tc.screen(), before);
}

// The job made for a new file has a wildcard both for the minute and for the hour. Leaving the
// hour field with both still wild is refused, and the fourth Enter dismisses that alert.
TEST_F(TamveditEditor, EditingTheNewFileJobRefusesTwoWildcards) {
    keys({'y', ENTER});  // create
    start();
    EXPECT_EQ(log.entries.back(), "Unable to find the TAMVIK.SCH file.  Create a new one?  Y");
    // Enter through minute, increment and hour: refused; Esc and Yes abandon the form.
    tc.keys.add({ENTER, ENTER, ENTER, ENTER, KEY_ESC, ENTER});
    press(ENTER);
    EXPECT_EQ(log.entries.back(), "Discontinue editing current record?  Y");
    EXPECT_EQ(log.entries[log.entries.size() - 2], "!Error!  Can't wild card both the hour and the minute.");
    EXPECT_EQ(editor.jobs.head->minute, " *");
}

TEST_F(TamveditEditor, DeletingTheLastOfThirteenOnItsOwnPage) {
    write_jobs(13);
    start();
    press(KEY_PAGE_DOWN);
    expect_view(13, 13, 13);
    tc.keys.add({'y', ENTER});
    press('d');
    expect_view(12, 12, 12);
    EXPECT_EQ(editor.jobs.current->executable.substr(0, 12), "A:\\JOB12.BAT");
    // Job 12 is now the tail of the list.
    EXPECT_EQ(editor.jobs.current->next, nullptr);
    EXPECT_EQ(number_on(1), 13);
    EXPECT_EQ(line(1).substr(11, 68), std::string(68, ' '));
}

// The first Delete is answered with the default No and removes nothing. An upper-case 'Y' is also
// accepted as Yes.
TEST_F(TamveditEditor, DeletingTheHeadMovesTheHead) {
    write_jobs(3);
    start();
    tc.keys.add(ENTER);  // default No
    press(KEY_DELETE);
    EXPECT_EQ(editor.jobs.count, 3);
    tc.keys.add({'Y', ENTER});
    press(KEY_DELETE);
    expect_view(1, 1, 2);
    EXPECT_EQ(editor.jobs.head->executable.substr(0, 11), "A:\\JOB2.BAT");
    EXPECT_EQ(editor.jobs.head->prev, nullptr);
    EXPECT_EQ(editor.jobs.current, editor.jobs.head);
}

// Deleting the only job leaves one blank job, so the count stays 1. With no weekday set, the saved
// line reads No_Days_Chosen.
TEST_F(TamveditEditor, DeletingTheOnlyJobLeavesTheBlankJobAndSavesIt) {
    write_jobs(1);
    start();
    tc.keys.add({'y', ENTER});
    press('D');
    expect_view(1, 1, 1);
    EXPECT_EQ(tc.screen().text(4, 47, 3), "All");
    EXPECT_EQ(line(0).substr(11, 2), " 0");
    tc.keys.add({'y', ENTER, ENTER, ENTER});  // exit, save (default Yes), dismiss the message
    press(KEY_ESC);
    EXPECT_EQ(last, KeyOutcome::LEAVE);
    EXPECT_EQ(log.entries.back(), "Changes Saved.  Hit any key to exit.");
    EXPECT_EQ(read_file("TAMVIK.SCH"), " 0       *    *   *  No_Days_Chosen    \r\n");
}

// A file holding only a line end loads as an empty list. Delete then has no job to remove and
// shows an alert.
TEST_F(TamveditEditor, DeleteBelowTheLastJobIsAnError) {
    write_file("TAMVIK.SCH", "\r\n");
    start();
    tc.keys.add(ENTER);
    press('d');
    EXPECT_EQ(log.entries, std::vector<std::string>{"!Error deleting node"});
}

// The schedule is found under a lower-case name, and its blank lines give no jobs. Job 1 is still
// selected even though head is null, and the list keys leave that view unchanged.
TEST_F(TamveditEditor, EmptyScheduleWorksWithEveryKey) {
    write_file("tamvik.sch", "\r\n   \r\n");
    start();
    expect_view(1, 1, 0);
    EXPECT_EQ(editor.jobs.head, nullptr);
    EXPECT_EQ(line(0).substr(1, 20), "->  1               ");
    EXPECT_EQ(tc.screen().text(5, 14, 64), std::string(64, ' '));
    for (int key : {KEY_DOWN, KEY_UP, KEY_PAGE_DOWN, KEY_PAGE_UP, int('q')}) press(key);
    expect_view(1, 1, 0);
    tc.keys.add(ENTER);
    press(KEY_DELETE);
    EXPECT_EQ(log.entries.back(), "!Error deleting node");
    tc.keys.add({KEY_ESC, ENTER});
    press('A');  // abandoned
    EXPECT_EQ(editor.jobs.head, nullptr);
    add_job_keys(tc.keys, "A:X.BAT");
    // next_key drops the 'a' from add_job_keys, so the list key becomes Enter. Enter on a line
    // that shows only a number starts an Add.
    tc.keys.next_key(tc.screen(), 0, 0);  // Enter on a number-only line acts as Add
    press(ENTER);
    expect_view(1, 1, 1);
    EXPECT_EQ(editor.jobs.head, editor.jobs.current);
    EXPECT_EQ(editor.jobs.head->prev, nullptr);
    tc.keys.add({'y', ENTER, ENTER, ENTER});
    press(KEY_ESC);
    // The save writes to the name as found, so no upper-case TAMVIK.SCH appears beside it.
    EXPECT_EQ(read_file("tamvik.sch"), " 0       *    *   *  No_Days_Chosen  A:X.BAT  \r\n");
    EXPECT_FALSE(fs::exists(dir + "/TAMVIK.SCH"));
}

// With the default No, start-up returns DECLINED and creates no file.
TEST_F(TamveditEditor, MissingFileDeclinedOrCreated) {
    tc.keys.add(ENTER);  // default No
    EXPECT_EQ(start_editor(editor), StartResult::DECLINED);
    EXPECT_EQ(log.entries, std::vector<std::string>{"Unable to find the TAMVIK.SCH file.  Create a new one?  N"});
    EXPECT_FALSE(fs::exists(dir + "/TAMVIK.SCH"));

    // A fresh Editor runs the start again in the same directory.
    Editor second;
    second.dir = dir;
    tc.keys.add({'y', ENTER});
    EXPECT_EQ(start_editor(second), StartResult::READY);
    EXPECT_EQ(second.jobs.count, 1);
    EXPECT_EQ(second.jobs.head->minute, " *");
    EXPECT_FALSE(fs::exists(dir + "/TAMVIK.SCH"));  // written only on a save
}

TEST_F(TamveditEditor, UnreadableFileIsAnAlert) {
    // A directory with the schedule's name matches the lookup but cannot be read. The result is
    // the open alert, not the create question.
    fs::create_directory(dir + "/Tamvik.sch");
    tc.keys.add(ENTER);
    EXPECT_EQ(start_editor(editor), StartResult::UNREADABLE);
    EXPECT_EQ(log.entries, std::vector<std::string>{"!ERROR!  Unable to open the file TAMVIK.SCH."});
}

// Exiting without saving must leave the file byte for byte as it was before the run.
TEST_F(TamveditEditor, ExitPaths) {
    write_jobs(2);
    std::string before = read_file("TAMVIK.SCH");
    start();
    tc.keys.add(ENTER);  // "Ok to exit?" default No
    press(KEY_ESC);
    EXPECT_EQ(last, KeyOutcome::STAY);
    tc.keys.add({'y', ENTER, 'n', ENTER});  // exit without saving
    press(KEY_ESC);
    EXPECT_EQ(last, KeyOutcome::LEAVE);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Ok to exit?  N", "Ok to exit?  N", "Ok to exit?  Y",
                                                     "Save changes?  Y", "Save changes?  N"}));
    EXPECT_EQ(read_file("TAMVIK.SCH"), before);
}

// Removing the directory makes the save fail. Esc then returns STAY, and the list is drawn again,
// with the key line at row 24.
TEST_F(TamveditEditor, FailedSaveReturnsToTheListKeepingTheJobs) {
    tc.keys.add({'y', ENTER});
    start();
    tc.keys.add({'y', ENTER});
    press('d');  // the new-file job becomes the blank job
    fs::remove_all(dir);
    tc.keys.add({'y', ENTER, ENTER, ENTER});  // exit, save, dismiss the alert
    press(KEY_ESC);
    EXPECT_EQ(last, KeyOutcome::STAY);
    EXPECT_EQ(log.entries.back(), "!Error!  Unable to create TAMVIK.SCH");
    EXPECT_EQ(tc.screen().text(24, 1, 10), "Enter-Edit");
    // Once the directory exists again, the same Esc keys save the blank job and leave.
    fs::create_directory(dir);
    tc.keys.add({'y', ENTER, ENTER, ENTER});
    press(KEY_ESC);
    EXPECT_EQ(last, KeyOutcome::LEAVE);
    EXPECT_EQ(read_file("TAMVIK.SCH"), " 0       *    *   *  No_Days_Chosen    \r\n");
}

// Another program writes the file between the load and the save: the save asks before it
// overwrites that program's work, and only then.
TEST_F(TamveditEditor, SaveAsksWhenAnotherProgramChangedTheFile) {
    const std::string mine = "1 5 * * Mo A:\\JOB1.BAT\r\n";  // as write_jobs(1) writes it
    const std::string theirs = "45 3 * * Fr B:\\THEIRS.BAT\r\n";
    struct {
        const char* name;
        bool file_at_start;
        std::function<void()> other_writer;
        bool asked;
    } cases[] = {
        {"a text editor writes it", true, [&] { write_file("TAMVIK.SCH", theirs); }, true},
        {"a second editor replaces it", true,
         [&] {
             write_file(".other", theirs);
             fs::rename(dir + "/.other", dir + "/TAMVIK.SCH");
         },
         true},
        {"another program creates it", false, [&] { write_file("TAMVIK.SCH", theirs); },
         true},
        {"the same text written again", true, [&] { write_file("TAMVIK.SCH", mine); },
         false},
        {"only the line ends changed", true,
         [&] { write_file("TAMVIK.SCH", mine.substr(0, mine.size() - 2) + "\n"); }, false},
        {"it was deleted", true, [&] { fs::remove(dir + "/TAMVIK.SCH"); }, false},
        {"nobody", true, [] {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        Editor run;
        run.dir = dir;
        if (c.file_at_start)
            write_jobs(1);
        else
            tc.keys.add({'y', ENTER});  // create
        ASSERT_EQ(start_editor(run), StartResult::READY);
        // Clearing the log makes back() this case's save message.
        log.entries.clear();
        c.other_writer();
        // The file's content after the other writer is kept, so the test can check that answering
        // No leaves it untouched.
        const std::string before = read_file("TAMVIK.SCH");
        tc.keys.add({'y', ENTER, ENTER});  // exit, save
        if (c.asked) {
            tc.keys.add(ENTER);  // No: back to the list
            EXPECT_EQ(handle_list_key(run, KEY_ESC), KeyOutcome::STAY);
            EXPECT_EQ(log.entries.back(), "TAMVIK.SCH was changed by another program.  Overwrite it?  N");
            EXPECT_EQ(read_file("TAMVIK.SCH"), before);
            EXPECT_EQ(tc.screen().text(24, 1, 10), "Enter-Edit");
        } else {
            tc.keys.add(ENTER);  // dismiss "Changes Saved."
            EXPECT_EQ(handle_list_key(run, KEY_ESC), KeyOutcome::LEAVE);
            EXPECT_EQ(log.entries.back(), "Changes Saved.  Hit any key to exit.");
            std::string saved;
            ASSERT_TRUE(read_schedule_file(dir + "/TAMVIK.SCH", saved));
            EXPECT_EQ(saved, schedule_text(run.jobs));
        }
        EXPECT_EQ(tc.keys.remaining(), 0u);
    }
}

// Answered No, the edits stay and the next Esc can save them over the other program's file.
TEST_F(TamveditEditor, NotOverwritingKeepsTheEditsForALaterSave) {
    write_jobs(2);
    start();
    tc.keys.add({'y', ENTER});
    press('d');  // job 1 deleted here
    // A second editor on the same file saves first: it deleted job 2.
    {
        Editor second;
        second.dir = dir;
        std::string text;
        ASSERT_TRUE(read_schedule_file(dir + "/TAMVIK.SCH", text));
        load_schedule_text(text, second.jobs);
        // The link and the count are set by hand here so that the list matches the removal of job
        // 2.
        delete_job(second.jobs.head->next);
        second.jobs.head->next = nullptr;
        second.jobs.count = 1;
        ASSERT_TRUE(save_schedule(second));
    }
    const std::string theirs = read_file("TAMVIK.SCH");
    // The second editor's file still holds job 1, which this editor has deleted.
    EXPECT_NE(theirs.find("JOB1.BAT"), std::string::npos);
    tc.keys.add({'y', ENTER, ENTER, ENTER});  // exit, save, not overwritten
    press(KEY_ESC);
    EXPECT_EQ(last, KeyOutcome::STAY);
    EXPECT_EQ(read_file("TAMVIK.SCH"), theirs);
    expect_view(1, 1, 1);
    EXPECT_EQ(editor.jobs.head->executable.substr(0, 11), "A:\\JOB2.BAT");
    tc.keys.add({'y', ENTER, ENTER, 'y', ENTER, ENTER});  // exit, save, overwrite, dismiss
    press(KEY_ESC);
    EXPECT_EQ(last, KeyOutcome::LEAVE);
    const std::string question = "TAMVIK.SCH was changed by another program.  Overwrite it?  ";
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Ok to delete item?  N", "Ok to delete item?  Y",
                                                     "Ok to exit?  N", "Ok to exit?  Y", "Save changes?  Y",
                                                     question + "N", "Ok to exit?  N", "Ok to exit?  Y",
                                                     "Save changes?  Y", question + "N", question + "Y",
                                                     "Changes Saved.  Hit any key to exit."}));
    // Only this editor's job 2 remains in the file.
    EXPECT_EQ(read_file("TAMVIK.SCH"), " 2       5    *   *  Mo              A:\\JOB2.BAT  \r\n");
}

// A TAMVIK.SCH that is a symbolic link to nothing is a missing file: the create question, and
// the save creates the file the link names.
TEST_F(TamveditEditor, LinkToNothingIsAMissingFileAndTheSaveCreatesItsTarget) {
    fs::create_directory(dir + "/data");
    fs::create_symlink("data/jobs.sch", dir + "/TAMVIK.SCH");
    tc.keys.add({'y', ENTER});  // create
    start();
    EXPECT_EQ(log.entries.back(), "Unable to find the TAMVIK.SCH file.  Create a new one?  Y");
    tc.keys.add({'y', ENTER, ENTER, ENTER});  // exit, save, dismiss
    press(KEY_ESC);
    EXPECT_EQ(last, KeyOutcome::LEAVE);
    // The save writes through the link, so TAMVIK.SCH is still a link afterward.
    EXPECT_TRUE(fs::is_symlink(dir + "/TAMVIK.SCH"));
    // The job made for a new file is saved unchanged, with minute " *".
    EXPECT_EQ(read_file("data/jobs.sch"), " *       *    *   *  No_Days_Chosen    \r\n");

    // Declined, nothing is created; a real file of the name in another case comes first.
    fs::remove(dir + "/data/jobs.sch");
    Editor declined;
    declined.dir = dir;
    tc.keys.add(ENTER);
    EXPECT_EQ(start_editor(declined), StartResult::DECLINED);
    EXPECT_FALSE(fs::exists(dir + "/data/jobs.sch"));
    // A real lower-case file beside the broken link is loaded, and file_name keeps its case.
    write_file("tamvik.sch", "7 8 * * Tu A:X.BAT\r\n");
    Editor real;
    real.dir = dir;
    ASSERT_EQ(start_editor(real), StartResult::READY);
    EXPECT_EQ(real.file_name, "tamvik.sch");
    EXPECT_EQ(real.jobs.head->minute, " 7");
}

// After Down, exiting without a save gives status 0 and the closing notice. The screen is cleared
// to attribute 0x07 with the cursor on row 0.
TEST_F(TamveditEditor, RunEndsOnAClearedScreen) {
    write_jobs(1);
    tc.keys.add({KEY_DOWN, KEY_ESC, 'y', ENTER, 'n', ENTER});
    EditorEnd end = run_editor(editor);
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(end.closing_notice);
    EXPECT_EQ(tc.screen().text(1), std::string(80, ' '));
    EXPECT_EQ(tc.screen().at(1, 1).attr, 0x07);
    EXPECT_EQ(tc.console.cursor_row(), 0);
}

TEST(TamveditJobFileName, CutsTheDirectoryAndPadsToTwelve) {
    // The directory is cut after the last "\" or "/", and the name is padded with blanks to 12.
    EXPECT_EQ(job_file_name("C:\\UTIL\\BACKUP.BAT" + std::string(46, ' ')), "BACKUP.BAT  ");
    // A drive prefix is cut too: "D:X.COM" gives "X.COM".
    EXPECT_EQ(job_file_name("D:X.COM"), "X.COM       ");
    // A name longer than 12 characters is cut to its first 12.
    EXPECT_EQ(job_file_name("/opt/long-program-name.bat"), "long-program");
    EXPECT_EQ(job_file_name(std::string(64, ' ')), std::string(12, ' '));
}

}  // namespace
}  // namespace tamvedit
