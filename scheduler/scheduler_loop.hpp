// The endless loop: announce, wait for the head, run it, reschedule it, restore the order.
#pragma once

#include "schedule.hpp"
#include "services.hpp"
#include "sorvad_state.hpp"

#include <cstdint>

namespace sorvad {

// Returns true when the calendar time t has come (at once when it has passed), false as soon
// as a reload of the crontab is asked for.
bool wait_until(std::int64_t t, const Services& services);

// Reads the crontab again as start-up did, with the same messages; a load that fails keeps the
// schedule as it was and says so.
void reload_crontab(Schedule& schedule, const SorvadState& state, const Services& services);

[[noreturn]] void scheduler_loop(Schedule& schedule, SorvadState& state, const Services& services);

}  // namespace sorvad
