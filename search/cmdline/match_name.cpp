// Wildcard matching of one name against one pattern.
#include "match_name.hpp"

namespace fyndex::cmdline {

namespace {

// Whether the single-character token at pattern[p] matches c; sets next to the position after
// the token. A token that can never match (empty or unclosed class, trailing backslash)
// answers false.
bool token_matches(std::string_view pattern, std::size_t p, unsigned char c, std::size_t& next) {
    const char t = pattern[p];
    if (t == '?') {
        next = p + 1;
        return true;
    }
    if (t == '\\') {
        if (p + 1 >= pattern.size()) return false;
        next = p + 2;
        return static_cast<unsigned char>(pattern[p + 1]) == c;
    }
    if (t != '[') {
        next = p + 1;
        return static_cast<unsigned char>(t) == c;
    }
    const std::size_t close = pattern.find(']', p + 1);
    if (close == std::string_view::npos) return false;
    next = close + 1;
    for (std::size_t m = p + 1; m < close; ++m) {
        const auto first = static_cast<unsigned char>(pattern[m]);
        if (m + 2 < close && pattern[m + 1] == '-') {
            const auto last = static_cast<unsigned char>(pattern[m + 2]);
            if (first <= c && c <= last) return true;
            m += 2;
        } else if (first == c) {
            return true;
        }
    }
    return false;
}

}  // namespace

// '*' tries every position from the current one to the end of the name. Every other token
// takes exactly one character, so remembering only the last star is enough and the match
// stays linear in practice, whatever the pattern.
int match_name(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t star_p = std::string_view::npos;
    std::size_t star_n = 0;
    while (n < name.size()) {
        std::size_t next = 0;
        if (p < pattern.size() && pattern[p] == '*') {
            star_p = ++p;
            star_n = n;
        } else if (p < pattern.size() &&
                   token_matches(pattern, p, static_cast<unsigned char>(name[n]), next)) {
            p = next;
            ++n;
        } else if (star_p != std::string_view::npos) {
            p = star_p;
            n = ++star_n;
        } else {
            return 0;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size() ? 1 : 0;
}

}  // namespace fyndex::cmdline
