// Double fork, setsid, /dev/null as input, every other descriptor closed, execve; the error of a
// failed start comes back over a close-on-exec pipe.
#include "spawn.hpp"

#include "full_io.hpp"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace sorvad {

namespace {

// Everything the new process needs is built before the fork, so that the forked side only
// makes system calls.
struct LaunchPlan {
    std::string path;
    std::vector<std::string> argument_texts;
    std::vector<char*> arguments;
    std::vector<char*> shell_arguments;  // /bin/sh, the path, the parameters
    std::string directory;
};

// The plan is filled in place: its argument vectors point into its own texts.
void plan_launch(const ProgramRecord& record, LaunchPlan& plan) {
    plan.path = resolve_program(record.program);
    plan.directory = record.directory;
    plan.argument_texts.push_back(record.program);
    plan.argument_texts.insert(plan.argument_texts.end(), record.parameters.begin(), record.parameters.end());
    for (std::string& text : plan.argument_texts) plan.arguments.push_back(text.data());
    plan.arguments.push_back(nullptr);
    static char shell[] = "/bin/sh";
    plan.shell_arguments = {shell, plan.path.data()};
    plan.shell_arguments.insert(plan.shell_arguments.end(), plan.arguments.begin() + 1, plan.arguments.end());
}

// Ends the forked side, passing the error number back to the scheduler.
[[noreturn]] void fail_start(int report_fd, int error) {
    (void)!write(report_fd, &error, sizeof error);
    _exit(127);
}

[[noreturn]] void become_program(const LaunchPlan& plan, int report_fd) {
    setsid();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);  // the scheduler ignores it; the program gets the usual default
    // The report pipe moves to descriptor 3 (close-on-exec), clear of standard input and of
    // the descriptors closed below.
    int report = fcntl(report_fd, F_DUPFD_CLOEXEC, 3);
    if (report < 0) fail_start(report_fd, errno);
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd < 0 || dup2(null_fd, 0) < 0) fail_start(report, errno);
    if (report != 3 && dup3(report, 3, O_CLOEXEC) < 0) fail_start(report, errno);
    close_range(4, UINT_MAX, 0);
    if (!plan.directory.empty() && chdir(plan.directory.c_str()) != 0) fail_start(3, errno);
    execve(plan.path.c_str(), plan.arguments.data(), environ);
    // A file the kernel cannot run as it stands is a script for the shell, as the shells and
    // execvp run it.
    if (errno == ENOEXEC) execve(plan.shell_arguments[0], plan.shell_arguments.data(), environ);
    fail_start(3, errno);
}

// Reads the error number that a failed start sends; 0 when the pipe closes without one.
int read_start_error(int report_fd) {
    std::string sent;
    int error = 0;
    if (dos::read_to_end(report_fd, sent) && sent.size() == sizeof error) std::memcpy(&error, sent.data(), sizeof error);
    return error;
}

}  // namespace

std::string resolve_program(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* search = std::getenv("PATH");
    std::string directories = search && *search ? search : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        std::string directory = directories.substr(start, end - start);
        // An empty or relative entry names a place from sorvad's current directory; the
        // program starts in its own start directory, so the path found is made absolute.
        // (Without a current directory to name, such an entry is passed over.)
        if (directory.empty()) directory.push_back('.');
        bool usable = true;
        if (directory[0] != '/') {
            char* here = getcwd(nullptr, 0);
            usable = here != nullptr;
            std::string absolute = here ? here : "";
            std::free(here);
            absolute += '/';
            absolute += directory;
            directory = std::move(absolute);
        }
        const std::string candidate = directory + "/" + program;
        if (usable && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};  // not found: it runs from nowhere, not from the start directory
}

int spawn_detached(const ProgramRecord& record) {
    LaunchPlan plan;
    plan_launch(record, plan);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return errno;
    pid_t middle = fork();
    if (middle < 0) {
        int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }
    if (middle == 0) {
        close(report[0]);
        pid_t program = fork();
        if (program == 0) become_program(plan, report[1]);
        if (program < 0) fail_start(report[1], errno);
        _exit(0);
    }
    close(report[1]);
    // The pipe closes when the program's exec succeeds; a failure sends its error first.
    int error = read_start_error(report[0]);
    close(report[0]);
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    return error;
}

}  // namespace sorvad
