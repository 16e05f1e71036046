// The form driver and its stack of up to five nested forms.
#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "form.hpp"
#include "form_stack.hpp"
#include "toolkit.hpp"

namespace tamvedit {

// Holds up to MAX_FORMS nested forms, each a vector of owned fields linked by next and prev, in a
// fixed array. innermost indexes the open form and form_tail marks the field the next add_field
// links after. add_field extends the form being built, or opens a new innermost one when form_tail
// is null. run_form and close_form both clear form_tail, so a field check that calls add_field
// opens a nested form. run_form draws every field, edits them one at a time along the links chosen
// by last_key, and always closes the form when it ends.
bool confirm_discontinue = false;

namespace {

using FormFields = std::vector<std::unique_ptr<FormField>>;

std::array<FormFields, MAX_FORMS> forms;
int innermost = -1;               // index of the innermost open form, -1 when none
FormField* form_tail = nullptr;   // the field the next add_field appends to

// A mask starting with 'M' marks a month field. It is drawn as a month name and edited with
// pick_month instead of edit_line.
bool is_month_field(const FormField& field) { return !field.mask.empty() && field.mask[0] == 'M'; }

void draw_field(const FormField& field) {
    put_at(field.row, field.col, is_month_field(field) ? month_name_of_text(*field.buffer) : *field.buffer);
}

void edit_field(FormField& field) {
    if (is_month_field(field))
        pick_month(field.row, field.col, *field.buffer);
    else
        edit_line(field.row, field.col, field.length, *field.buffer, field.mask);
}

// Edits one field until it is accepted or left with Esc; returns with last_key telling how.
void edit_until_accepted(FormField& field) {
    for (;;) {
        apply_colours(current_colours.active_fg, current_colours.active_bg);
        edit_field(field);
        if (last_key == KEY_ESC) {
            // The flag is switched off for the question and on again after it. A No answer sets
            // last_key to 0 and the same field is edited again; Yes returns with Esc.
            if (!confirm_discontinue) return;
            confirm_discontinue = false;
            bool leave = ask_yes_no("Discontinue editing current record?", true);
            last_key = leave ? KEY_ESC : 0;
            confirm_discontinue = true;
            if (leave) return;
            continue;
        }
        // A check may read keys itself (show_message does), so the key that left the field is
        // saved and put back.
        int key = last_key;
        bool accepted = !field.check || field.check(*field.buffer);
        last_key = key;
        if (accepted) return;
    }
}

}  // namespace

// Leaves every form empty and no form open, without drawing.
void reset_form_stack() {
    for (FormFields& form : forms) form.clear();
    innermost = -1;
    form_tail = nullptr;
}

int open_form_count() { return innermost + 1; }

void add_field(int row, int col, std::string& buffer, std::string_view mask, FieldCheck check) {
    auto field = std::make_unique<FormField>();
    field->row = row;
    field->col = col;
    // The field width is the buffer's size at this moment, so a buffer must already hold its full
    // width, e.g. "aa" for two characters.
    field->length = static_cast<int>(buffer.size());
    field->buffer = &buffer;
    field->mask = std::string(mask);
    field->check = std::move(check);
    if (innermost >= 0 && form_tail != nullptr) {
        field->prev = form_tail;
        form_tail->next = field.get();
    } else {
        // Opening a sixth form throws before innermost changes.
        if (innermost + 1 >= MAX_FORMS) throw std::length_error("tamvedit: more than five nested forms");
        ++innermost;
        forms[static_cast<std::size_t>(innermost)].clear();
    }
    form_tail = field.get();
    forms[static_cast<std::size_t>(innermost)].push_back(std::move(field));
}

void run_form() {
    // Cleared first so that any add_field from a check opens a nested form instead of extending
    // this one.
    form_tail = nullptr;
    if (innermost < 0) return;
    FormFields& form = forms[static_cast<std::size_t>(innermost)];

    apply_colours(current_colours.field_fg, current_colours.field_bg);
    for (const auto& field : form) draw_field(*field);

    FormField* field = form.empty() ? nullptr : form.front().get();
    while (field != nullptr) {
        edit_until_accepted(*field);
        apply_colours(current_colours.field_fg, current_colours.field_bg);
        draw_field(*field);
        // Ctrl-E goes back one field, or stays on the first. Any other key goes on to the next
        // field, and leaving the last one ends the loop. Esc ends it at once.
        FormField* target = last_key == KEY_CTRL_E ? (field->prev ? field->prev : field) : field->next;
        field = last_key == KEY_ESC ? nullptr : target;
    }
    // Closed without redraw, so the fields keep the field colours drawn just above.
    close_form(false);
    apply_colours(current_colours.normal_fg, current_colours.normal_bg);
}

void close_form(bool redraw) {
    form_tail = nullptr;
    if (innermost < 0) return;
    FormFields& form = forms[static_cast<std::size_t>(innermost)];
    // Redrawing in the normal colours shows the values as plain text once the form is gone.
    if (redraw) {
        apply_colours(current_colours.normal_fg, current_colours.normal_bg);
        for (const auto& field : form) draw_field(*field);
    }
    form.clear();
    --innermost;
}

}  // namespace tamvedit
