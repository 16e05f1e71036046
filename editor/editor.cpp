// The job list screen and its keys.
#include "editor.hpp"

#include "job_form.hpp"
#include "job_numbers.hpp"
#include "screen/key_codes.hpp"
#include "screen/text.hpp"
#include "screen/toolkit.hpp"

namespace tamvedit {

namespace {

// The selected line's set differs from the other lines' only in its first value.
constexpr ColourSet FORM_HEADINGS{10, 1, 0, 15, 0, 7};
constexpr ColourSet LIST_HEADINGS{7, 1, 0, 15, 0, 7};
constexpr ColourSet SELECTED_LINE{11, 1, 0, 15, 0, 7};
constexpr ColourSet OTHER_LINE{7, 1, 0, 15, 0, 7};
// Indexed by weekday from Sunday, matching the Su..Sa heading order and the weekdays array.
constexpr const char* DAY_LETTERS[WEEKDAYS] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// Makes the scratch set's normal pair current, as the panels and the status row are drawn.
void use_scratch(int fg, int bg) {
    // Changes the shared scratch_colours, so every caller leaves it holding the last pair it set.
    scratch_colours.normal_fg = fg;
    scratch_colours.normal_bg = bg;
    set_colours(scratch_colours);
}

// Job numbers count from 1; with top 5, job 7 sits two rows below FIRST_LIST_ROW.
int row_of(const Editor& editor, int n) { return n - editor.top + FIRST_LIST_ROW; }

void show_current(Editor& editor) { job_form(FormMode::DISPLAY, editor.jobs, editor.selected); }

// last_shown becomes the number of the page's bottom line, which may lie past the last job.
void redraw_page(Editor& editor) { editor.last_shown = draw_page(editor, editor.top); }

// Stops on the last job, so the arrow keys never reach the blank line after it. Within the page
// only the old and new lines are redrawn to move the arrow; past the bottom the page scrolls by
// one.
void move_down(Editor& editor) {
    if (editor.selected >= editor.jobs.count) return;
    ++editor.selected;
    if (editor.selected > editor.last_shown) {
        ++editor.top;
        redraw_page(editor);
    } else {
        draw_job_line(editor, row_of(editor, editor.selected - 1), editor.selected - 1);
        draw_job_line(editor, row_of(editor, editor.selected), editor.selected);
    }
    show_current(editor);
}

void move_up(Editor& editor) {
    if (editor.selected < 2) return;
    --editor.selected;
    if (editor.selected < editor.top) {
        --editor.top;
        redraw_page(editor);
    } else {
        draw_job_line(editor, row_of(editor, editor.selected + 1), editor.selected + 1);
        draw_job_line(editor, row_of(editor, editor.selected), editor.selected);
    }
    show_current(editor);
}

// The selection jumps up to PAGE_SIZE lines but never past the last job; when it leaves the page,
// top moves by the same distance so the selection keeps its row.
void page_down(Editor& editor) {
    if (editor.selected >= editor.jobs.count) return;
    int target = std::min(editor.selected + PAGE_SIZE, editor.jobs.count);
    int distance = target - editor.selected;
    editor.selected = target;
    if (editor.selected > editor.last_shown) editor.top += distance;
    redraw_page(editor);
    show_current(editor);
}

void page_up(Editor& editor) {
    if (editor.selected < 2) return;
    // The target is clamped to 1, and top is clamped the same way so the page never starts before
    // job 1.
    int target = std::max(editor.selected - PAGE_SIZE, 1);
    int distance = editor.selected - target;
    editor.selected = target;
    if (editor.selected < editor.top) editor.top = std::max(editor.top - distance, 1);
    redraw_page(editor);
    show_current(editor);
}

// The form's outcome is read from the global last_key: Esc means nothing was added. Otherwise the
// new job becomes the last and selected one, and top scrolls by exactly how far it lies past the
// bottom line.
void add(Editor& editor) {
    job_form(FormMode::ADD, editor.jobs, editor.selected);
    if (last_key == KEY_ESC) {
        show_current(editor);
        return;
    }
    ++editor.jobs.count;
    editor.selected = editor.jobs.count;
    if (editor.selected > editor.last_shown) editor.top += editor.selected - editor.last_shown;
    show_current(editor);
    redraw_page(editor);
}

void edit(Editor& editor) {
    // Enter on the blank line after the last job works as Add.
    if (editor.selected > editor.jobs.count) {
        add(editor);
        return;
    }
    job_form(FormMode::EDIT, editor.jobs, editor.selected);
    show_current(editor);
    draw_job_line(editor, row_of(editor, editor.selected), editor.selected);
}

// Deleting the head moves head to the job delete_job returns. The old count is compared before it
// is decremented, so removing the last job moves the selection up one. A lone job is reset rather
// than deleted, so the list always holds at least one job.
void remove(Editor& editor) {
    JobList& jobs = editor.jobs;
    if (editor.selected > jobs.count) {
        alert("Error deleting node");
        return;
    }
    if (!ask_yes_no("Ok to delete item?", false)) return;
    if (jobs.count > 1) {
        bool was_head = jobs.current == jobs.head;
        jobs.current = delete_job(jobs.current);
        if (was_head) jobs.head = jobs.current;
        if (editor.selected == jobs.count) --editor.selected;
        --jobs.count;
        if (editor.selected < editor.top) --editor.top;
    } else {
        reset_job(*jobs.current);
    }
    show_current(editor);
    redraw_page(editor);
}

// Saving is offered only after exit is confirmed; declining the save leaves without writing, while
// a refused overwrite or a failed save returns STAY.
KeyOutcome leave(Editor& editor) {
    if (!ask_yes_no("Ok to exit?", false)) return KeyOutcome::STAY;
    if (ask_yes_no("Save changes?", true)) {
        // Another program (a second editor, a text editor) may have written the file since it
        // was read; its work is overwritten only when the user says so. No keeps the jobs here,
        // to be saved on a later Esc or left unsaved.
        if (changed_since_loaded(editor) &&
            !ask_yes_no("TAMVIK.SCH was changed by another program.  Overwrite it?", false))
            return KeyOutcome::STAY;
        // A failed save keeps the jobs and returns to the list, so nothing typed is lost.
        if (!save_schedule(editor)) return KeyOutcome::STAY;
        show_message("Changes Saved.  Hit any key to exit.");
    }
    return KeyOutcome::LEAVE;
}

}  // namespace

// file_name is taken from any found name, even one that names nothing, so a later save writes
// under that name. A file that is read keeps its text in loaded_text for changed_since_loaded; a
// newly created list starts with one job and no loaded text.
StartResult open_or_create_schedule(Editor& editor) {
    JobList& jobs = editor.jobs;
    // A symbolic link to nothing counts as a missing file; it keeps its name, so that the save
    // creates the file it names.
    std::optional<std::string> found = find_schedule_file(editor.dir);
    if (found) editor.file_name = *found;
    if (found && schedule_file_present(schedule_path(editor))) {
        std::string text;
        if (!read_schedule_file(schedule_path(editor), text)) {
            alert("ERROR!  Unable to open the file TAMVIK.SCH.");
            return StartResult::UNREADABLE;
        }
        load_schedule_text(text, jobs);
        editor.loaded_text = std::move(text);
        return StartResult::READY;
    }
    if (!ask_yes_no("Unable to find the TAMVIK.SCH file.  Create a new one?", false))
        return StartResult::DECLINED;
    jobs.head = append_job(nullptr);
    make_new_file_job(*jobs.head);
    jobs.current = jobs.head;
    jobs.count = 1;
    return StartResult::READY;
}

std::string schedule_path(const Editor& editor) { return editor.dir + "/" + editor.file_name; }

// A schedule that was created rather than loaded has no loaded_text, so any file that appears
// before saving counts as changed, as does one that cannot be read.
bool changed_since_loaded(const Editor& editor) {
    const std::string path = schedule_path(editor);
    // A file that has gone holds nothing to overwrite.
    if (!schedule_file_present(path)) return false;
    std::string text;
    if (!editor.loaded_text || !read_schedule_file(path, text)) return true;
    return text != *editor.loaded_text;
}

bool save_schedule(const Editor& editor) {
    if (replace_schedule_file(schedule_path(editor), schedule_text(editor.jobs)))
        return true;
    // The message's closing line feed shows as nothing on the console; a blank keeps the box's width.
    alert("Error!  Unable to create TAMVIK.SCH ");
    return false;
}

// Everything up to and including the last ':', '\\' or '/' is dropped, so "C:\\BIN\\X.EXE" gives
// "X.EXE"; the result goes to pad_right with 12, the width of the list's Executable column.
std::string job_file_name(std::string_view executable) {
    std::string name = trim_right(executable);
    std::size_t sep = name.find_last_of(":\\/");
    if (sep != std::string::npos) name.erase(0, sep + 1);
    return pad_right(name, 12);
}

// The colours in force are saved first and restored at the end, so drawing the frame leaves the
// caller's colours unchanged. The notice and the title are centred on column 40 by half their
// length.
void draw_screen() {
    ColourSet saved;
    set_colours(current_colours, &saved);
    use_scratch(5, 1);
    draw_box(0, 0, 7, 79, SINGLE_FRAME);
    use_scratch(3, 1);
    std::string notice = MAKER_NOTICE;
    put_at(0, 40 - static_cast<int>(notice.size()) / 2, notice);
    std::string title = std::string(" Tamvik Schedule Editor v") + EDITOR_VERSION + " ";
    put_at(1, 40 - static_cast<int>(title.size()) / 2, title);

    set_colours(FORM_HEADINGS);
    put_at(2, 12, "                     Day of      Month of   Day of the Week");
    put_at(3, 2, "Job   Minute Inc   Hours Inc   the Month   the Year   Su Mo Tu We Th Fr Sa");
    put_at(4, 23, "-");
    put_at(5, 2, "Executable:");
    put_at(6, 2, "Parameters:");

    use_scratch(3, 1);
    draw_box(8, 0, 23, 79, SINGLE_FRAME);
    set_colours(LIST_HEADINGS);
    put_at(9, 3, "Job   Minute   Hours   Day   Month   Day of the Week        Executable");
    std::string underline;
    // Runs of character 205 three blanks apart, their widths matching the list heading's columns.
    for (int run : {3, 6, 5, 3, 5, 20, 12}) {
        if (!underline.empty()) underline += "   ";
        underline += fill_text(static_cast<char>(205), run);
    }
    put_at(10, 3, underline);

    use_scratch(0, 3);
    // Places the cursor at the start of row 24 so that the clear fills the whole status row with
    // its background.
    put_at(24, 0, "");
    console().clear_to_end_of_row();
    put_at(24, 0, std::string(" Enter-Edit       A-Add          ") + static_cast<char>(24) +
                      static_cast<char>(25) + " - View Jobs         D-Delete       Esc-Exit");
    set_colours(saved);
}

// Seeks jobs.current to job n as a side effect, so callers that draw lines must seek back to the
// selection afterwards, as draw_page does. A number past the last job blanks columns 11 to 78
// instead.
void draw_job_line(Editor& editor, int row, int n) {
    ColourSet saved;
    set_colours(n == editor.selected ? SELECTED_LINE : OTHER_LINE, &saved);
    put_at(row, 1, n == editor.selected ? "->" : "  ");
    put_at(row, 3, format_number(n, 3));
    if (n > editor.jobs.count) {
        put_at(row, 11, fill_text(' ', 68));
        set_colours(saved);
        return;
    }
    seek_job(editor.jobs, n);
    const JobRecord& job = *editor.jobs.current;
    put_at(row, 11, job.minute);
    put_at(row, 13, job.minute_increment ? "i" : " ");
    put_at(row, 18, job.hour);
    // An hour end is shown only when it is set and differs in value from the start hour; both
    // branches write three columns, so either one overwrites what the other left.
    bool spanned = job.hour_end != "  " && number_of(job.hour) != number_of(job.hour_end);
    if (spanned)
        put_at(row, 20, "-" + job.hour_end);
    else
        put_at(row, 20, job.hour_increment ? "i  " : "   ");
    put_at(row, 26, job.day);
    put_at(row, 33, job.month);
    for (int d = 0; d < WEEKDAYS; ++d)
        put_at(row, 40 + 3 * d, job.weekdays[static_cast<std::size_t>(d)] ? DAY_LETTERS[d] : "  ");
    put_at(row, 63, job_file_name(job.executable));
    set_colours(saved);
}

// Draws PAGE_SIZE lines whether or not that many jobs exist, then seeks back to the selected job,
// which the line drawing had moved.
int draw_page(Editor& editor, int first) {
    ColourSet saved = current_colours;
    for (int i = 0; i < PAGE_SIZE; ++i) draw_job_line(editor, FIRST_LIST_ROW + i, first + i);
    seek_job(editor.jobs, editor.selected);
    set_colours(saved);
    return first + PAGE_SIZE - 1;
}

void show_editor(Editor& editor) {
    draw_screen();
    redraw_page(editor);
    show_current(editor);
}

// Each move has a letter or control-key alternate; only Esc can end the loop, and only when leave
// confirms.
KeyOutcome handle_list_key(Editor& editor, int key) {
    switch (key) {
        case KEY_UP:
        case KEY_CTRL_E: move_up(editor); break;
        case KEY_DOWN:
        case KEY_CTRL_X: move_down(editor); break;
        case KEY_PAGE_UP:
        case KEY_CTRL_R: page_up(editor); break;
        case KEY_PAGE_DOWN:
        case KEY_CTRL_C: page_down(editor); break;
        case KEY_ENTER: edit(editor); break;
        case 'A':
        case 'a':
        case KEY_INSERT: add(editor); break;
        case 'D':
        case 'd':
        case KEY_DELETE: remove(editor); break;
        case KEY_ESC: return leave(editor);
        default: break;
    }
    return KeyOutcome::STAY;
}

StartResult start_editor(Editor& editor) {
    StartResult result = open_or_create_schedule(editor);
    if (result != StartResult::READY) return result;
    // open_or_create_schedule may leave current elsewhere; the first draw starts from the head.
    editor.jobs.current = editor.jobs.head;
    // An empty schedule still selects line 1: Enter and Add put the first job there.
    editor.selected = 1;
    show_editor(editor);
    return result;
}

// A declined creation ends with 0 and an unreadable file with 1; only a run through the list
// restores grey on black and clears the screen before returning.
EditorEnd run_editor(Editor& editor) {
    switch (start_editor(editor)) {
        case StartResult::DECLINED: return {0, false};
        case StartResult::UNREADABLE: return {1, false};
        case StartResult::READY: break;
    }
    while (handle_list_key(editor, read_key()) == KeyOutcome::STAY) {
    }
    console().set_foreground(7);
    console().set_background(0);
    console().clear_screen();
    console().move_cursor(0, 0);
    return {0, true};
}

}  // namespace tamvedit
