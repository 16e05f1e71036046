// The calendar clock and its local time zone behind a narrow interface, so tests can set both.
#pragma once

#include "local_time.hpp"

#include <cstdint>
#include <optional>

namespace sorvad {

class Clock {
public:
    virtual ~Clock() = default;
    // Calendar seconds since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t now() const = 0;
    // Local time in the clock's zone; by default the C library's (TZ, else the system's zone).
    virtual LocalTime local(std::int64_t calendar_time) const { return to_local(calendar_time); }
    // The earliest calendar time after `after` whose local minute is `wall`, or none.
    virtual std::optional<std::int64_t> local_instant_after(const LocalMinute& wall, std::int64_t after) const {
        return earliest_instance_after(wall, after);
    }
};

// The host's real-time clock in the C library's zone.
class SystemClock : public Clock {
public:
    std::int64_t now() const override;
};

}  // namespace sorvad
