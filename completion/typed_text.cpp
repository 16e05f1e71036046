// Shell escapes for the words the completion reads and the text it types.
#include "typed_text.hpp"

namespace zento {
namespace {

constexpr std::string_view SHELL_SPECIAL = " \\\"'<>;|&()#$`?*[]!{}^";

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string unescape_word(std::string_view word) {
    std::string name;
    name.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '\\' && i + 1 < word.size()) ++i;
        name += word[i];
    }
    return name;
}

std::string escape_for_typing(std::string_view name_part) {
    std::string text;
    text.reserve(name_part.size());
    for (const char c : name_part) {
        if (is_control(static_cast<unsigned char>(c))) break;
        if (SHELL_SPECIAL.find(c) != std::string_view::npos) text += '\\';
        text += c;
    }
    return text;
}

}  // namespace zento
