// The sixteen-field job form on the form buffers, with the checks attached to its fields.
#include "job_form.hpp"

#include "executable_check.hpp"
#include "field_checks.hpp"
#include "form_buffers.hpp"
#include "screen/form.hpp"
#include "screen/key_codes.hpp"
#include "screen/text.hpp"
#include "screen/toolkit.hpp"

namespace tamvedit {

namespace {

// Row of the schedule fields; the executable and parameters sit on rows 5 and 6 at column 14.
constexpr int FORM_ROW = 4;
// Indexed like form.weekdays, Sunday first, with one column every three.
constexpr int WEEKDAY_COLS[WEEKDAYS] = {56, 59, 62, 65, 68, 71, 74};

constexpr ColourSet JOB_NUMBER_COLOURS{7, 1, 7, 1, 7, 1};
constexpr ColourSet DISPLAY_COLOURS{11, 1, 11, 1, 11, 1};
constexpr ColourSet EDITING_COLOURS{11, 1, 0, 3, 0, 15};

// Words drawn over the increment fields and the month field, taken from the buffers rather than
// typed.
void write_words(const FormBuffers& form) {
    put_at(FORM_ROW, 47, month_name_of_text(form.month));
    put_at(FORM_ROW, 15, form.minute_increment == "Y" ? "Yes" : "No ");
    put_at(FORM_ROW, 27, form.hour_increment == "Y" ? "Yes" : "No ");
}

void add_fields(FormBuffers& form) {
    add_field(FORM_ROW, 10, form.minute, "#9", check_minute);
    add_field(FORM_ROW, 15, form.minute_increment, "Y", check_minute_increment);
    add_field(FORM_ROW, 21, form.hour, "**", check_hour);
    add_field(FORM_ROW, 24, form.hour_end, "#9", check_hour_end);
    add_field(FORM_ROW, 27, form.hour_increment, "Y", check_hour_increment);
    add_field(FORM_ROW, 36, form.day, "**", check_day);
    add_field(FORM_ROW, 47, form.month, "M", check_month);
    for (int d = 0; d < WEEKDAYS; ++d) {
        // Only Saturday gets check_weekdays, so the no-day warning comes when the Saturday field
        // is left; the other weekdays have an empty check.
        FieldCheck check = d == SATURDAY ? FieldCheck(check_weekdays) : FieldCheck();
        add_field(FORM_ROW, WEEKDAY_COLS[d], form.weekdays[static_cast<std::size_t>(d)], "Y", check);
    }
    add_field(5, 14, form.executable, fill_text('!', LONG_FIELD), check_executable);
    add_field(6, 14, form.parameters, fill_text('X', LONG_FIELD));
}

// The form area of an empty list: blanks wherever a value would stand.
void draw_empty_form() {
    put_at(FORM_ROW, 10, "  ");
    put_at(FORM_ROW, 15, "   ");
    put_at(FORM_ROW, 21, "  ");
    put_at(FORM_ROW, 24, "  ");
    put_at(FORM_ROW, 27, "   ");
    put_at(FORM_ROW, 36, "  ");
    put_at(FORM_ROW, 47, "   ");
    for (int col : WEEKDAY_COLS) put_at(FORM_ROW, col, " ");
    put_at(5, 14, fill_text(' ', LONG_FIELD));
    put_at(6, 14, fill_text(' ', LONG_FIELD));
}

}  // namespace

void job_form(FormMode mode, JobList& list, int selected) {
    FormBuffers& form = form_buffers;
    // The blank job is also loaded when there is no current job.
    if (mode == FormMode::ADD || list.current == nullptr)
        load_form_buffers(form, JobRecord{});
    else
        load_form_buffers(form, *list.current);

    ColourSet saved;
    set_colours(JOB_NUMBER_COLOURS, &saved);
    // Add numbers the new job one past the count, since it is not yet in the list.
    put_at(FORM_ROW, 2, format_number(mode == FormMode::ADD ? list.count + 1 : selected, 3));

    if (mode == FormMode::DISPLAY) {
        set_colours(DISPLAY_COLOURS);
        if (list.current == nullptr) {
            draw_empty_form();
        } else {
            write_words(form);
            add_fields(form);
            // The words are written again after close_form(true), so they are the last thing this
            // branch writes at their columns.
            close_form(true);
            write_words(form);
        }
        set_colours(saved);
        return;
    }

    // The increment checks change scratch_colours, so it is reset to the editing colours on each
    // edit.
    scratch_colours = EDITING_COLOURS;
    set_colours(scratch_colours);
    write_words(form);
    add_fields(form);
    // Set only while run_form runs, and cleared before anything is stored.
    confirm_discontinue = true;
    run_form();
    confirm_discontinue = false;
    if (last_key != KEY_ESC) {
        if (mode == FormMode::ADD) {
            JobRecord* job = append_job(list.current);
            // The head is set only for an empty list; the new job then becomes current, so
            // store_form_buffers writes into it.
            if (list.head == nullptr) list.head = job;
            list.current = job;
        }
        store_form_buffers(form, *list.current);
    }
    // Restores the colours saved before the job number was drawn, on both the stored and the
    // abandoned paths.
    set_colours(saved);
}

}  // namespace tamvedit
