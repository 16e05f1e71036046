// wait_until and scheduler_loop; output is flushed before every wait.
#include "scheduler_loop.hpp"

#include "date_text.hpp"
#include "next_run.hpp"
#include "run_entry.hpp"

namespace sorvad {

void wait_until(std::int64_t t, const Services& services) {
    while (t > services.clock.now()) services.multitasker.dv_sleep(t);
}

void scheduler_loop(Schedule& schedule, SorvadState& state, const Services& services) {
    for (;;) {
        CrontabEntry& head = *schedule.entries[0];
        if (state.verbose != 0) services.console.out("Next: '" + head.command_text + "'  @ " + date_text(head.next_run, services.clock));
        services.console.flush();
        wait_until(head.next_run, services);
        run_entry(head, state, services);
        compute_next_run(head, services.clock.now(), services.clock);
        if (schedule.entry_count() >= 2) sort_schedule(schedule.entries, 0, schedule.entry_count() - 1);
    }
}

}  // namespace sorvad
