// sorvad: the crontab scheduler's entry point on the host.
#include "console.hpp"
#include "fatal.hpp"
#include "local_time.hpp"
#include "multitasker.hpp"
#include "startup.hpp"

#include <csignal>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace sorvad;
    // The scheduler never ends of its own accord: output to a reader that has gone is lost,
    // and the jobs go on being started.
    std::signal(SIGPIPE, SIG_IGN);
    // TZ set here for the scheduler's own local time is not handed on to the started programs.
    bool zone_set_here = use_default_time_zone();
    HostConsole console;
    SystemClock clock;
    HostMultitasker multitasker(zone_set_here ? "TZ" : nullptr);
    try {
        sorvad_main(std::vector<std::string>(argv + 1, argv + argc), Services{console, clock, multitasker});
    } catch (const Fatal& fatal) {
        console.err(fatal.message);
        console.flush();
        return fatal.status;
    }
}
