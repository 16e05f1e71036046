// Text functions of the toolkit: each takes text and returns new text.
#pragma once

#include <string>
#include <string_view>

namespace tamvedit {

std::string fill_text(char ch, int n);
std::string trim_right(std::string_view text);
std::string trim_both(std::string_view text);
// Decimal, blank-padded on the left to width; a longer number keeps only its last width characters.
std::string format_number(long value, int width);
std::string upper_copy(std::string_view text);
std::string right_part(std::string_view text, int n);
std::string pad_right(std::string_view text, int n);
std::string pad_left(std::string_view text, int n);
int index_of(std::string_view needle, std::string_view text);

}  // namespace tamvedit

namespace tamvedit {

// The text read as a decimal integer: leading blanks and a sign are allowed, reading stops at
// the first character that is not a digit, and no digits give 0 (" *" and "  " both give 0).
long number_of_text(std::string_view text);

}  // namespace tamvedit
