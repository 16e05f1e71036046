// The calendar clock behind a narrow interface, so tests can set the time.
#pragma once

#include <cstdint>

namespace sorvad {

class Clock {
public:
    virtual ~Clock() = default;
    // Calendar seconds since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t now() const = 0;
};

// The host's real-time clock.
class SystemClock : public Clock {
public:
    std::int64_t now() const override;
};

}  // namespace sorvad
