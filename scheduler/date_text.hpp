// The date text of a calendar time, as the log and the verbose announcement show it.
#pragma once

#include "clock.hpp"

#include <cstdint>
#include <string>

namespace sorvad {

// 'Mon Feb 03 09:05:00 1992' in the clock's local time, followed by a newline.
std::string date_text(std::int64_t calendar_time, const Clock& zone);

}  // namespace sorvad
