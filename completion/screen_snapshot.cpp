// Reading the word at the cursor and the cursor row off a screen snapshot.
#include "screen_snapshot.hpp"

#include <algorithm>

namespace zento {
namespace {

bool is_delimiter(std::string_view cell) {
    return cell == " " || cell == "|" || cell == "<" || cell == ">";
}

// Bytes in the UTF-8 sequence that begins with `lead` (1 for stray or invalid bytes).
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// The cursor column, kept within 0..width.
int cursor_column_of(const ScreenSnapshot& screen) {
    return std::clamp(screen.cursor_column, 0, std::max(screen.width, 0));
}

std::string join_cells(const ScreenSnapshot& screen, int from, int to) {
    std::string text;
    for (int column = from; column < to; ++column) text += screen.cell(screen.cursor_row, column);
    return text;
}

}  // namespace

std::string_view ScreenSnapshot::cell(int row, int column) const {
    if (row < 0 || column < 0 || row >= height || column >= width) return " ";
    const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(column);
    return index < cells.size() ? std::string_view(cells[index]) : std::string_view(" ");
}

ScreenSnapshot snapshot_from_rows(int width, int height, const std::vector<std::string>& rows,
                                  int cursor_row, int cursor_column) {
    ScreenSnapshot screen;
    screen.width = width;
    screen.height = height;
    screen.cursor_row = cursor_row;
    screen.cursor_column = cursor_column;
    screen.cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), " ");
    for (int row = 0; row < height && row < static_cast<int>(rows.size()); ++row) {
        const std::string& text = rows[static_cast<std::size_t>(row)];
        std::size_t at = 0;
        for (int column = 0; column < width && at < text.size(); ++column) {
            const std::size_t length =
                std::min(utf8_length(static_cast<unsigned char>(text[at])), text.size() - at);
            screen.cells[static_cast<std::size_t>(row * width + column)] = text.substr(at, length);
            at += length;
        }
    }
    return screen;
}

std::string read_word_at_cursor(const ScreenSnapshot& screen) {
    const int cursor = cursor_column_of(screen);
    int column = cursor;
    while (column > 0) {
        const std::string_view left = screen.cell(screen.cursor_row, column - 1);
        if (is_delimiter(left)) {
            // A space behind an odd number of backslashes is escaped (as a completed name with
            // a space is typed): part of the word. The other delimiters always end it, so that
            // a prompt such as C:\> ends the word whatever stands before its '>'.
            if (left != " ") break;
            int backslashes = 0;
            while (column - 2 - backslashes >= 0 &&
                   screen.cell(screen.cursor_row, column - 2 - backslashes) == "\\")
                ++backslashes;
            if (backslashes % 2 == 0) break;
        }
        --column;
    }
    return join_cells(screen, column, cursor);
}

std::string read_cursor_row(const ScreenSnapshot& screen) {
    return join_cells(screen, 0, cursor_column_of(screen));
}

}  // namespace zento
