// Next-run search: day by day, then allowed hours, then allowed minutes, earliest first.
#include "next_run.hpp"

#include "fatal.hpp"

namespace sorvad {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    // Counts years from March, so January and February belong to the previous year and a leap day
    // is the last day of its year; for 1992-02-29, y becomes 1991.
    y -= m <= 2;
    // Floor division for negative years; an era is 400 years, or 146097 days.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    // The day of the year counted from 1 March, where 1 March gives 0 and 1 January gives 306.
    std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Checked by hand: 1970-01-01 gives 0.
    return era * 146097 + doe - 719468;
}

// The inverse of days_from_civil; hour and minute are 0, left for the caller to fill.
LocalMinute civil_from_days(std::int64_t z) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    int y = static_cast<int>(yoe + era * 400 + (m <= 2));
    return LocalMinute{y, m, d, 0, 0};
}

int week_day_of(std::int64_t days) {
    // Week day with Sunday as 0; day 0 gives 4. Since % keeps the sign, a negative day gives a
    // negative remainder, which is then raised by 7.
    int w = static_cast<int>((days + 4) % 7);  // 1970-01-01 was a Thursday
    return w < 0 ? w + 7 : w;
}

}  // namespace

// WDAY_ANY tests month and day of month. MDAY_ANY tests week day, plus month unless MONTH_ANY is
// set. Otherwise either day field may match, and the month must also match; for example, "0 0 1 *
// 1" fires on the 1st and on every Monday.
bool date_matches(const CrontabEntry& entry, int month, int month_day, int week_day) {
    bool month_ok = bit_is_set(entry.months, month);
    bool day_ok = bit_is_set(entry.month_days, month_day);
    bool week_day_ok = bit_is_set(entry.week_days, week_day);
    if (entry.flags & WDAY_ANY) return month_ok && day_ok;
    if (entry.flags & MDAY_ANY) return week_day_ok && ((entry.flags & MONTH_ANY) || month_ok);
    return (week_day_ok || day_ok) && month_ok;
}

void compute_next_run(CrontabEntry& entry, std::int64_t now, const Clock& zone) {
    const LocalTime start = zone.local(now);
    const std::int64_t first_day = days_from_civil(start.year, start.month, start.month_day);
    // Days, hours and minutes are tried in rising order, so the first hit is the earliest.
    for (std::int64_t day = first_day; day <= first_day + SEARCH_DAYS; ++day) {
        LocalMinute wall = civil_from_days(day);
        if (!date_matches(entry, wall.month, wall.month_day, week_day_of(day))) continue;
        for (wall.hour = 0; wall.hour < 24; ++wall.hour) {
            if (!bit_is_set(entry.hours, wall.hour)) continue;
            if (day == first_day && wall.hour < start.hour) continue;
            for (wall.minute = 0; wall.minute < 60; ++wall.minute) {
                if (!bit_is_set(entry.minutes, wall.minute)) continue;
                // Never due again in the local minute in which the search starts.
                if (day == first_day && wall.hour == start.hour && wall.minute <= start.minute) continue;
                // Gives none for a minute that a summer-time change skips, or for one not after
                // now, and the search then goes on to the next minute.
                if (auto t = zone.local_instant_after(wall, now)) {
                    entry.next_run = *t;
                    return;
                }
            }
        }
    }
    // Reached when no date matches within SEARCH_DAYS, as with 30 February.
    throw Fatal{"'" + entry.command_text + "' : illegal date\n", 1};
}

}  // namespace sorvad
