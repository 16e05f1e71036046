// What the editor knows of the scheduler's rules, applied to the form buffers as fields are left.
#include "field_checks.hpp"

#include "form_buffers.hpp"
#include "job_numbers.hpp"
#include "screen/text.hpp"
#include "screen/toolkit.hpp"

namespace tamvedit {

namespace {

// Shared by check_hour and check_hour_end, so either field rejects a star when the minute buffer
// is starred too.
constexpr const char* BOTH_WILD = "Error!  Can't wild card both the hour and the minute.";
constexpr const char* HOUR_RANGE = "Hour must be * or between 0 and 23.";
constexpr const char* BOTH_INCREMENTS = "Can't have increments in both minute and hour fields!";

// Shows "Yes" or "No " on the increment field in light cyan on blue, cursor kept on the field.
// Returns the colour set to restore when the check ends.
ColourSet show_increment_word(bool inc) {
    ColourSet saved;
    // These writes to the global scratch_colours are never undone; callers restore only the
    // current colours, from the returned set.
    scratch_colours.normal_fg = 11;
    scratch_colours.normal_bg = 1;
    set_colours(scratch_colours, &saved);
    put_at_and_return(cursor_row(), cursor_col(), inc ? "Yes" : "No ");
    return saved;
}

// Range check of an hour value; the text is normalised to its number in two characters.
bool check_hour_number(std::string& text) {
    // The text is rewritten before the range test, so a rejected value stays in two-character
    // form: "8 " becomes " 8", and "24" is rejected as "24".
    int n = number_of(text);
    text = format_number(n, 2);
    if (n < 0 || n > 23) {
        alert(HOUR_RANGE);
        return false;
    }
    return true;
}

}  // namespace

bool check_minute(std::string& text) {
    // A star anywhere makes the field wild, so "3*" becomes " *"; a blank or "." is stored as " 0"
    // and accepted.
    if (has_star(text)) {
        text = " *";
        return true;
    }
    int n = number_of(text);
    text = format_number(n, 2);
    if (n < 0 || n > 59) {
        alert("Minute must be * or between 0 and 59.");
        return false;
    }
    return true;
}

bool check_hour(std::string& text) {
    // Set before the minute test, so the buffer stays " *" even when the field is rejected.
    if (has_star(text)) {
        text = " *";
        if (has_star(form_buffers.minute)) {
            alert(BOTH_WILD);
            return false;
        }
        return true;
    }
    return check_hour_number(text);
}

bool check_hour_end(std::string& text) {
    if (has_star(text)) {
        text = " *";
        if (has_star(form_buffers.minute)) {
            alert(BOTH_WILD);
            return false;
        }
    } else if (!check_hour_number(text)) {
        return false;
    }
    // A starred end hour also reaches this test. It gives a message only and the field is
    // accepted, as when a starred end stands against hour 8.
    if (number_of(text) != number_of(form_buffers.hour)) show_message("Warning.  Hours are being spanned.");
    return true;
}

bool check_minute_increment(std::string& text) {
    bool inc = text == "Y";
    // Drawn before any test, so the word matches the typed letter even when the field is rejected.
    ColourSet saved = show_increment_word(inc);
    // A flag rather than early returns, so the colours are restored on every path.
    bool accepted = true;
    if (inc && form_buffers.hour_increment == "Y") {
        alert(BOTH_INCREMENTS);
        accepted = false;
    } else if (inc && number_of(form_buffers.minute) == 0) {
        alert("Increments of  0  minutes does not make sense!");
        accepted = false;
    }
    set_colours(saved);
    return accepted;
}

bool check_hour_increment(std::string& text) {
    bool inc = text == "Y";
    ColourSet saved = show_increment_word(inc);
    bool accepted = true;
    if (inc && form_buffers.minute_increment == "Y") {
        alert(BOTH_INCREMENTS);
        accepted = false;
    } else if (inc && number_of(form_buffers.hour) == 0) {
        alert("Increments of  0  hours does not make sense!");
        accepted = false;
    } else if (inc && number_of(form_buffers.hour) != number_of(form_buffers.hour_end)) {
        alert("You cannot increment spanned hours!");
        text = "N";
        put_at_and_return(cursor_row(), cursor_col(), "No ");
    } else if (inc && !has_star(form_buffers.minute)) {
        alert("Warning! Are you sure you want to increment in this fashion?");
    }
    set_colours(saved);
    return accepted;
}

bool check_day(std::string& text) {
    if (has_star(text)) {
        text = " *";
        return true;
    }
    int n = number_of(text);
    // The caution comes first, so 45 gets it and is then rejected without a range alert; 0 or a
    // blank is rejected silently.
    if (n > 28) alert("Be careful!  Make sure you know how many days are in the month!");
    text = format_number(n, 2);
    return n >= 1 && n <= 31;
}

bool check_month(std::string& text) {
    if (has_star(text)) {
        text = " *";
    } else {
        int k = number_of(text);
        // Rejected before normalising and with no alert, so "13" stays as typed.
        if (k < 1 || k > 12) return false;
        text = format_number(k, 2);
    }
    int k = number_of(text);
    int d = number_of(form_buffers.day);
    if (d > 28) {
        if (k == 2) {
            // The answer is the result; Enter keeps the default yes.
            if (d == 29) return ask_yes_no("Do a leap year?", true);
            alert("Only 28/29 days in February!");
            return false;
        }
        if ((k == 4 || k == 6 || k == 9 || k == 11) && d > 30) {
            alert("Only 30 days in this month!");
            return false;
        }
        return true;
    }
    // Reached only for days up to 28 or starred. A starred day reads as 0, so a named month with a
    // starred day warns, while a starred month, also read as 0, never does.
    if (k != 0 && d == 0) alert("Warning!  This job will execute every day only for the specified month.");
    return true;
}

// The text is ignored and the result is always true: an empty choice only warns.
bool check_weekdays(std::string& /*text*/) {
    for (const std::string& day : form_buffers.weekdays)
        if (day == "Y") return true;
    alert("No day selected.  This job will never be executed.");
    return true;
}

}  // namespace tamvedit
