// Code page 437 characters and their Unicode equivalents.
#pragma once

#include <cstdint>

namespace tamvedit {

// The Unicode character shown for a code page 437 code (0 shows as a blank).
char32_t cp437_to_unicode(std::uint8_t code);
// The code page 437 code of a Unicode character, or -1 when it has none.
int unicode_to_cp437(char32_t ch);

}  // namespace tamvedit
