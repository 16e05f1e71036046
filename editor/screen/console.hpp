// The text console: an in-memory 80 x 25 screen of code page 437 cells (the video memory) with a
// cursor and a current attribute, fed keys by a KeySource and sounding tones on a Speaker.
//
// The console does no I/O of its own. Tests attach a scripted key source and a recording
// speaker (test_console.hpp); the real program attaches the terminal backend (terminal.hpp),
// which also shows the screen before every key is read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tamvedit {

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLS = 80;

// One character cell: a code page 437 character and a PC attribute byte (blink bit 128,
// background 0-7 in bits 4-6, foreground 0-15 in bits 0-3).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The whole screen, 4000 bytes of characters and attributes; save and restore copy it.
struct ScreenImage {
    std::array<Cell, SCREEN_ROWS * SCREEN_COLS> cells{};

    Cell& at(int row, int col) { return cells[static_cast<std::size_t>(row * SCREEN_COLS + col)]; }
    const Cell& at(int row, int col) const {
        return cells[static_cast<std::size_t>(row * SCREEN_COLS + col)];
    }
    // The characters of row `row` from column `col`, `count` of them (code page 437 bytes).
    std::string text(int row, int col = 0, int count = SCREEN_COLS) const;
    friend bool operator==(const ScreenImage&, const ScreenImage&) = default;
};

// Where keys come from. `next_key` blocks until a key is there and returns its code
// (key_codes.hpp); it is handed the screen and cursor so that a real terminal can show them first.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual int next_key(const ScreenImage& screen, int cursor_row, int cursor_col) = 0;
};

// Sounds a tone of `frequency` hertz for `milliseconds`, then silence.
class Speaker {
public:
    virtual ~Speaker() = default;
    virtual void sound(int frequency, int milliseconds) = 0;
};

// The console operations the toolkit is built on. Coordinates are zero-based (row, column).
class Console {
public:
    Console(KeySource& keys, Speaker& speaker);

    // Reads one key without echo.
    int read_raw_key();

    void move_cursor(int row, int col);
    int cursor_row() const { return cursor_row_; }
    int cursor_col() const { return cursor_col_; }

    // Writes code page 437 text at the cursor in the current attribute, moving the cursor on.
    // Text wraps to the next row; at the end of the screen the cursor stays on the last cell
    // (the screen never scrolls).
    void write(std::string_view text);
    void write_char(char ch);

    // Foreground keeps the blink bit 128 and the values 0-15; background is taken modulo 8.
    void set_foreground(int colour);
    void set_background(int colour);
    std::uint8_t attribute() const { return attr_; }

    void clear_to_end_of_row();
    // Clears the whole screen in the current attribute and moves the cursor to the top left.
    void clear_screen();

    const ScreenImage& screen() const { return screen_; }
    ScreenImage save_screen() const { return screen_; }
    void restore_screen(const ScreenImage& image) { screen_ = image; }

    void sound(int frequency, int milliseconds);

private:
    KeySource& keys_;
    Speaker& speaker_;
    ScreenImage screen_;
    int cursor_row_ = 0;
    int cursor_col_ = 0;
    std::uint8_t attr_ = 0x07;
};

}  // namespace tamvedit
