// The status report, the key names it spells and the usage text.
#pragma once

#include "settings.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace zento {

inline constexpr unsigned SCAN_CODE_NAME_COUNT = 85;

// Name of scan code 0..84 ("" for 0 and for codes outside the table).
std::string_view scan_code_name(unsigned scan_code);

// Names of the set bits 7 down to 0 of the mask, each ending in a blank; bits 8..15 not shown.
std::string key_state_names(std::uint16_t mask);

// The report of the settings, for standard output (LF line ends; write it as console text).
std::string status_report(const Settings& settings);

// The usage text for an unknown command word, for standard error.
std::string_view usage_text();

}  // namespace zento
