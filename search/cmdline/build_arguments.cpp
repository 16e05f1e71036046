// Splitting the command tail into words and handing each to its treatment.
#include "build_arguments.hpp"

#include "builder_error.hpp"
#include "glob.hpp"
#include "response_file.hpp"
#include "variables.hpp"

#include <cerrno>
#include <new>

namespace fyndex::cmdline {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Precondition: text[pos] exists and is not blank, which split_words ensures. A quoted word's raw
// text leaves out both quotes; for example, from pos 0 in `"a b" c` it is `a b` and next is 5. An
// unclosed quote runs to the end of the text, with closed false.
TailWord read_word(std::string_view text, std::size_t pos) {
    TailWord word;
    word.first = text[pos];
    if (word.first == '"' || word.first == '\'') {
        // Up to the next quote not directly behind a backslash; the backslash stays.
        const std::size_t start = pos + 1;
        std::size_t end = start;
        while (end < text.size() && !(text[end] == word.first && text[end - 1] != '\\')) ++end;
        word.raw = text.substr(start, end - start);
        word.closed = end < text.size();
        word.next = word.closed ? end + 1 : end;
    } else {
        std::size_t end = pos;
        while (end < text.size() && !is_blank(text[end])) ++end;
        word.raw = text.substr(pos, end - pos);
        word.next = end;
    }
    return word;
}

void split_words(BuildContext& context, std::string_view text) {
    std::size_t pos = 0;
    for (;;) {
        while (pos < text.size() && is_blank(text[pos])) ++pos;
        if (pos >= text.size()) return;
        const TailWord tail_word = read_word(text, pos);
        pos = tail_word.next;
        const char first = tail_word.first;
        // The kind of word is taken from the raw first byte, so substitution cannot make a word
        // into a response-file reference. That word still begins with '@'.
        const std::string word = first == '\'' ? std::string(tail_word.raw)
                                               : substitute_variables(context.environment, tail_word.raw);
        // Quoted words are added whole, with no wildcard expansion.
        if (first == '"' || first == '\'')
            add_argument(context.arguments, word);
        else if (first == '@')
            read_response_file(context, word);
        else
            expand_word(context, word);
    }
}

ArgVector build_arguments(std::string_view program_name, const CommandTail& tail,
                          const Environment& environment, DirectorySource& directories) {
    ArgVector arguments;
    BuildContext context{environment, directories, arguments};
    // An allocation failure at any step is reported through builder_error with ENOMEM.
    try {
        // The program name is always the first entry.
        add_argument(arguments, program_name);
        for (const auto& piece : tail) {
            switch (piece.kind) {
            case TailPiece::Kind::words: split_words(context, piece.text); break;
            case TailPiece::Kind::literal: add_argument(arguments, piece.text); break;
            case TailPiece::Kind::response_file: read_response_file(context, piece.text); break;
            }
        }
        // The terminating entry is added only when every piece was handled without an allocation
        // failure.
        add_argument(arguments, std::nullopt);
    } catch (const std::bad_alloc&) {
        builder_error(ENOMEM, NO_MEMORY_FORMAT, "");
    }
    return arguments;
}

}  // namespace fyndex::cmdline
