// Text functions of the toolkit.
#include "text.hpp"

#include <algorithm>

namespace tamvedit {

// A negative count is treated as zero, so fill_text('*', -2) gives an empty string.
std::string fill_text(char ch, int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ch); }

// Only the blank character counts as padding; tabs and other whitespace stay. Empty or all-blank
// text gives an empty string.
std::string trim_right(std::string_view text) {
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string trim_both(std::string_view text) {
    std::size_t start = text.find_first_not_of(' ');
    // Returns early for all-blank text, because text.substr(npos) would throw; otherwise the
    // leading blanks are dropped and trim_right removes the trailing ones.
    if (start == std::string_view::npos) return {};
    return trim_right(text.substr(start));
}

std::string format_number(long value, int width) {
    std::string digits = std::to_string(value);
    if (width < 0) width = 0;
    auto w = static_cast<std::size_t>(width);
    if (digits.size() < w) return std::string(w - digits.size(), ' ') + digits;
    // Truncation keeps the right-hand characters, so a sign can be lost: -123 at width 3 turns
    // "-123" into "123". A negative width becomes 0 and yields empty text.
    return digits.substr(digits.size() - w);
}

// Only ASCII a-z are raised; bytes above 127 pass through unchanged.
std::string upper_copy(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string right_part(std::string_view text, int n) {
    auto count = static_cast<std::size_t>(std::max(n, 0));
    if (text.size() <= count) return std::string(text);
    return std::string(text.substr(text.size() - count));
}

// The result is exactly max(n, 0) characters: longer text is cut on the right, shorter text is
// padded with blanks.
std::string pad_right(std::string_view text, int n) {
    auto count = static_cast<std::size_t>(std::max(n, 0));
    std::string out(text.substr(0, std::min(count, text.size())));
    out.resize(count, ' ');
    return out;
}

std::string pad_left(std::string_view text, int n) {
    auto count = static_cast<std::size_t>(std::max(n, 0));
    if (text.size() >= count) return std::string(text);
    return std::string(count - text.size(), ' ') + std::string(text);
}

int index_of(std::string_view needle, std::string_view text) {
    std::size_t at = text.find(needle);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace tamvedit

namespace tamvedit {

long number_of_text(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Digits stop counting once value reaches 100000000, so "1234567890" gives 123456789, and
        // no result is larger in size than 999999999.
        if (value < 100000000L) value = value * 10 + (text[i] - '0');  // long runs saturate, never overflow
    }
    return negative ? -value : value;
}

}  // namespace tamvedit
