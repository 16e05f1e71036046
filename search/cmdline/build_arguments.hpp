// The argument builder: program name, command-tail splitting and dispatch of every word.
#pragma once

#include "arg_vector.hpp"
#include "build_context.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace fyndex::cmdline {

// Whitespace is space, tab, LF, VT, FF and CR.
bool is_blank(char c);

// A command tail: text for the splitter and, between its pieces, words that the host hands
// over whole (see the host tail): added as they stand, or naming a response file ('@' and
// the file's name, taken as it stands).
struct TailPiece {
    enum class Kind { words, literal, response_file };
    std::string text;
    Kind kind = Kind::words;
};
using CommandTail = std::vector<TailPiece>;

// One word as the splitter reads it at `pos` (a byte that is not whitespace): its first
// character, its text (inside the quotes for a quoted word), where the next word may begin,
// and whether it ended inside the text it was read from (false for a quoted word without its
// closing quote, which runs to the end).
struct TailWord {
    char first = 0;
    std::string_view raw;
    std::size_t next = 0;
    bool closed = true;
};
TailWord read_word(std::string_view text, std::size_t pos);

// Splits the text into words and dispatches each: quoted words are added as they are,
// '@' words read a response file, others go to wildcard expansion. Variables are replaced in
// every word but a single-quoted one. A quoted word without its closing quote runs to the end
// of the text.
void split_words(BuildContext& context, std::string_view text);

// Builds the whole vector: the program name, the words of the tail, the terminating null
// entry. Failures throw BuilderFailure with the message to print.
ArgVector build_arguments(std::string_view program_name, const CommandTail& tail,
                          const Environment& environment, DirectorySource& directories);

}  // namespace fyndex::cmdline
