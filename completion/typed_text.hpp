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
// character (a newline would end the command line), which is never typed. Bytes from 80h up are
// typed only as whole UTF-8 characters outside the C1 controls, and only where the shell reads
// UTF-8 (`utf8`): a shell in a single-byte locale takes such bytes for Meta keys, some of which
// run what is on the line. The text ends before any other.
std::string escape_for_typing(std::string_view name_part, bool utf8);

// Text for the terminal with every byte from 80h up that is not part of a whole UTF-8
// character outside the C1 controls shown as '?' (all of them where the terminal does not read
// UTF-8): an 8-bit terminal would take such bytes for control sequences.
std::string shown_safely(std::string_view text, bool utf8);

// Whether the locale of this process's environment (which the shell shares) reads UTF-8.
bool environment_reads_utf8();

// The length of the UTF-8 character at the start of `text` when it is a valid one outside the
// C1 controls (U+0080 to U+009F), else 0.
std::size_t printable_utf8_length(std::string_view text);

}  // namespace zento
