// The multitasker on the host: the real-time clock for waits, detached processes for starts.
#include "multitasker.hpp"

#include "pif_record.hpp"
#include "spawn.hpp"

#include <cerrno>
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

}  // namespace

void HostMultitasker::dv_sleep(std::int64_t due_time) {
    collect_ended_programs();
    // An absolute wait on the real-time clock wakes at the wall-clock time even when the clock
    // is set or the machine sleeps meanwhile, and no interval has to fit in a counter.
    timespec due{};
    due.tv_sec = static_cast<time_t>(due_time);
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

void HostMultitasker::dv_start_application(const std::uint8_t* information, std::size_t length) {
    if (auto record = decode_program_record(information, length)) spawn_detached(*record, environment_drop_);
    collect_ended_programs();
}

}  // namespace sorvad
