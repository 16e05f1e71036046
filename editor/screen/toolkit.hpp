// The screen toolkit: colour sets, keys, output at a position, framed boxes, tones, the message
// box and the Yes/No prompt. All of it draws on the console installed with use_console.
#pragma once

#include <string>
#include <string_view>

#include "console.hpp"
#include "key_codes.hpp"

namespace tamvedit {

// Six colours: outside fields, the field being edited, the other fields of a form.
struct ColourSet {
    int normal_fg = 15;
    int normal_bg = 0;
    int active_fg = 0;
    int active_bg = 15;
    int field_fg = 0;
    int field_bg = 7;
    friend bool operator==(const ColourSet&, const ColourSet&) = default;
};

// The set all drawing uses, and the set screens fill before they make it current.
extern ColourSet current_colours;
extern ColourSet scratch_colours;

// Code of the last key read by read_key (the form engine may overwrite it with a normalised code).
extern int last_key;

// A frame: top-left, top, top-right, left, bottom-right, bottom, bottom-left, right, fill
// (fill 0: none). Characters are code page 437 codes.
struct Frame {
    unsigned char top_left, top, top_right, left, bottom_right, bottom, bottom_left, right, fill;
};
inline constexpr Frame SINGLE_FRAME{218, 196, 191, 179, 217, 196, 192, 179, 32};
inline constexpr Frame PROMPT_FRAME{213, 205, 184, 179, 190, 205, 212, 179, 32};

// Installs the console the toolkit draws on and resets the toolkit's state (colour sets,
// last_key, confirm_discontinue, the form stack) to their start-up values. The console must
// outlive its use.
void use_console(Console& console);
Console& console();

int read_key();
void put_at(int row, int col, std::string_view text);
void put_char_at(int row, int col, char ch);
void put_at_and_return(int row, int col, std::string_view text);
int cursor_row();
int cursor_col();
// Copies the current set into *save_to when given, makes `set` current and applies its
// normal pair to the console.
void set_colours(const ColourSet& set, ColourSet* save_to = nullptr);
// Applies a foreground/background pair to the console without changing the current set.
void apply_colours(int fg, int bg);
void draw_box(int top, int left, int bottom, int right, const Frame& frame);
void tone(int frequency);
void show_message(std::string_view text);
void alert(std::string_view text);
bool ask_yes_no(std::string_view question, bool default_yes);

}  // namespace tamvedit
