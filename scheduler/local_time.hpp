// Local time on the host: the C library's conversion under TZ, or the system's zone
// (/etc/localtime) when TZ is unset.
#pragma once

#include <cstdint>
#include <optional>

namespace sorvad {

// A calendar time broken down in local time; month 1-12, week_day 0-6 with Sunday 0.
struct LocalTime {
    int year = 0;
    int month = 0;
    int month_day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int week_day = 0;
    bool summer_time = false;
};

// A wall-clock minute in local time.
struct LocalMinute {
    int year = 0;
    int month = 0;
    int month_day = 0;
    int hour = 0;
    int minute = 0;
};

LocalTime to_local(std::int64_t calendar_time);

// The earliest calendar time later than `after` whose local wall-clock minute is `wall`, or none
// when no such instant exists (a minute that a summer-time change skips).
std::optional<std::int64_t> earliest_instance_after(const LocalMinute& wall, std::int64_t after);

}  // namespace sorvad
