// The screen model on libvterm's state layer: libvterm parses and keeps the cursor, modes and
// pen; the cells are kept here. Answers to terminal queries are dropped (the real terminal
// answers them), and the alternate screen is kept like a real terminal keeps it. libvterm's own
// screen layer copies every cell of the screen on each scrolled line; here a scroll of whole
// rows rotates the row index, which makes a long output several times cheaper to follow.
#include "screen_model.hpp"

#include <algorithm>
#include <vterm.h>

namespace zento {
namespace {

void drop_output(const char*, size_t, void*) {}

// Writes the UTF-8 form of `cp` at `out` (room for four bytes); returns the bytes written.
std::size_t put_utf8(char* out, std::uint32_t cp) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    if (cp < 0x110000) {
        out[0] = static_cast<char>(0xF0 | (cp >> 18));
        out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (cp & 0x3F));
        return 4;
    }
    return 0;
}

ScreenModel& model_of(void* user) { return *static_cast<ScreenModel*>(user); }

int on_glyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    model_of(user).glyph(info->chars, info->width, info->protected_cell, pos.row, pos.col);
    return 1;
}

int on_cursor(VTermPos pos, VTermPos, int, void* user) {
    model_of(user).cursor_moved(pos.row, pos.col);
    return 1;
}

int on_scroll(VTermRect rect, int downward, int rightward, void* user) {
    return model_of(user).scroll(rect.start_row, rect.end_row, rect.start_col, rect.end_col,
                                 downward, rightward)
               ? 1
               : 0;
}

int on_move(VTermRect dest, VTermRect src, void* user) {
    model_of(user).move(dest.start_row, dest.start_col, src.start_row, src.start_col,
                        src.end_row - src.start_row, src.end_col - src.start_col);
    return 1;
}

int on_erase(VTermRect rect, int selective, void* user) {
    model_of(user).erase(rect.start_row, rect.end_row, rect.start_col, rect.end_col, selective != 0);
    return 1;
}

int on_pen(void*) { return 1; }
int on_pen_attribute(VTermAttr, VTermValue*, void*) { return 1; }
int on_bell(void*) { return 1; }
int on_line_info(int, const VTermLineInfo*, const VTermLineInfo*, void*) { return 1; }

int on_property(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_ALTSCREEN) model_of(user).alternate(value->boolean != 0);
    return 1;
}

int on_resize(int rows, int columns, VTermPos* delta, void* user) {
    model_of(user).resized(rows, columns, delta->row);
    return 1;
}

const VTermStateCallbacks STATE_EVENTS = {on_glyph, on_cursor,        on_scroll, on_move,
                                          on_erase, on_pen,           on_pen_attribute,
                                          on_property, on_bell,      on_resize, on_line_info};

static_assert(VTERM_MAX_CHARS_PER_CELL == 6, "ScreenCell keeps six code points");

bool blank_from(const ScreenCell* row, int columns) {
    return std::all_of(row, row + columns, [](const ScreenCell& c) { return c.chars[0] == 0; });
}

}  // namespace

void ScreenGrid::reset(int new_rows, int new_columns) {
    rows = new_rows;
    columns = new_columns;
    cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), ScreenCell{});
    line.resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) line[static_cast<std::size_t>(r)] = r;
}

ScreenModel::ScreenModel(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    primary_.reset(rows, columns);
    alternate_.reset(rows, columns);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, drop_output, nullptr);
    VTermState* state = vterm_obtain_state(vt_);
    vterm_state_set_callbacks(state, &STATE_EVENTS, this);
    vterm_state_reset(state, 1);
}

ScreenModel::~ScreenModel() { vterm_free(vt_); }

// libvterm decodes text into an array on the stack as long as the rest of the piece it is
// given, so a piece of megabytes overruns the stack: it gets bounded pieces.
void ScreenModel::feed_pieces(std::string_view bytes) {
    constexpr std::size_t PIECE = 1 << 16;
    for (std::size_t at = 0; at < bytes.size(); at += PIECE) {
        const std::size_t n = std::min(PIECE, bytes.size() - at);
        vterm_input_write(vt_, bytes.data() + at, n);
    }
}

// Lines that scroll off within the same bytes are left out where that provably changes
// nothing (see scrolled_off_lines.hpp); libvterm's parsing is most of the cost of a long output.
void ScreenModel::feed(std::string_view bytes) {
    margins_.watch(bytes);
    if (margins_.may_be_set()) {
        feed_pieces(bytes);
        return;
    }
    std::size_t fed = 0;
    for (const ByteRange& skip : skipper_.find(bytes, grid_->rows)) {
        feed_pieces(bytes.substr(fed, skip.begin - fed));
        fed = skip.end;
    }
    feed_pieces(bytes.substr(fed));
}

void ScreenModel::resize(int rows, int columns) {
    vterm_set_size(vt_, rows, columns);
    wrote_last_column_ = false;
}

// A cursor that waits past the last column (pending wrap) is not reported by libvterm: it stays
// on the last column. It is taken to wait there when the last glyph went into the last column
// of the cursor row, the cursor has not moved since and the cell is not blank.
void ScreenModel::glyph(const std::uint32_t* chars, int width, bool protected_cell, int row,
                        int column) {
    ScreenGrid& g = *grid_;
    if (static_cast<unsigned>(row) >= static_cast<unsigned>(g.rows) ||
        static_cast<unsigned>(column) >= static_cast<unsigned>(g.columns))
        return;
    ScreenCell* cells = g.row(row);
    ScreenCell cell{};
    cell.chars[0] = chars[0];
    if (chars[0] != 0 && chars[1] != 0)  // combining marks
        for (int i = 1; i < 6 && chars[i] != 0; ++i) cell.chars[i] = chars[i];
    cell.protected_cell = protected_cell;
    cells[column] = cell;
    if (width == 2 && column + 1 < g.columns) {
        cell = ScreenCell{};
        cell.chars[0] = static_cast<std::uint32_t>(-1);
        cell.protected_cell = protected_cell;
        cells[column + 1] = cell;
    }
    wrote_last_column_ = column + width >= g.columns;
    written_row_ = row;
}

void ScreenModel::cursor_moved(int row, int column) {
    if (row != written_row_ || column != grid_->columns - 1) wrote_last_column_ = false;
}

// Whole rows scroll by rotating the row index; anything else is left to libvterm, which then
// moves and erases the cells (move(), erase()).
bool ScreenModel::scroll(int top, int bottom, int left, int right, int downward, int rightward) {
    ScreenGrid& g = *grid_;
    if (rightward != 0 || left != 0 || right != g.columns) return false;
    const int height = bottom - top;
    if (downward >= height || -downward >= height) {
        erase(top, bottom, 0, g.columns, false);
        return true;
    }
    const auto first = g.line.begin() + top;
    const auto last = g.line.begin() + bottom;
    if (downward > 0) {
        std::rotate(first, first + downward, last);
        erase(bottom - downward, bottom, 0, g.columns, false);
    } else if (downward < 0) {
        std::rotate(first, last + downward, last);
        erase(top, top - downward, 0, g.columns, false);
    }
    return true;
}

void ScreenModel::move(int dest_row, int dest_column, int src_row, int src_column, int rows,
                       int columns) {
    ScreenGrid& g = *grid_;
    std::vector<ScreenCell> copy;
    copy.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) copy.push_back(g.row(src_row + r)[src_column + c]);
    std::size_t i = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) g.row(dest_row + r)[dest_column + c] = copy[i++];
}

void ScreenModel::erase(int top, int bottom, int left, int right, bool selective) {
    ScreenGrid& g = *grid_;
    top = std::max(top, 0);
    bottom = std::min(bottom, g.rows);
    left = std::max(left, 0);
    right = std::min(right, g.columns);
    if (left >= right) return;
    for (int r = top; r < bottom; ++r) {
        ScreenCell* row = g.row(r);
        if (!selective) {
            std::fill(row + left, row + right, ScreenCell{});
            continue;
        }
        for (int c = left; c < right; ++c)
            if (!row[c].protected_cell) row[c] = ScreenCell{};
    }
}

// A new size keeps the top left of each screen; a primary screen that loses rows drops them from
// the top instead when the cursor or text below would be cut off (as libvterm's screen does).
void ScreenModel::resized(int rows, int columns, int& cursor_delta_rows) {
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
    for (ScreenGrid* g : {&primary_, &alternate_}) {
        int drop = 0;
        if (g == grid_ && g == &primary_ && rows < g->rows) {
            int last = g->rows - 1;
            while (last >= rows && last != cursor.row && blank_from(g->row(last), g->columns)) --last;
            drop = std::max(0, last + 1 - rows);
            cursor_delta_rows -= drop;
        }
        ScreenGrid resized_grid;
        resized_grid.reset(rows, columns);
        const int keep_rows = std::min(rows, g->rows - drop);
        const int keep_columns = std::min(columns, g->columns);
        for (int r = 0; r < keep_rows; ++r)
            std::copy_n(g->row(r + drop), keep_columns, resized_grid.row(r));
        *g = std::move(resized_grid);
    }
    wrote_last_column_ = false;
}

ScreenSnapshot ScreenModel::snapshot() const {
    const ScreenGrid& g = *grid_;
    ScreenSnapshot shot;
    shot.height = g.rows;
    shot.width = g.columns;
    shot.cells.reserve(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
    for (int row = 0; row < shot.height; ++row) {
        for (int column = 0; column < shot.width; ++column) {
            const ScreenCell& cell = g.row(row)[column];
            std::string text;
            if (cell.chars[0] == static_cast<std::uint32_t>(-1)) {
                // stays "": the right half of the character left of it
            } else if (cell.chars[0] == 0) {
                text = " ";
            } else {
                char utf8[6 * 4];
                std::size_t n = 0;
                for (int i = 0; i < 6 && cell.chars[i] != 0; ++i) n += put_utf8(utf8 + n, cell.chars[i]);
                text.assign(utf8, n);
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
