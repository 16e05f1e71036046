// The multitasker on the host: a real-time timer for waits, detached processes for starts.
#include "multitasker.hpp"

#include "pif_record.hpp"
#include "spawn.hpp"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A byte in this pipe ends the current wait, or the next one if none is under way, so that a
// signal that comes just before a wait is not lost.
int wake_pipe[2] = {-1, -1};

void make_wake_pipe() {
    static const bool made = pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) == 0;
    (void)made;
}

void drain_wake_pipe() {
    char bytes[64];
    while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

HostMultitasker::HostMultitasker() { make_wake_pipe(); }

void HostMultitasker::wake_sleep() noexcept {
    const int saved = errno;
    const char byte = 0;
    if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], &byte, 1);
    errno = saved;
}

void HostMultitasker::dv_sleep(std::int64_t due_time) {
    interrupt_waits_when_programs_end();
    collect_ended_programs();
    // An absolute timer on the real-time clock fires at the wall-clock time even when the clock
    // is set or the machine sleeps meanwhile, and no interval has to fit in a counter.
    const int timer = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
    itimerspec due{};
    due.it_value.tv_sec = static_cast<time_t>(due_time);
    if (due_time <= 0) due.it_value.tv_nsec = 1;  // a zero time would disarm the timer
    if (timer < 0 || timerfd_settime(timer, TFD_TIMER_ABSTIME, &due, nullptr) != 0) {
        if (timer >= 0) close(timer);
        timespec at{static_cast<time_t>(due_time), 0};
        clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &at, nullptr);
        return;
    }
    // A signal (an ended program) or a wake-up ends the wait early; the caller looks at the
    // clock and its requests, and waits again.
    pollfd waits[] = {{timer, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    if (poll(waits, wake_pipe[0] >= 0 ? 2 : 1, -1) > 0 && (waits[1].revents & POLLIN)) drain_wake_pipe();
    close(timer);
    collect_ended_programs();
}

int HostMultitasker::dv_start_application(const std::uint8_t* information, std::size_t length) {
    auto record = decode_program_record(information, length);
    int error = record ? spawn_detached(*record) : ENOEXEC;
    collect_ended_programs();
    return error;
}

}  // namespace sorvad
