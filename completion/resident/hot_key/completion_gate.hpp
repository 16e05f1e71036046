// When a hot-key press becomes a completion: the request, the safe moment, and the keys typed
// while the request waits (they reach the shell after the completion's text, as typed).
#pragma once

#include "hot_key_filter.hpp"
#include "relay.hpp"

#include <chrono>
#include <string>
#include <vector>

namespace zento {

// The output is in the screen model once the session has been quiet this long (a press after
// a quiet spell completes at once).
inline constexpr std::chrono::milliseconds QUIET_TIME{30};
// A request that finds no quiet moment in this time is dropped (the held keys are passed on),
// so a program that writes without pause never holds the user's keys for long.
inline constexpr std::chrono::milliseconds GIVE_UP_TIME{1500};

enum class Moment { WAIT, RUN, GIVE_UP };

class CompletionGate {
public:
    // Passes typed bytes to `to_shell`, or holds them while a request waits. A hot-key press
    // opens a request; one that comes while a request waits or a completion runs is dropped.
    void typed(const std::vector<TypedEvent>& events, RelayClock::time_point now,
               std::string& to_shell);

    bool waiting() const { return waiting_; }

    // What to do now, given the last moment the session had output or wrote typed bytes.
    Moment check(RelayClock::time_point now, RelayClock::time_point last_activity) const;
    // When check() may give another answer.
    RelayClock::time_point due(RelayClock::time_point last_activity) const;

    // Ends the request; returns the keys typed meanwhile, for the shell.
    std::string close();

private:
    bool waiting_ = false;
    RelayClock::time_point requested_{};
    std::string held_;
};

}  // namespace zento
