// libFuzzer harness: crontab lines and whole tables through the parser, next-run search and load;
// a table that loads holds entries due later, earliest first.
#include "crontab_parser.hpp"
#include "fatal.hpp"
#include "next_run.hpp"
#include "schedule.hpp"

#include <cstdlib>
#include <string_view>

namespace {

class EpochClock : public sorvad::Clock {
public:
    std::int64_t now() const override { return 1700000000; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool zone_set = (setenv("TZ", "EST5EDT", 1), true);
    (void)zone_set;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    sorvad::ParseContext context{"/pif/", [](const std::string&) { return true; }};
    try {
        if (auto entry = sorvad::parse_crontab_line(text, context)) {
            static const sorvad::SystemClock host_zone;
            sorvad::compute_next_run(*entry, 1700000000, host_zone);
        }
    } catch (const sorvad::Fatal&) {
    }
    sorvad::Schedule schedule;
    try {
        EpochClock clock;
        schedule = sorvad::load_crontab_text(text, context, clock);
    } catch (const sorvad::Fatal&) {
        return 0;
    }
    // A loaded table: at most an entry a line, each naming a program, due later, earliest first.
    if (static_cast<std::size_t>(schedule.entry_count()) > sorvad::read_line_pieces(text).size()) std::abort();
    for (std::size_t i = 0; i < schedule.entries.size(); ++i) {
        const sorvad::CrontabEntry& entry = *schedule.entries[i];
        if (!entry.programs || entry.next_run <= 1700000000) std::abort();
        if (i > 0 && entry.next_run < schedule.entries[i - 1]->next_run) std::abort();
    }
    return 0;
}
