// The message for a terminal smaller than the 80 x 25 screen, whole or wrapped to what fits.
#pragma once

#include <string>
#include <vector>

namespace tamvedit {

// "The terminal is 60 x 20; tamvedit needs at least 80 x 25." for a terminal of 20 rows and 60
// columns.
std::string size_message(int rows, int cols);

// What a terminal of rows x cols shows while it is too small: size_message and "Please enlarge
// the window.", each wrapped by words to cols columns (a size such as "60 x 20" is never split,
// a word wider than the terminal is cut into pieces), at most rows lines.
std::vector<std::string> size_message_lines(int rows, int cols);

}  // namespace tamvedit
