// The endless loop: announce, wait for the head, run it, reschedule it, restore the order.
#pragma once

#include "schedule.hpp"
#include "services.hpp"
#include "sorvad_state.hpp"

#include <cstdint>

namespace sorvad {

// Returns when the calendar time t has come; at once when it has passed.
void wait_until(std::int64_t t, const Services& services);

[[noreturn]] void scheduler_loop(Schedule& schedule, SorvadState& state, const Services& services);

}  // namespace sorvad
