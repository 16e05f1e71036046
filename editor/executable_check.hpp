// Checks on the executable field: names the scheduler cannot start are refused, doubtful ones
// are warned about.
#pragma once

#include <string>
#include <string_view>

namespace tamvedit {

// The file name without directory and extension: the text between the last ":", "\" or "/"
// before the last "." (a "." in the first position does not count) and that ".". Empty when
// the name has no such ".".
std::string base_name(std::string_view name);

// True when the name says where the program lies: a drive ("C:...") or an absolute host path.
bool names_location(std::string_view text);

// The executable field's check. Does not change the field.
bool check_executable(std::string& text);

}  // namespace tamvedit
