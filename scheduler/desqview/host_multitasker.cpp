// The multitasker on the host: the real-time clock for waits, detached processes for starts.
#include "multitasker.hpp"

#include "pif_record.hpp"
#include "spawn.hpp"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/wait.h>

namespace sorvad {

namespace {

// Started programs are handed to the init process, which collects them when they end. Where
// sorvad itself is that process (the first one of a container), it collects them here.
void collect_ended_programs() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// A program that ends while sorvad waits interrupts the wait (a sleep is never restarted
// after a handler), so that it is collected at once; other calls are restarted.
extern "C" void on_child_ended(int) {}

void interrupt_waits_when_programs_end() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = on_child_ended;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
        return sigaction(SIGCHLD, &action, nullptr) == 0;
    }();
    (void)installed;
}

}  // namespace

void HostMultitasker::dv_sleep(std::int64_t due_time) {
    interrupt_waits_when_programs_end();
    collect_ended_programs();
    // An absolute wait on the real-time clock wakes at the wall-clock time even when the clock
    // is set or the machine sleeps meanwhile, and no interval has to fit in a counter.
    timespec due{};
    due.tv_sec = static_cast<time_t>(due_time);
    // A signal ends the wait early: an ended program is collected here, and the caller sees a
    // reload request or waits again.
    if (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &due, nullptr) == EINTR) collect_ended_programs();
}

int HostMultitasker::dv_start_application(const std::uint8_t* information, std::size_t length) {
    auto record = decode_program_record(information, length);
    int error = record ? spawn_detached(*record) : ENOEXEC;
    collect_ended_programs();
    return error;
}

}  // namespace sorvad
