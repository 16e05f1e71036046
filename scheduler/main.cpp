// sorvad: the crontab scheduler's entry point on the host.
#include "console.hpp"
#include "fatal.hpp"
#include "multitasker.hpp"
#include "reload_request.hpp"
#include "startup.hpp"

#include <csignal>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

extern "C" void end_task(int signal_number) { _exit(128 + signal_number); }

}  // namespace

int main(int argc, char** argv) {
    using namespace sorvad;
    // The scheduler never ends of its own accord: output to a reader that has gone is lost,
    // and the jobs go on being started.
    std::signal(SIGPIPE, SIG_IGN);
    // As the first process of a container, signals without a handler are ignored: ending the
    // task must still end sorvad.
    if (getpid() == 1)
        for (int ending : {SIGTERM, SIGINT}) std::signal(ending, end_task);
    // SIGHUP reads the crontab again.
    SignalReloadRequest reload;
    // Local time follows TZ, else the system's zone; the started programs get the environment
    // as it was given.
    tzset();
    HostConsole console;
    SystemClock clock;
    HostMultitasker multitasker;
    try {
        sorvad_main(std::vector<std::string>(argv + 1, argv + argc), Services{console, clock, multitasker, &reload});
    } catch (const Fatal& fatal) {
        console.err(fatal.message);
        console.flush();
        return fatal.status;
    }
}
