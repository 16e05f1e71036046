// Environment-variable references in command words: $NAME and ${NAME}.
#pragma once

#include "environment.hpp"

#include <string>
#include <string_view>

namespace fyndex::cmdline {

// Name characters are the ASCII letters and digits (bytes 0x80-0xFF are not).
bool is_name_char(char c);

// Returns the word with every reference to a defined variable replaced by its value. Undefined
// references and a '$' with no name stay as written; inserted values are not scanned again.
// A "${" without its '}' takes the rest of the word as the name.
std::string substitute_variables(const Environment& environment, std::string_view word);

}  // namespace fyndex::cmdline
