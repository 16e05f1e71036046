// A small program that runs the toolkit on the real terminal: a framed screen, a two-field form
// with a check, and the exit prompt. Used by the terminal test and for trying the toolkit by hand.
#include <cstdio>
#include <string>

#include "form.hpp"
#include "terminal.hpp"
#include "text.hpp"
#include "toolkit.hpp"

namespace {

using namespace tamvedit;

void draw_screen() {
    // The caller's colours are saved here and restored at the end, so drawing leaves them
    // unchanged; scratch_colours is shared and changed in place.
    ColourSet saved;
    scratch_colours.normal_fg = 5;
    scratch_colours.normal_bg = 1;
    set_colours(scratch_colours, &saved);
    console().clear_screen();
    draw_box(0, 0, 7, 79, SINGLE_FRAME);
    scratch_colours.normal_fg = 3;
    set_colours(scratch_colours);
    const std::string title = " Screen toolkit driver ";
    put_at(1, 40 - static_cast<int>(title.size()) / 2, title);
    set_colours(ColourSet{10, 1, 0, 3, 0, 7});
    put_at(3, 2, "Minute:");
    put_at(4, 2, "Month:");
    put_at(5, 2, "Name:");
    set_colours(saved);
}

bool check_minute(std::string& text) {
    // A star anywhere in the text makes the field All, stored as " *", and is accepted.
    if (text.find('*') != std::string::npos) {
        text = " *";
        return true;
    }
    long n = number_of_text(text);
    // The text is rewritten to two characters before the range check, so a rejected value is shown
    // normalised too.
    text = format_number(n, 2);
    if (n < 0 || n > 59) {
        alert("Minute must be * or between 0 and 59.");
        return false;
    }
    return true;
}

}  // namespace

int main() {
    Terminal terminal;
    std::string error;
    // Without a terminal nothing else can run: the error goes to stderr and the exit code is 1.
    if (!terminal.open(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Console screen(terminal, terminal);
    use_console(screen);
    draw_screen();

    std::string minute = " 0", month = " *", name = "        ";
    bool abandoned = false;
    // The form reruns until the exit prompt is answered yes; confirm_discontinue is on only while
    // the form runs, and abandoned keeps whether the last run ended on Esc.
    do {
        scratch_colours = ColourSet{11, 1, 0, 3, 0, 15};
        ColourSet saved;
        set_colours(scratch_colours, &saved);
        add_field(3, 10, minute, "#9", check_minute);
        add_field(4, 10, month, "M");
        add_field(5, 10, name, "!!!!!!!!");
        confirm_discontinue = true;
        run_form();
        confirm_discontinue = false;
        abandoned = last_key == KEY_ESC;
        set_colours(saved);
    } while (!ask_yes_no("Ok to exit?", false));

    // Colours are reset and the screen cleared before the terminal closes; the line printed after
    // it reports the final field values, with the name trimmed on the right.
    apply_colours(7, 0);
    console().clear_screen();
    terminal.close();
    std::printf("driver: minute='%s' month='%s' name='%s'%s\n", minute.c_str(), month.c_str(),
                trim_right(name).c_str(), abandoned ? " abandoned" : "");
    return 0;
}
