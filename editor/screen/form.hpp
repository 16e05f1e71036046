// The field-entry engine: forms of masked fields on caller buffers, the line editor, the month
// picker and the form driver with its stack of nested forms.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tamvedit {

// Runs when a field is left; may normalise the field's text in place (keeping its length),
// may show messages and prompts, and returns true to accept.
using FieldCheck = std::function<bool(std::string& text)>;

struct FormField {
    FormField* next = nullptr;
    FormField* prev = nullptr;
    int row = 0;
    int col = 0;
    int length = 0;
    std::string* buffer = nullptr;  // the caller's text, edited in place
    std::string mask;
    FieldCheck check;               // empty: no check
};

inline constexpr int MAX_FORMS = 5;

// While on, Esc in a field asks "Discontinue editing current record?" before the form is left.
extern bool confirm_discontinue;

// True when the mask character accepts the printable character; *stored gets what is stored.
bool mask_accepts(char mask_char, char typed, char* stored);

// Appends a field to the form being built, or opens a new innermost form with it.
// The buffer must outlive the form.
void add_field(int row, int col, std::string& buffer, std::string_view mask,
               FieldCheck check = nullptr);
// Runs the innermost form, then closes it. last_key afterwards: 27 (abandoned), or 13, 10, 24.
void run_form();
// Draws the innermost form's fields in the normal colours when redraw is true, then closes it.
void close_form(bool redraw);
// Number of open forms (0 when none).
int open_form_count();

void edit_line(int row, int col, int length, std::string& buffer, std::string_view mask);
void pick_month(int row, int col, std::string& buffer);
std::string month_name(int number);
std::string month_name_of_text(std::string_view text);

}  // namespace tamvedit
