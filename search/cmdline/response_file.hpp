// Response files: '@name' adds each line of the file as one argument.
#pragma once

#include "build_context.hpp"

#include <string_view>

namespace fyndex::cmdline {

inline constexpr std::size_t LINE_BUFFER_STEP = 160;
inline constexpr const char* OPEN_FAILURE_FORMAT = "%s: Cannot open re-direct file - %s (%s)\n";
inline constexpr const char* READ_FAILURE_FORMAT = "%s: %s (%s)\n";

// Adds the lines of the file named by the word after its '@', exactly as they stand; a line
// ending in a backslash continues on the next with an LF between them. A file whose name ends
// in ".tmp" (any case) is deleted after reading. Open and read failures are builder errors.
void read_response_file(BuildContext& context, std::string_view word);

}  // namespace fyndex::cmdline
