// Double fork, setsid, /dev/null as input, every other descriptor closed, execve.
#include "spawn.hpp"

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
    std::vector<char*> environment;
    std::string directory;
};

LaunchPlan plan_launch(const ProgramRecord& record, const char* environment_drop) {
    LaunchPlan plan;
    plan.path = resolve_program(record.program);
    plan.directory = record.directory;
    plan.argument_texts.push_back(record.program);
    plan.argument_texts.insert(plan.argument_texts.end(), record.parameters.begin(), record.parameters.end());
    for (std::string& text : plan.argument_texts) plan.arguments.push_back(text.data());
    plan.arguments.push_back(nullptr);
    std::string drop_prefix = environment_drop ? std::string(environment_drop) + "=" : std::string();
    for (char** variable = environ; *variable; ++variable) {
        if (!drop_prefix.empty() && std::strncmp(*variable, drop_prefix.c_str(), drop_prefix.size()) == 0) continue;
        plan.environment.push_back(*variable);
    }
    plan.environment.push_back(nullptr);
    return plan;
}

[[noreturn]] void become_program(const LaunchPlan& plan) {
    setsid();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);  // the scheduler ignores it; the program gets the usual default
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd < 0 || dup2(null_fd, 0) < 0) _exit(127);
    close_range(3, UINT_MAX, 0);
    if (!plan.directory.empty() && chdir(plan.directory.c_str()) != 0) _exit(127);
    execve(plan.path.c_str(), plan.arguments.data(), plan.environment.data());
    _exit(127);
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

bool spawn_detached(const ProgramRecord& record, const char* environment_drop) {
    LaunchPlan plan = plan_launch(record, environment_drop);
    pid_t middle = fork();
    if (middle < 0) return false;
    if (middle == 0) {
        pid_t program = fork();
        if (program == 0) become_program(plan);
        _exit(program < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace sorvad
