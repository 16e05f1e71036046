// The month picker and month names: a month field cycles All, Jan, ..., Dec, All.
#include <array>

#include "form.hpp"
#include "text.hpp"
#include "toolkit.hpp"

namespace tamvedit {

std::string month_name(int number) {
    static constexpr std::array<const char*, 12> names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Any number outside 1 to 12, 0 included, names All.
    if (number < 1 || number > 12) return "All";
    return names[static_cast<std::size_t>(number - 1)];
}

std::string month_name_of_text(std::string_view text) {
    long number = number_of_text(text);
    return month_name(number >= 1 && number <= 12 ? static_cast<int>(number) : 0);
}

void pick_month(int row, int col, std::string& buffer) {
    long read = number_of_text(buffer);
    int m = read >= 1 && read <= 12 ? static_cast<int>(read) : 0;
    // An unreadable or out-of-range value is turned into All at once, even if the picker then ends
    // on its first key.
    if (m == 0) buffer = " *";
    put_at_and_return(row, col, month_name(m));

    for (bool done = false; !done;) {
        switch (read_key()) {
        case KEY_CTRL_S:
        case KEY_LEFT: --m; break;
        case KEY_CTRL_E:
        case KEY_UP: last_key = KEY_CTRL_E; done = true; break;
        case KEY_CTRL_X:
        case KEY_DOWN: last_key = KEY_CTRL_X; done = true; break;
        case KEY_ENTER:
        case KEY_ESC: done = true; break;
        // Every key not listed, space and letters included, steps forward one month.
        default: ++m; break;
        }
        // Months run from 0, which is All, to 12, wrapping both ways: Left from 0 gives 12 and
        // Right from 12 gives 0.
        if (m > 12) m = 0;
        if (m < 0) m = 12;
        put_at_and_return(row, col, month_name(m));
        // The buffer is rewritten after every key, the ending one too: All is " *", any other
        // month a two-wide number such as " 2".
        buffer = m == 0 ? " *" : format_number(m, 2);
    }
}

}  // namespace tamvedit
