// The next minute at which a crontab entry's date fields match, searched in local calendar terms.
#pragma once

#include "clock.hpp"
#include "crontab_entry.hpp"

#include <cstdint>

namespace sorvad {

// Dates are searched this many days ahead: more than the longest gap between two 29 Februaries.
inline constexpr int SEARCH_DAYS = 8 * 366 + 1;

// The date-match rule with WDAY_ANY, MDAY_ANY and MONTH_ANY; month 1-12, week day 0-6.
bool date_matches(const CrontabEntry& entry, int month, int month_day, int week_day);

// Sets entry.next_run to the earliest minute after the local minute of `now` (and after `now`)
// whose minute, hour and date match, local time being the clock's. Throws Fatal
// "'%s' : illegal date" when none exists within SEARCH_DAYS.
void compute_next_run(CrontabEntry& entry, std::int64_t now, const Clock& zone);

}  // namespace sorvad
