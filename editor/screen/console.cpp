// The in-memory console: video memory, cursor and attribute.
#include "console.hpp"

#include <algorithm>

namespace tamvedit {

// Holds the console state in memory: the screen image, the cursor and the attribute byte. Writing
// puts characters into cells and moves the cursor without scrolling. The colour setters edit
// separate bit ranges of one attribute. Key reads and tones go to the attached KeySource and
// Speaker.
std::string ScreenImage::text(int row, int col, int count) const {
    std::string out;
    // Stops at the right edge, so a count reaching past column 79 gives a shorter string.
    for (int c = col; c < col + count && c < SCREEN_COLS; ++c) out.push_back(static_cast<char>(at(row, c).ch));
    return out;
}

Console::Console(KeySource& keys, Speaker& speaker) : keys_(keys), speaker_(speaker) {}

int Console::read_raw_key() { return keys_.next_key(screen_, cursor_row_, cursor_col_); }

// Out-of-range positions are pinned to the edges: (30, -2) becomes (24, 0).
void Console::move_cursor(int row, int col) {
    cursor_row_ = std::clamp(row, 0, SCREEN_ROWS - 1);
    cursor_col_ = std::clamp(col, 0, SCREEN_COLS - 1);
}

void Console::write_char(char ch) {
    Cell& cell = screen_.at(cursor_row_, cursor_col_);
    cell.ch = static_cast<std::uint8_t>(ch);
    cell.attr = attr_;
    // On the last cell the cursor stays put, so further characters overwrite that cell.
    if (cursor_col_ < SCREEN_COLS - 1) {
        ++cursor_col_;
    } else if (cursor_row_ < SCREEN_ROWS - 1) {
        cursor_col_ = 0;
        ++cursor_row_;
    }
}

void Console::write(std::string_view text) {
    for (char ch : text) write_char(ch);
}

void Console::set_foreground(int colour) {
    // 0x70 keeps the background bits; 0x8F keeps the blink bit and foreground 0-15. Colour 14 on
    // attribute 0x17 gives 0x1E.
    attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (colour & 0x8F));
}

void Console::set_background(int colour) {
    // Only three bits are used: colour 9 becomes background 1, giving 0x10 with foreground 0.
    attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

void Console::clear_to_end_of_row() {
    // The cursor is not moved.
    for (int c = cursor_col_; c < SCREEN_COLS; ++c) screen_.at(cursor_row_, c) = Cell{' ', attr_};
}

void Console::clear_screen() {
    screen_.cells.fill(Cell{' ', attr_});
    cursor_row_ = 0;
    cursor_col_ = 0;
}

void Console::sound(int frequency, int milliseconds) { speaker_.sound(frequency, milliseconds); }

}  // namespace tamvedit
