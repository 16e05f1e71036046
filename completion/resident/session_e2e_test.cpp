// ZENTO's session in a real terminal as users meet it: started with &, ended every way, its
// control slots without a runtime directory.
#include "tmux_pane_test_util.hpp"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace zento::testing;
namespace fs = std::filesystem;

const char* const SETS_EVERY_MODE =
    R"(printf '\033[?1049h\033[?1h\033=\033[?2004h\033[?1000h'; )";

// The pid written on the pane as "pid N".
pid_t pid_on(const std::string& pane) {
    const auto at = pane.rfind("pid ");
    return at == std::string::npos ? -1 : std::atoi(pane.c_str() + at + 4);
}

char process_state(pid_t pid) {
    std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat_file, line);
    const auto end_of_name = line.rfind(')');
    return end_of_name == std::string::npos || end_of_name + 2 >= line.size() ? '?'
                                                                              : line[end_of_name + 2];
}

// `ZENTO &` stops until `fg` instead of taking the modes the shell's line editor set; brought
// back, the session echoes and completes. With bash (readline: -icanon -echo) and with sh.
TEST_F(ZentoResidentE2E, StartedWithAmpersandWaitsForFg) {
    for (const std::string shell : {"/bin/sh -i", "bash --norc --noprofile -i"}) {
        if (shell.starts_with("bash") && !installed("bash")) continue;
        SCOPED_TRACE(shell);
        start("PS1='> ' " + shell);
        ASSERT_TRUE(wait_for_line(">")) << pane();
        type("ZENTO & echo pid $!");
        keys("Enter");
        ASSERT_TRUE(wait_for_text("\npid ")) << pane();
        const pid_t zento = pid_on(pane());
        ASSERT_GT(zento, 0) << pane();
        ASSERT_TRUE(wait_for([&](const std::string&) { return process_state(zento) == 'T'; }))
            << pane();
        EXPECT_EQ(pane().find("GOING RESIDENT"), std::string::npos) << pane();
        type("fg");
        keys("Enter");
        ASSERT_TRUE(wait_for_text("Hotkey is Ctrl SpaceBar\n")) << pane();
        ASSERT_TRUE(wait_for_line(">")) << pane();  // the inner shell's prompt: typing goes after it
        type("cat autoe");
        ASSERT_TRUE(wait_for_line_ending("cat autoe")) << pane();  // echoed
        keys("C-Space");
        ASSERT_TRUE(wait_for_line_ending("cat autoexec.bat")) << pane();
        keys("Enter");
        ASSERT_TRUE(wait_for_text("cat autoexec.bat\nx\n")) << pane();  // a line, read whole
        new_server();
    }
}

// A background copy that cannot be stopped (SIGTTIN ignored) refuses, and leaves the terminal's
// modes as they were.
TEST_F(ZentoResidentE2E, ABackgroundCopyThatCannotWaitRefuses) {
    start("PS1='> ' /bin/sh -i");
    ASSERT_TRUE(wait_for_line(">")) << pane();
    type("trap '' TTIN; s=$(stty -g); ZENTO & wait $!; echo status $?; "
         "[ \"$(stty -g)\" = \"$s\" ] && echo MODES-SAME");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("ZENTO:  not in the terminal's foreground: run ZENTO without &\n"
                              "status 1\nMODES-SAME"))
        << pane();
}

// Every way the session ends leaves the terminal as it was found, whatever a program inside
// switched on: modes, the normal screen, normal cursor keys and keypad, no mouse reports, no
// bracketed paste.
TEST_F(ZentoResidentE2E, EveryEndLeavesTheTerminalAsFound) {
    struct Case {
        const char* end;
        const char* shell;
        const char* inside;  // typed in the session
        int signal;          // sent to ZENTO afterwards, 0 for none
        bool quit_first;     // `ZENTO quit` typed before `inside`
    };
    const std::string modes_then_exit = std::string(SETS_EVERY_MODE) + "exit";
    const std::string modes_then_wait = std::string(SETS_EVERY_MODE) + "sleep 600";
    const Case cases[] = {
        {"the shell exits", "/bin/sh", modes_then_exit.c_str(), 0, false},
        {"quit, then the shell exits", "/bin/sh", modes_then_exit.c_str(), 0, true},
        {"SIGTERM", "/bin/sh", modes_then_wait.c_str(), SIGTERM, false},
        {"SIGHUP", "/bin/sh", modes_then_wait.c_str(), SIGHUP, false},
        {"SIGINT", "/bin/sh", modes_then_wait.c_str(), SIGINT, false},
        {"SIGTERM at bash's prompt", "/bin/bash", "", SIGTERM, false},
    };
    std::ofstream(dir_ / "ends.sh") << "s=$(stty -g)\n"
                                       "PS1='$ ' ZENTO\n"
                                       "echo ZENTO-ENDED\n"
                                       "[ \"$(stty -g)\" = \"$s\" ] && echo MODES-SAME\n"
                                       "exec cat -v\n";
    for (const Case& c : cases) {
        if (std::string(c.shell) == "/bin/bash" && !installed("bash")) continue;
        SCOPED_TRACE(c.end);
        start(std::string("SHELL=") + c.shell + " sh ./ends.sh");
        ASSERT_TRUE(wait_for_text("Hotkey is Ctrl SpaceBar\n")) << pane();
        type("echo pid $PPID");  // the shell's parent is the resident copy
        keys("Enter");
        ASSERT_TRUE(wait_for_text("\npid ")) << pane();
        const pid_t zento = pid_on(pane());
        if (c.quit_first) {
            type("ZENTO quit");
            keys("Enter");
            ASSERT_TRUE(wait_for_text("uninstalled")) << pane();
        }
        type(c.inside);
        keys("Enter");
        if (c.signal != 0) {
            if (*c.inside) {
                ASSERT_TRUE(wait_for([&](const std::string&) {
                    return display("#{alternate_on}") == "1";
                }));
            }
            ASSERT_EQ(::kill(zento, c.signal), 0);
        }
        ASSERT_TRUE(wait_for_text("ZENTO-ENDED\nMODES-SAME\n")) << pane();
        EXPECT_EQ(display("#{alternate_on} #{keypad_cursor_flag} #{keypad_flag} "
                          "#{mouse_any_flag} #{cursor_flag}"),
                  "0 0 0 0 1");
        // A paste arrives without the bracketed-paste marks: cat -v would show them.
        run(tmux_ + "set-buffer pasted-text");
        run(tmux_ + "paste-buffer -p");
        keys("Enter");
        ASSERT_TRUE(wait_for_text("pasted-text\npasted-text\n")) << pane();
        EXPECT_EQ(pane().find("200~"), std::string::npos) << pane();
        new_server();
    }
}

// Without XDG_RUNTIME_DIR the control slots live in the home directory: a foreign entry at the
// old shared name in /tmp is no obstacle, and the terminal's directory goes with its last slot.
// Where the directory cannot be used, `quit` reports NOT INSTALLED.
TEST_F(ZentoResidentE2E, ControlSlotsInTheHomeDirectory) {
    const std::string shared = "/tmp/zento-" + std::to_string(::getuid());
    bool made_shared = false;
    if (!fs::exists(shared)) {
        ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
        ::chmod(shared.c_str(), 0777);
        if (::getuid() == 0) ::chown(shared.c_str(), 65534, 65534);  // another user's
        made_shared = true;
    }
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const fs::path slots = dir_ / ".zento" / host;

    start("env -u XDG_RUNTIME_DIR PS1='$ ' ZENTO; echo ZENTO-ENDED $?; sleep 600");
    const bool went_resident = wait_for_text("Hotkey is Ctrl SpaceBar\n$");
    if (made_shared) ::rmdir(shared.c_str());
    ASSERT_TRUE(went_resident) << pane();
    type("ZENTO");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("ZENTO:  RESIDENT")) << pane();
    std::size_t terminals = 0;
    for (const auto& entry : fs::directory_iterator(slots)) {
        ++terminals;
        EXPECT_TRUE(fs::is_socket(entry.path() / "60")) << entry.path();
    }
    EXPECT_EQ(terminals, 1u);
    type("ZENTO quit");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("ZENTO:  uninstalled\n$")) << pane();
    EXPECT_TRUE(fs::is_empty(slots));

    ::chmod((dir_ / ".zento").c_str(), 0755);  // no longer private: not to be used
    type("ZENTO quit");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("ZENTO:  NOT INSTALLED\n")) << pane();
    EXPECT_EQ(pane().find("private"), std::string::npos) << pane();
    // Going resident still works, without a control slot, and says so.
    type("ZENTO");
    keys("Enter");
    ASSERT_TRUE(wait_for_text("no control slot, later runs cannot reach this copy")) << pane();
    ASSERT_TRUE(wait_for_line("$")) << pane();  // the inner shell's prompt: typing goes after it
    type("cat autoe");
    keys("C-Space");
    ASSERT_TRUE(wait_for_line_ending("cat autoexec.bat")) << pane();
}

// Inside `script` (a program holding a pseudo-terminal of its own) and a second script inside
// that, the directory searched is the innermost foreground program's, not script's; where a
// pipeline's leader has exited, a member reading the terminal stands for it.
TEST_F(ZentoResidentE2E, FollowsNestedTerminalsToTheProgramTypedTo) {
    if (!installed("script")) GTEST_SKIP() << "script is not installed";
    fs::create_directories(dir_ / "inner" / "deeper");
    std::ofstream(dir_ / "inner" / "nested.txt") << "x\n";
    std::ofstream(dir_ / "inner" / "deeper" / "deepest.txt") << "x\n";
    ASSERT_NO_FATAL_FAILURE(start_zento());
    for (const char* level : {"inner", "deeper"}) {
        type("script -q /dev/null");
        keys("Enter");
        // Typed before script's terminal is up, keys would be echoed by both terminals.
        ASSERT_TRUE(wait_for([](std::string p) {
            while (!p.empty() && p.back() == '\n') p.pop_back();
            return p.ends_with("$ script -q /dev/null\n$");
        })) << pane();
        type(std::string("cd ") + level + " && echo in-" + level);
        keys("Enter");
        ASSERT_TRUE(wait_for_text(std::string("\nin-") + level + "\n$")) << pane();
    }
    type("cat dee");
    ASSERT_TRUE(wait_for_line("$ cat dee")) << pane();
    keys("C-Space");
    ASSERT_TRUE(wait_for_line("$ cat deepest.txt")) << pane();
    keys("C-u");
    type("true | (cd .. && sh -c 'read line </dev/tty; echo \"got $line\"')");
    keys("Enter");
    type("nes");
    ASSERT_TRUE(wait_for_line("nes")) << pane();
    keys("C-Space");
    ASSERT_TRUE(wait_for_line("nested.txt")) << pane();
    keys("Enter");
    ASSERT_TRUE(wait_for_text("got nested.txt\n$")) << pane();
}

// The list on the second press, in a real 80-column terminal: the fifth name, which would start
// in the last column after the tabs, starts the next row whole.
TEST_F(ZentoResidentE2E, TheListSplitsNoNameAcrossRows) {
    const std::string names[] = {"wx" + std::string(18, 'a'), "wx" + std::string(18, 'b'),
                                 "wx" + std::string(18, 'c'), "wxddddd", "wxeeeeee"};
    for (const std::string& name : names) std::ofstream(dir_ / name) << "";
    ASSERT_NO_FATAL_FAILURE(start_zento());
    type("ls w");
    ASSERT_TRUE(wait_for_line("$ ls w")) << pane();
    keys("C-Space");
    ASSERT_TRUE(wait_for_line("$ ls wx")) << pane();
    keys("C-Space");
    ASSERT_TRUE(wait_for_text("\n\n$ ls wx")) << pane();
    const std::string rows = pane();
    EXPECT_NE(rows.find("\n" + names[0] + "    " + names[1] + "    " + names[2] + "    " +
                        names[3] + "\n" + names[4] + "\n"),
              std::string::npos)
        << rows;
}

}  // namespace
