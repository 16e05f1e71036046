// Local-time conversion through localtime_r and mktime; TZ is read by the C library.
#include "local_time.hpp"

#include <ctime>

namespace sorvad {

LocalTime to_local(std::int64_t calendar_time) {
    std::time_t t = static_cast<std::time_t>(calendar_time);
    std::tm tm{};
    localtime_r(&t, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                     tm.tm_sec,         tm.tm_wday,    tm.tm_isdst > 0};
}

std::optional<std::int64_t> earliest_instance_after(const LocalMinute& wall, std::int64_t after) {
    std::optional<std::int64_t> best;
    // A repeated wall-clock minute has one instant per summer-time flag; a skipped one has none,
    // and mktime's answer then shows another minute and is rejected.
    for (int summer_time : {0, 1, -1}) {
        std::tm tm{};
        tm.tm_year = wall.year - 1900;
        tm.tm_mon = wall.month - 1;
        tm.tm_mday = wall.month_day;
        tm.tm_hour = wall.hour;
        tm.tm_min = wall.minute;
        tm.tm_isdst = summer_time;
        std::time_t t = mktime(&tm);
        if (t == static_cast<std::time_t>(-1)) continue;
        LocalTime back = to_local(t);
        if (back.year != wall.year || back.month != wall.month || back.month_day != wall.month_day ||
            back.hour != wall.hour || back.minute != wall.minute)
            continue;
        if (t > after && (!best || t < *best)) best = t;
    }
    return best;
}

}  // namespace sorvad
