// The screen model on libvterm: answers to terminal queries are dropped (the real terminal
// answers them), and the alternate screen is kept like a real terminal keeps it.
#include "screen_model.hpp"

#include <cstdint>
#include <vterm.h>

namespace zento {
namespace {

void drop_output(const char*, size_t, void*) {}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int on_damage(VTermRect rect, void* user) {
    static_cast<ScreenModel*>(user)->written(rect.start_row, rect.end_col);
    return 1;
}

// libvterm keeps a cursor that waits past the last column (pending wrap) on the last column and
// does not report it. It is taken to wait there when the last cell changed was the last column
// of the cursor row, the cursor is on it and it is not blank. (A cursor moved away and back
// with nothing written since is mistaken for a waiting one.)
const VTermScreenCallbacks SCREEN_EVENTS = {on_damage, nullptr, nullptr, nullptr,
                                            nullptr,   nullptr, nullptr, nullptr};

}  // namespace

void ScreenModel::written(int row, int end_column) {
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    wrote_last_column_ = end_column >= columns;
    written_row_ = row;
}

ScreenModel::ScreenModel(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, drop_output, nullptr);
    VTermScreen* screen = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_set_callbacks(screen, &SCREEN_EVENTS, this);
    vterm_screen_reset(screen, 1);
}

ScreenModel::~ScreenModel() { vterm_free(vt_); }

void ScreenModel::feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
}

void ScreenModel::resize(int rows, int columns) {
    vterm_set_size(vt_, rows, columns);
    wrote_last_column_ = false;
}

ScreenSnapshot ScreenModel::snapshot() const {
    ScreenSnapshot shot;
    vterm_get_size(vt_, &shot.height, &shot.width);
    VTermScreen* screen = vterm_obtain_screen(vt_);
    shot.cells.reserve(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
    for (int row = 0; row < shot.height; ++row) {
        int right_half = -1;  // column of the right half of a double-width character
        for (int column = 0; column < shot.width; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
            std::string text;
            if (column == right_half || cell.chars[0] == static_cast<std::uint32_t>(-1)) {
                // stays "": belongs to the character left of it
            } else if (cell.chars[0] == 0) {
                text = " ";
            } else {
                for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
                    append_utf8(text, cell.chars[i]);
                if (cell.width == 2) right_half = column + 1;
            }
            shot.cells.push_back(std::move(text));
        }
    }
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
    shot.cursor_row = cursor.row;
    shot.cursor_column = cursor.col;
    if (wrote_last_column_ && written_row_ == cursor.row && cursor.col == shot.width - 1 &&
        shot.cell(cursor.row, cursor.col) != " ")
        shot.cursor_column = shot.width;
    return shot;
}

}  // namespace zento
