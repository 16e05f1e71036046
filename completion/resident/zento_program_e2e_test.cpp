// ZENTO run as a process without a terminal: the refusals, their exact texts and exit statuses.
#include <gtest/gtest.h>

#include "full_io.hpp"

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Exit status, or -1 when the child did not exit normally (for instance, killed by a signal).
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs ZENTO in a new session (so it has no controlling terminal) with standard input empty.
Outcome run_zento(std::vector<std::string> words) {
    int out[2], err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        // With /dev/null as standard input, isatty fails, so a run that would go resident stops
        // with "standard input is not a terminal".
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // The pointers into `words` stay valid up to execv because the vector is this call's own
        // copy; argv[0] is the program path.
        std::vector<char*> argv{const_cast<char*>(ZENTO_PATH)};
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execv(ZENTO_PATH, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Outcome r;
    // Both pipes are drained at once, so the child never blocks on a full stderr pipe while stdout
    // is still being read.
    std::thread reader([&] { dos::read_to_end(out[0], r.out); });
    dos::read_to_end(err[0], r.err);
    reader.join();
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A failed execv shows up here as 127.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(ZentoResidentRun, RefusalsPrintTheirTextsAndChangeNothing) {
    const std::string usage =
        "\r\nZENTO (v1.05) - File Name Completion (TSR)\r\n\r\n"
        "usage:  ZENTO [sleep|awake|[no]beep|hotkey mask scan|quit]\r\n";
    const std::string bad_mask =
        "\r\nZENTO:  hotkey keymask scancode\r\n\tinvalid KEYMASK (must be less than 256)\r\n";
    const std::string bad_scan =
        "\r\nZENTO:  hotkey keymask scancode\r\n\tinvalid SCANCODE (use integer: 1 to 84)\r\n";
    const std::string not_installed =
        "\r\nZENTO:  NOT INSTALLED\r\n\tTo install:  ZENTO [sleep|awake|[no]beep|hotkey mask "
        "scan]\r\n";
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string err;
    };
    // With no controlling terminal no resident copy is found, so quit (in any case, after another
    // word) reports NOT INSTALLED with status 1.
    const Case cases[] = {
        {{"sl"}, 2, usage},
        {{"awake", "frob"}, 2, usage},
        {{"quit", "frob"}, 2, usage},
        {{"hotkey", "256", "59"}, 2, bad_mask},
        {{"hotkey", "4", "85"}, 2, bad_scan},
        {{"hotkey"}, 2, bad_scan},
        {{"quit"}, 1, not_installed},
        {{"beep", "QUIT"}, 1, not_installed},
        {{"sleep"}, 1, "\r\nZENTO:  standard input is not a terminal\r\n"},
    };
    // Every refusal writes only to stderr; stdout must stay empty.
    for (const Case& c : cases) {
        const Outcome r = run_zento(c.words);
        EXPECT_EQ(r.status, c.status) << c.words[0];
        EXPECT_EQ(r.err, c.err) << c.words[0];
        EXPECT_EQ(r.out, "") << c.words[0];
    }
}

}  // namespace
