// Reading the numbers of the editor's short texts, as the C library's atoi read them.
#pragma once

#include <string_view>

namespace tamvedit {

// The text read as a decimal integer: leading blanks and a sign allowed, reading stops at the
// first non-digit, no digits give 0. Only the last nine digits count, so over-long numbers
// cannot overflow and still keep their last digits.
int number_of(std::string_view text);

// True when either character of a short text is "*".
bool has_star(std::string_view text);

}  // namespace tamvedit
