// Between screen text and file names: shell escapes undone in a word, added to typed text.
#pragma once

#include <string>
#include <string_view>

namespace zento {

// The word with each backslash escape undone ("my\ fi" is the name "my fi"); a backslash at the
// end stays.
std::string unescape_word(std::string_view word);

// The text to type for part of a file name: each character a shell reads specially gets a
// backslash, so the name stays one word and runs nothing; the text ends before the first control
// character (a newline would end the command line), which is never typed.
std::string escape_for_typing(std::string_view name_part);

}  // namespace zento
