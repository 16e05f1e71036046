// Number reading for the schedule file and the field checks.
#include "job_numbers.hpp"

namespace tamvedit {

int number_of(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = (value % 100000000) * 10 + (text[i] - '0');
    return negative ? -value : value;
}

bool has_star(std::string_view text) {
    return text.find('*') != std::string_view::npos;
}

}  // namespace tamvedit
