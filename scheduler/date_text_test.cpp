// Date texts of fixed calendar times.
#include "date_text.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>

namespace sorvad {
namespace {

using testing::ScopedTimeZone;
using testing::utc;
using testing::HOST_ZONE;

// Each case sets its zone inside the loop; EST5EDT lies five hours behind UTC in January and four
// in July, so both rows show noon local time.
TEST(SorvadDateText, Table) {
    struct Case {
        const char* zone;
        std::int64_t time;
        const char* text;
    };
    const Case cases[] = {
        {"UTC0", utc(1992, 2, 3, 9, 5, 0), "Mon Feb 03 09:05:00 1992\n"},
        {"UTC0", utc(1992, 1, 16, 12, 0, 0), "Thu Jan 16 12:00:00 1992\n"},
        {"UTC0", utc(1970, 1, 1, 0, 0, 7), "Thu Jan 01 00:00:07 1970\n"},
        {"UTC0", utc(2040, 12, 31, 23, 59, 59), "Mon Dec 31 23:59:59 2040\n"},
        {"EST5EDT", utc(1992, 1, 16, 17, 0, 0), "Thu Jan 16 12:00:00 1992\n"},
        {"EST5EDT", utc(2026, 7, 4, 16, 30, 0), "Sat Jul 04 12:30:00 2026\n"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(std::string(c.zone));
        EXPECT_EQ(date_text(c.time, HOST_ZONE), c.text) << c.zone;
    }
}

}  // namespace
}  // namespace sorvad
