// Shell escapes for the words the completion reads and the text it types.
#include "typed_text.hpp"

#include <langinfo.h>
#include <locale.h>

namespace zento {
namespace {

// Every ASCII character listed here is typed after a backslash; letters, digits and "~-=,:@%+."
// pass through unchanged.
constexpr std::string_view SHELL_SPECIAL = " \\\"'<>;|&()#$`?*[]!{}^";

// C0 controls and DEL; escape_for_typing stops at the first of them.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string unescape_word(std::string_view word) {
    std::string name;
    name.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        // A backslash followed by another byte is dropped and that byte is kept as it is, so
        // "a\\\\b" becomes "a\\b"; a final backslash has nothing after it and stays.
        if (word[i] == '\\' && i + 1 < word.size()) ++i;
        name += word[i];
    }
    return name;
}

std::string escape_for_typing(std::string_view name_part, bool utf8) {
    std::string text;
    text.reserve(name_part.size());
    for (std::size_t i = 0; i < name_part.size();) {
        const auto byte = static_cast<unsigned char>(name_part[i]);
        if (byte >= 0x80) {
            const std::size_t length = utf8 ? printable_utf8_length(name_part.substr(i)) : 0;
            // An invalid sequence ends the whole text rather than skipping a byte: "cut\xE6\x97"
            // types only "cut", and with utf8 false any high byte ends it.
            if (length == 0) break;
            text.append(name_part.substr(i, length));
            i += length;
            continue;
        }
        if (is_control(byte)) break;
        if (SHELL_SPECIAL.find(name_part[i]) != std::string_view::npos) text += '\\';
        text += name_part[i++];
    }
    return text;
}

// Decodes one character by its lead byte: C2..DF start 2 bytes, E0..EF 3, F0..F4 4; C0, C1, F5 up
// and stray continuation bytes return 0.
std::size_t printable_utf8_length(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A character cut short by the end of the text is rejected, not read past.
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, length 2.
        code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length; rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past
    // 0x10FFFF and surrogates such as ED A0 80 (0xD800).
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    // C2 85 decodes to 0x85 and is refused, while C5 85 decodes to 0x145 and is kept.
    if (code <= 0x9F) return 0;  // a C1 control
    return length;
}

std::string shown_safely(std::string_view text, bool utf8) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length =
            static_cast<unsigned char>(text[i]) < 0x80 ? 1 : utf8 ? printable_utf8_length(text.substr(i)) : 0;
        if (length == 0) {
            shown += '?';
            ++i;
        } else {
            shown.append(text.substr(i, length));
            i += length;
        }
    }
    return shown;
}

bool environment_reads_utf8() {
    // The empty locale name takes LC_CTYPE from the environment; if no locale can be made, UTF-8
    // is not assumed.
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return false;
    const std::string_view codeset = nl_langinfo_l(CODESET, locale);
    // Only the exact codeset name "UTF-8" counts; the comparison is made before freelocale
    // releases the locale the string came from.
    const bool utf8 = codeset == "UTF-8";
    freelocale(locale);
    return utf8;
}

}  // namespace zento
