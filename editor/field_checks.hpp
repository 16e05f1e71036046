// The job form's field checks: each normalises its own buffer, may read the other form buffers,
// reports through alerts, messages and prompts, and returns true to accept.
#pragma once

#include <string>

namespace tamvedit {

bool check_minute(std::string& text);
bool check_minute_increment(std::string& text);
bool check_hour(std::string& text);
bool check_hour_end(std::string& text);
bool check_hour_increment(std::string& text);
bool check_day(std::string& text);
bool check_month(std::string& text);
bool check_weekdays(std::string& text);

}  // namespace tamvedit
