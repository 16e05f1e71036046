// A terminal screen as the completion reads it: cells of text, the size and the cursor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zento {

// One picture of the terminal screen. cells holds width * height entries, row by row; each is
// the UTF-8 text of that cell: " " for a blank cell, "" for the right half of a double-width
// character (it belongs to the cell left of it). cursor_column may equal width: the cursor waits
// past the last column after a character was written there (pending wrap).
struct ScreenSnapshot {
    int width = 80;
    int height = 25;
    std::vector<std::string> cells;
    int cursor_row = 0;
    int cursor_column = 0;

    // The cell's text; " " outside the screen or beyond the stored cells.
    std::string_view cell(int row, int column) const;
};

// Builds a snapshot from rows of UTF-8 text, one code point per cell (double-width characters
// are not special here); rows are cut or padded with blanks to width, missing rows are blank.
ScreenSnapshot snapshot_from_rows(int width, int height, const std::vector<std::string>& rows,
                                  int cursor_row, int cursor_column);

// The word left of the cursor as it stands on the screen: from the cursor column leftwards up
// to a delimiter (space, '|', '<', '>'; a space escaped by a backslash belongs to the word, the
// others end it even so, as a prompt such as C:\> must) or column 0. Empty in column 0 or
// right after a delimiter. '/' belongs to the word.
std::string read_word_at_cursor(const ScreenSnapshot& screen);

// The text of the cursor row from column 0 up to, not including, the cursor column.
std::string read_cursor_row(const ScreenSnapshot& screen);

}  // namespace zento
