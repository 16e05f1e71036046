// The real-time clock of the host.
#include "clock.hpp"

#include <ctime>

namespace sorvad {

std::int64_t SystemClock::now() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec);
}

}  // namespace sorvad
