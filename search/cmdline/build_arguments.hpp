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

// A command tail: text for the splitter, and between its pieces any words that no quoting can
// carry through the splitter unchanged, which are added as they stand (see the host tail).
struct TailPiece {
    std::string text;
    bool literal = false;
};
using CommandTail = std::vector<TailPiece>;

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
