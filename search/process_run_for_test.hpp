// Runs a built program as a child process for end-to-end tests: in a given directory, standard
// input and output from and into files, extra environment words, and a deadline.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fyndex::testing {

struct ProcessRun {
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::string directory;
    std::string input_path = "/dev/null";
    std::string out_path;
    std::string err_path;
    std::vector<std::string> environment;  // NAME=value words added to the child's environment
};

// Returns the exit status (128 + the signal number when a signal ended it), or -1 when the
// child had to be killed at the deadline, which is also reported as a test failure.
inline int run_process(ProcessRun run) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(run.directory.c_str()) != 0) ::_exit(126);
        const int in = ::open(run.input_path.c_str(), O_RDONLY);
        const int out = ::open(run.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(run.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (auto& entry : run.environment) ::putenv(entry.data());
        std::vector<char*> args;
        for (auto& word : run.argv) args.push_back(word.data());
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << run.argv[0] << " did not end in time";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace fyndex::testing
