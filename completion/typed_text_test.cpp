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
    for (const auto& [name, typed] : cases) EXPECT_EQ(escape_for_typing(name), typed) << name;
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
        EXPECT_EQ(unescape_word(escape_for_typing(name)), name);
}

}  // namespace
}  // namespace zento
