// libFuzzer harness: the next-run search for any accepted crontab line and any current time. The
// result is a later minute that the entry allows, within the search bound, or the illegal-date
// failure exactly when no allowed date lies ahead.
#include "crontab_parser.hpp"
#include "fatal.hpp"
#include "local_time.hpp"
#include "next_run.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool any_bit(const auto& set, int from, int to) {
    for (int v = from; v <= to; ++v)
        if (sorvad::bit_is_set(set, v)) return true;
    return false;
}

// Whether some whole day after `now`'s, within the bound, allows the entry to run.
bool allowed_day_ahead(const sorvad::CrontabEntry& entry, std::int64_t now) {
    if (!any_bit(entry.hours, 0, 23) || !any_bit(entry.minutes, 0, 59)) return false;
    for (int k = 1; k < sorvad::SEARCH_DAYS; ++k) {
        const sorvad::LocalTime day = sorvad::to_local(now + std::int64_t{k} * 86400);
        if (sorvad::date_matches(entry, day.month, day.month_day, day.week_day)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool zone_set = (setenv("TZ", "EST5EDT", 1), tzset(), true);
    (void)zone_set;
    if (size < 5) return 0;
    // Any time from 1901 to about 2514, so that local time is defined.
    std::int64_t raw = 0;
    for (int i = 0; i < 5; ++i) raw = raw << 8 | data[i];
    const std::int64_t now = raw % ((std::int64_t{1} << 34) + (std::int64_t{1} << 31)) - (std::int64_t{1} << 31);

    const std::string_view line(reinterpret_cast<const char*>(data + 5), size - 5);
    const sorvad::ParseContext context{"/pif/", [](const std::string&) { return true; }};
    std::unique_ptr<sorvad::CrontabEntry> entry;
    try {
        entry = sorvad::parse_crontab_line(line, context);
    } catch (const sorvad::Fatal&) {
        return 0;
    }
    if (!entry) return 0;
    if (!entry->programs) std::abort();  // an accepted line names at least one program

    try {
        static const sorvad::SystemClock host_zone;
        sorvad::compute_next_run(*entry, now, host_zone);
    } catch (const sorvad::Fatal& failure) {
        if (failure.message != "'" + entry->command_text + "' : illegal date\n" || failure.status != 1)
            std::abort();
        if (allowed_day_ahead(*entry, now)) std::abort();
        return 0;
    }
    const std::int64_t next = entry->next_run;
    if (next <= now || next > now + std::int64_t{sorvad::SEARCH_DAYS + 2} * 86400) std::abort();
    const sorvad::LocalTime at = sorvad::to_local(next);
    if (!sorvad::bit_is_set(entry->minutes, at.minute) || !sorvad::bit_is_set(entry->hours, at.hour) ||
        !sorvad::date_matches(*entry, at.month, at.month_day, at.week_day))
        std::abort();
    const sorvad::LocalTime from = sorvad::to_local(now);
    if (at.year == from.year && at.month == from.month && at.month_day == from.month_day &&
        at.hour == from.hour && at.minute == from.minute)
        std::abort();  // never due again within the minute it was computed in
    return 0;
}
