// ZENTO in a real terminal: a tmux pane runs it over /bin/sh in a directory of sample files.
#include "tmux_pane_test_util.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace zento::testing;
namespace fs = std::filesystem;

TEST_F(ZentoResidentE2E, CtrlSpaceCompletesAUniqueName) {
    ASSERT_NO_FATAL_FAILURE(start_zento());
    type("cat autoe");
    ASSERT_TRUE(wait_for_line("$ cat autoe")) << pane();
    keys("C-Space");
    ASSERT_TRUE(wait_for_line("$ cat autoexec.bat")) << pane();
    keys("Enter");
    ASSERT_TRUE(wait_for_line("$")) << pane();
}

// `ZENTO > /dev/null` quietens the status report only: the shell still writes to the terminal.
// The prompt C:\> ends the word on the left although a backslash stands before its '>'.
TEST_F(ZentoResidentE2E, StatusReportIntoNullAndADosPrompt) {
    start("PS1='C:\\> ' ZENTO > /dev/null; echo ZENTO-ENDED $?; sleep 600");
    ASSERT_TRUE(wait_for_line("ZENTO:  GOING RESIDENTC:\\>")) << pane();  // the report went
    type("echo still-visible");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("still-visible\nC:\\>")) << pane();
    type("cat autoe");
    keys("C-Space");
    ASSERT_TRUE(wait_for_line("C:\\> cat autoexec.bat")) << pane();
    keys("C-u");
    type("exit");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("ZENTO-ENDED 0")) << pane();
}

// A paste whose end mark comes in two pieces with a pause between (a slow link), or never
// comes: the paste still ends, and the hot key works after it.
TEST_F(ZentoResidentE2E, PasteEndMarkCutByAPauseOrLost) {
    start_zento();
    keys("-H 1b 5b 32 30 30 7e 65 63 68 6f 20 1b 5b 32 30");  // ESC[200~ "echo " ESC[20
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    keys("-H 31 7e");  // 1~
    keys("C-u");  // this shell shows the marks as typed text: the line starts again
    type("cat autoe");
    keys("C-Space");
    ASSERT_TRUE(wait_for_line("$ cat autoexec.bat")) << pane();
    // A paste whose end mark never comes ends after a second without typing.
    keys("C-u");
    keys("-H 1b 5b 32 30 30 7e 65");  // ESC[200~ "e"
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    keys("C-u");
    type("cat autoe");
    keys("C-Space");
    ASSERT_TRUE(wait_for_line("$ cat autoexec.bat")) << pane();
}

// Another user's file names never run anything: bash in a single-byte locale reads a typed
// byte 85h as Meta-Ctrl-E, which expands (and so runs) the command substitutions on the line.
TEST_F(ZentoResidentE2E, NamesWithHighBytesRunNothingInBash) {
    if (!installed("bash")) GTEST_SKIP() << "bash is not installed";
    std::ofstream(dir_ / "q$(touch${IFS}PWNED)") << "";
    std::ofstream(dir_ / "b\x85\x85") << "";
    start("SHELL=/bin/bash ZENTO; echo ZENTO-ENDED $?; sleep 600");  // bash's own prompt
    ASSERT_TRUE(wait_for_text("Hotkey is Ctrl SpaceBar\n")) << pane();
    type("cp q");
    ASSERT_TRUE(wait_for_line_ending(" cp q")) << pane();
    keys("C-Space");
    ASSERT_TRUE(wait_for_line_ending(" cp q\\$\\(touch\\$\\{IFS\\}PWNED\\)")) << pane();
    type(" b");
    keys("C-Space");
    type("x");
    ASSERT_TRUE(wait_for_line_ending(" bx")) << pane();
    EXPECT_FALSE(fs::exists(dir_ / "PWNED"));
}

TEST_F(ZentoResidentE2E, SecondPressListsAndRedrawsThePromptLine) {
    ASSERT_NO_FATAL_FAILURE(start_zento());
    type("ls fo");
    ASSERT_TRUE(wait_for_line("$ ls fo")) << pane();
    keys("C-Space");
    ASSERT_TRUE(wait_for_line("$ ls fooba")) << pane();
    keys("C-Space");
    ASSERT_TRUE(wait_for_text("$ ls fooba\nfoobar.txt      foobaz.txt\n\n$ ls fooba")) << pane();
    // The shell's line is intact: the rest typed completes the command.
    type("r.txt");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("$ ls foobar.txt\nfoobar.txt\n$")) << pane();
}

TEST_F(ZentoResidentE2E, KeysTypedRightAfterTheHotKeyFollowItsText) {
    ASSERT_NO_FATAL_FAILURE(start_zento());
    type("ls fo");
    ASSERT_TRUE(wait_for_line("$ ls fo")) << pane();
    keys("C-Space r . t x t Enter");  // one burst: the hot key, then more keys
    ASSERT_TRUE(wait_for_text("$ ls foobar.txt\nfoobar.txt\n$")) << pane();
}

TEST_F(ZentoResidentE2E, CompletesOnTheLastScreenAfterMegabytesOfOutput) {
    ASSERT_NO_FATAL_FAILURE(start_zento());
    // About 4 MB of lines, then a line ending in a word, and a program that reads the terminal.
    type("awk 'BEGIN { for (i = 0; i < 80000; i++) printf \"%06d the quick brown fox jumps over "
         "the lazy dog\\n\", i; printf \"> cat autoe\" }'; cat");
    keys("Enter");
    ASSERT_TRUE(wait_for_line("> cat autoe")) << pane();
    keys("C-Space");
    ASSERT_TRUE(wait_for_line("> cat autoexec.bat")) << pane();
}

TEST_F(ZentoResidentE2E, ControlledFromInsideThenRemoved) {
    ASSERT_NO_FATAL_FAILURE(start_zento());
    type("ZENTO sleep");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("ZENTO:  MODIFIED\n        Sleeping")) << pane();
    type("ZENTO");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("ZENTO:  RESIDENT\n        Sleeping\n        Beep\n"
                              "        Hotkey is Ctrl SpaceBar\n$"))
        << pane();
    type("ZENTO quit");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("ZENTO:  uninstalled\n$")) << pane();

    // Ctrl+Space reaches the shell as an ordinary key (the line discipline echoes it as ^@).
    type("cat autoe");
    keys("C-Space");
    ASSERT_TRUE(wait_for_line("$ cat autoe^@")) << pane();
    keys("C-u");
    type("ZENTO quit");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("ZENTO:  NOT INSTALLED")) << pane();
}

TEST_F(ZentoResidentE2E, SearchesTheDirectoryOfTheForegroundProcess) {
    fs::create_directory(dir_ / "sub");
    std::ofstream(dir_ / "sub" / "inner.txt") << "x\n";
    ASSERT_NO_FATAL_FAILURE(start_zento());
    // A program of the shell in another directory reads a line: its directory is searched.
    type("(cd sub && sh -c 'read line; echo \"got $line\"')");
    keys("Enter");
    type("inn");
    ASSERT_TRUE(wait_for_line("inn")) << pane();
    keys("C-Space");
    ASSERT_TRUE(wait_for_line("inner.txt")) << pane();
    keys("Enter");
    ASSERT_TRUE(wait_for_text("got inner.txt\n$")) << pane();
    // Back at the prompt the shell's own directory is searched again.
    type("cat autoe");
    ASSERT_TRUE(wait_for_line("$ cat autoe")) << pane();
    keys("C-Space");
    ASSERT_TRUE(wait_for_line("$ cat autoexec.bat")) << pane();
}

TEST_F(ZentoResidentE2E, PassesWindowSizeChangesToTheShell) {
    ASSERT_NO_FATAL_FAILURE(start_zento());
    type("stty size");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("$ stty size\n24 80\n$")) << pane();
    run(tmux_ + "resize-window -x 100 -y 30");
    type("stty size");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("$ stty size\n30 100\n$")) << pane();
}

TEST_F(ZentoResidentE2E, StoppedAndContinuedItPutsTheTerminalBackAndTakesItAgain) {
    start("PS1='> ' /bin/sh -i");
    ASSERT_TRUE(wait_for_line(">")) << pane();
    type("PS1='$ ' ZENTO");
    keys("Enter");
    ASSERT_TRUE(wait_for_line("$")) << pane();
    type("kill -TSTP $PPID");  // the shell's parent is the resident copy
    keys("Enter");
    ASSERT_TRUE(wait_for_line(">")) << pane();  // the outer shell has the terminal again
    type("fg");
    keys("Enter");
    // Raw again: the keys reach the inner shell one by one. Its prompt, written while ZENTO was
    // stopped, may come before them or not.
    type("cat autoe");
    ASSERT_TRUE(wait_for_line_ending("cat autoe")) << pane();
    keys("C-Space");
    ASSERT_TRUE(wait_for_line_ending("cat autoexec.bat")) << pane();
}

TEST_F(ZentoResidentE2E, EndsWithTheShellsStatus) {
    ASSERT_NO_FATAL_FAILURE(start_zento());
    type("exit 3");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("ZENTO-ENDED 3")) << pane();
}

}  // namespace
