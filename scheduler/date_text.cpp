// Formats "%s %s %02d %02d:%02d:%02d %4d\n" from the local time.
#include "date_text.hpp"

#include <cstdio>

namespace sorvad {

// week_day 0 is Sunday in the name table and months count from 1, hence month - 1; a text such as
// "Mon Feb 03 09:05:00 1992\n" takes 25 characters of the 64-byte buffer.
std::string date_text(std::int64_t calendar_time, const Clock& zone) {
    static const char* const DAY_NAMES[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const MONTH_NAMES[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    LocalTime local = zone.local(calendar_time);
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %4d\n", DAY_NAMES[local.week_day],
                  MONTH_NAMES[local.month - 1], local.month_day, local.hour, local.minute, local.second,
                  local.year);
    return text;
}

}  // namespace sorvad
