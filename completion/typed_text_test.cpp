// Shell escapes: undone in the words read, added to the text typed.
#include "typed_text.hpp"

#include <gtest/gtest.h>

namespace zento {
namespace {

TEST(ZentoTypedText, EscapesWhatAShellReadsSpecially) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain.txt", "plain.txt"},
        {"a b", "a\\ b"},
        {"x;y|z&w", "x\\;y\\|z\\&w"},
        {"$(id)`id`", "\\$\\(id\\)\\`id\\`"},
        {"it's \"q\"", "it\\'s\\ \\\"q\\\""},
        {"*?[]{}!#^<>\\", "\\*\\?\\[\\]\\{\\}\\!\\#\\^\\<\\>\\\\"},
        {"a\nb", "a"},          // stops before a control character
        {"tab\there", "tab"},
        {"del\x7fx", "del"},
        {"~user-=,:@%+.", "~user-=,:@%+."},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& [name, typed] : cases) EXPECT_EQ(escape_for_typing(name, true), typed) << name;
}

// Bytes from 80h up are typed only as whole UTF-8 characters outside C1, and only to a shell
// that reads UTF-8: a single-byte locale reads them as Meta keys (85h is Meta-Ctrl-E in bash,
// which expands, and so runs, the command substitutions on the line).
TEST(ZentoTypedText, HighBytesOnlyAsPrintableUtf8) {
    struct Case {
        const char* name;
        const char* typed_utf8;
        const char* typed_single_byte;
    };
    const Case cases[] = {
        {"x\xC3\xA9t\xC3\xA9", "x\xC3\xA9t\xC3\xA9", "x"},
        {"b\x85\x85", "b", "b"},                      // a stray byte: Meta-Ctrl-E
        {"b\xC2\x85z", "b", "b"},                     // U+0085, a C1 control
        {"b\xC5\x85\xC5\x85", "b\xC5\x85\xC5\x85", "b"},  // U+0145 twice: a letter
        {"\xE6\x97\xA5\xF0\x9F\x98\x80!", "\xE6\x97\xA5\xF0\x9F\x98\x80\\!", ""},
        {"o\xC0\xAFx", "o", "o"},                     // overlong
        {"s\xED\xA0\x80x", "s", "s"},                // a surrogate
        {"cut\xE6\x97", "cut", "cut"},               // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escape_for_typing(c.name, true), c.typed_utf8) << ::testing::PrintToString(c.name);
        EXPECT_EQ(escape_for_typing(c.name, false), c.typed_single_byte) << ::testing::PrintToString(c.name);
    }
}

// Names in a listing: whole printable UTF-8 characters as they are (where the terminal reads
// UTF-8), every other byte from 80h up as '?'.
TEST(ZentoTypedText, ListingShowsOnlyPrintableCharacters) {
    const std::string list = "d1\xC2\x9B" "31m\t\td2\x9B\t\t\xC3\xA9t\xC3\xA9\t\t";
    EXPECT_EQ(shown_safely(list, true), "d1??31m\t\td2?\t\t\xC3\xA9t\xC3\xA9\t\t");
    EXPECT_EQ(shown_safely(list, false), "d1??31m\t\td2?\t\t??t??\t\t");
}

TEST(ZentoTypedText, UnescapesWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"my\\ file", "my file"}, {"a\\\\b", "a\\b"}, {"end\\", "end\\"},
        {"\\$x", "$x"},           {"sub/", "sub/"},   {"", ""},
    };
    for (const auto& [word, name] : cases) EXPECT_EQ(unescape_word(word), name) << word;
}

TEST(ZentoTypedText, EscapingThenUnescapingGivesTheNameBack) {
    for (const char* name : {"a b;c", "$HOME", "x\\y", "((", "plain"})
        EXPECT_EQ(unescape_word(escape_for_typing(name, true)), name);
}

}  // namespace
}  // namespace zento
