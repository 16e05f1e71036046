// The request, the safe moment and the held keys.
#include "completion_gate.hpp"

#include <algorithm>

namespace zento {

// A hot-key press opens a request only when none waits, so a second press neither restarts the
// give-up clock nor reaches the shell. While waiting, every other byte goes to held_, including
// bytes that follow the press in the same batch.
void CompletionGate::typed(const std::vector<TypedEvent>& events, RelayClock::time_point now,
                           std::string& to_shell) {
    for (const TypedEvent& event : events) {
        if (event.kind == TypedKind::HOT_KEY) {
            if (!waiting_) {
                waiting_ = true;
                requested_ = now;
            }
            continue;
        }
        (waiting_ ? held_ : to_shell).append(event.bytes);
    }
}

Moment CompletionGate::check(RelayClock::time_point now, RelayClock::time_point last_activity) const {
    if (!waiting_) return Moment::WAIT;
    // RUN is tested before GIVE_UP, so a quiet spell wins even past the give-up time: requested at
    // t0, last activity t0+1490ms, now t0+1520ms gives RUN.
    if (now >= last_activity + QUIET_TIME) return Moment::RUN;
    if (now >= requested_ + GIVE_UP_TIME) return Moment::GIVE_UP;
    return Moment::WAIT;
}

RelayClock::time_point CompletionGate::due(RelayClock::time_point last_activity) const {
    if (!waiting_) return RelayClock::time_point::max();
    // The earlier of the two deadlines.
    return std::min(last_activity + QUIET_TIME, requested_ + GIVE_UP_TIME);
}

std::string CompletionGate::close() {
    waiting_ = false;
    std::string held;
    // The swap leaves held_ empty for the next request.
    held.swap(held_);
    return held;
}

}  // namespace zento
