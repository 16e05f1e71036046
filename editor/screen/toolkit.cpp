// The screen toolkit on the installed console: output, colours, boxes, tones, message box and
// Yes/No prompt.
#include "toolkit.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "form.hpp"
#include "form_stack.hpp"

namespace tamvedit {

ColourSet current_colours;
// After any message box or prompt, scratch_colours is left with white on red in its normal pair,
// since use_message_colours writes it and nothing restores it.
ColourSet scratch_colours;
int last_key = 0;

namespace {
// Null until use_console runs; console() throws std::logic_error while it is null, so every
// drawing call needs a console installed first.
Console* installed_console = nullptr;

// The message box and prompt: white on red in the scratch set's normal pair.
void use_message_colours(ColourSet* saved) {
    scratch_colours.normal_fg = 15;
    scratch_colours.normal_bg = 4;
    set_colours(scratch_colours, saved);
}
}  // namespace

void use_console(Console& console) {
    installed_console = &console;
    current_colours = ColourSet{};
    scratch_colours = ColourSet{};
    last_key = 0;
    confirm_discontinue = false;
    reset_form_stack();
    console.set_foreground(current_colours.normal_fg);
    console.set_background(current_colours.normal_bg);
}

Console& console() {
    if (installed_console == nullptr) throw std::logic_error("tamvedit: no console installed");
    return *installed_console;
}

int read_key() {
    last_key = console().read_raw_key();
    return last_key;
}

void put_at(int row, int col, std::string_view text) {
    console().move_cursor(row, col);
    console().write(text);
}

void put_char_at(int row, int col, char ch) {
    console().move_cursor(row, col);
    console().write_char(ch);
}

// The cursor ends at the start of the text rather than after it.
void put_at_and_return(int row, int col, std::string_view text) {
    put_at(row, col, text);
    console().move_cursor(row, col);
}

int cursor_row() { return console().cursor_row(); }
int cursor_col() { return console().cursor_col(); }

void set_colours(const ColourSet& set, ColourSet* save_to) {
    if (save_to != nullptr) *save_to = current_colours;
    current_colours = set;
    apply_colours(current_colours.normal_fg, current_colours.normal_bg);
}

void apply_colours(int fg, int bg) {
    console().set_foreground(fg);
    console().set_background(bg);
}

void draw_box(int top, int left, int bottom, int right, const Frame& frame) {
    auto ch = [](unsigned char c) { return static_cast<char>(c); };
    put_char_at(top, left, ch(frame.top_left));
    put_char_at(top, right, ch(frame.top_right));
    put_char_at(bottom, left, ch(frame.bottom_left));
    put_char_at(bottom, right, ch(frame.bottom_right));
    // Inner width between the corners: left 0 and right 5 give 4 edge characters. Corners are
    // drawn even when the width is zero or less, and side rows stop before SCREEN_ROWS.
    int width = std::min(right - left - 1, SCREEN_COLS);
    if (width > 0) {
        put_at(top, left + 1, std::string(static_cast<std::size_t>(width), ch(frame.top)));
        put_at(bottom, left + 1, std::string(static_cast<std::size_t>(width), ch(frame.bottom)));
    }
    for (int row = top + 1; row < bottom && row < SCREEN_ROWS; ++row) {
        put_char_at(row, left, ch(frame.left));
        put_char_at(row, right, ch(frame.right));
        if (frame.fill != 0 && width > 0)
            put_at(row, left + 1, std::string(static_cast<std::size_t>(width), ch(frame.fill)));
    }
}

void tone(int frequency) { console().sound(frequency, 50); }

void show_message(std::string_view text) {
    int row = cursor_row();
    int col = cursor_col();
    ScreenImage saved_screen = console().save_screen();
    ColourSet saved_colours;
    use_message_colours(&saved_colours);

    int len = static_cast<int>(text.size());
    // Centres on column 39: a 36-character text gives left 21, a box from column 19 to 59, and the
    // text in columns 21 to 56.
    int left = 39 - len / 2;
    draw_box(12, left - 2, 14, left + len + 2, PROMPT_FRAME);
    put_at(13, left, text);
    // Any key closes the box, and last_key keeps that key for the caller.
    read_key();

    console().restore_screen(saved_screen);
    set_colours(saved_colours);
    console().move_cursor(row, col);
}

void alert(std::string_view text) {
    tone(200);
    tone(400);
    tone(200);
    show_message(text);
}

bool ask_yes_no(std::string_view question, bool default_yes) {
    int row = cursor_row();
    int col = cursor_col();
    ScreenImage saved_screen = console().save_screen();
    ColourSet saved_colours;
    use_message_colours(&saved_colours);

    // Two extra columns hold a blank and the one-character answer: "Ok to exit?" gives width 13,
    // left 33, a box from 31 to 48 and the answer at column 46.
    int width = static_cast<int>(question.size()) + 2;
    int left = 39 - width / 2;
    draw_box(12, left - 2, 14, left + width + 2, PROMPT_FRAME);
    put_at(13, left, question);

    std::string answer = default_yes ? "Y" : "N";
    // The flag is cleared so that Esc inside the prompt does not ask to discontinue; it is
    // restored afterwards.
    bool saved_confirm = confirm_discontinue;
    confirm_discontinue = false;
    // Each pass adds the answer field again and runs the form. Only Enter ends the loop, so any
    // other key that ends the form just asks again.
    do {
        add_field(13, left + width, answer, "Y");
        run_form();
    } while (last_key != KEY_ENTER);
    confirm_discontinue = saved_confirm;

    console().restore_screen(saved_screen);
    set_colours(saved_colours);
    console().move_cursor(row, col);
    return answer == "Y";
}

}  // namespace tamvedit
