// wait_until, the crontab reload and scheduler_loop; output is flushed before every wait.
#include "scheduler_loop.hpp"

#include "date_text.hpp"
#include "fatal.hpp"
#include "host_files.hpp"
#include "next_run.hpp"
#include "run_entry.hpp"
#include "startup.hpp"

namespace sorvad {

namespace {

// A Services with no reload request never asks for a reload.
bool reload_pending(const Services& services) { return services.reload && services.reload->pending(); }

}  // namespace

bool wait_until(std::int64_t t, const Services& services) {
    // The clock is read again after every sleep, because a SIGHUP can wake a sleep early. A time
    // already reached returns true without checking for a reload.
    while (t > services.clock.now()) {
        // Checking before each sleep makes a request raised just before sleeping end the wait at
        // once.
        if (reload_pending(services)) return false;
        services.multitasker.dv_sleep(t);
    }
    return true;
}

void reload_crontab(Schedule& schedule, const SorvadState& state, const Services& services) {
    try {
        int crontab = open_for_reading(state.crontab_name);
        if (crontab < 0) throw Fatal{crontab_open_failure(state.crontab_name, state.crontab_from_option), 1};
        // The schedule is replaced only after the new load has succeeded. A Fatal from the open or
        // the load skips this assignment.
        schedule = load_crontab(crontab, ParseContext{state.pif_directory, file_exists}, services.clock);
        services.console.err("CRONTAB reloaded\n");
    } catch (const Fatal& failure) {
        services.console.err(failure.message);
        services.console.err("CRONTAB not reloaded, old schedule kept\n");
    }
}

void scheduler_loop(Schedule& schedule, SorvadState& state, const Services& services) {
    for (;;) {
        if (reload_pending(services)) {
            // The request is taken before the reload, so a SIGHUP that arrives during the reload
            // stays pending and triggers another reload on the next turn.
            services.reload->take();
            state.current_program = nullptr;  // it may name a path of the entries about to go
            reload_crontab(schedule, state, services);
        }
        CrontabEntry& head = *schedule.entries[0];
        if (state.verbose != 0) services.console.out("Next: '" + head.command_text + "'  @ " + date_text(head.next_run, services.clock));
        services.console.flush();
        // A false return means a reload was asked for, so the loop goes back without running the
        // head.
        if (!wait_until(head.next_run, services)) continue;
        run_entry(head, state, services);
        // The next run is computed from the time after the run, so an overdue entry runs only once
        // and then moves into the future.
        compute_next_run(head, services.clock.now(), services.clock);
        if (schedule.entry_count() >= 2) sort_schedule(schedule.entries, 0, schedule.entry_count() - 1);
    }
}

}  // namespace sorvad
