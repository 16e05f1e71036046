// The screen model: a terminal emulator (libvterm's parser and state) fed with everything the
// session shows, over a screen of its own whose scrolling moves rows, not cells.
#pragma once

#include "screen_snapshot.hpp"
#include "scrolled_off_lines.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

struct VTerm;

namespace zento {

// One character cell: up to six code points (a base and its combining marks); chars[0] == 0 is
// blank, (uint32_t)-1 the right half of a double-width character.
struct ScreenCell {
    std::uint32_t chars[6] = {};
    bool protected_cell = false;  // kept by a selective erase
};

// A grid of cells whose rows are reached through an index, so a scroll rotates the index.
struct ScreenGrid {
    int rows = 0;
    int columns = 0;
    std::vector<ScreenCell> cells;
    std::vector<int> line;  // screen row -> row of `cells`

    void reset(int new_rows, int new_columns);
    ScreenCell* row(int r) { return &cells[start_of(r)]; }
    const ScreenCell* row(int r) const { return &cells[start_of(r)]; }
    std::size_t start_of(int r) const {
        return static_cast<std::size_t>(line[static_cast<std::size_t>(r)]) *
               static_cast<std::size_t>(columns);
    }
};

class ScreenModel {
public:
    ScreenModel(int rows, int columns);
    ~ScreenModel();
    ScreenModel(const ScreenModel&) = delete;
    ScreenModel& operator=(const ScreenModel&) = delete;

    // Bytes written to the terminal, in the order the terminal got them. Lines that scroll off
    // within the same bytes are skipped where that provably leaves the same screen.
    void feed(std::string_view bytes);
    void resize(int rows, int columns);

    // The screen as it stands, with the cursor.
    ScreenSnapshot snapshot() const;

    // The emulator's events (public for its C callbacks).
    void glyph(const std::uint32_t* chars, int width, bool protected_cell, int row, int column);
    void cursor_moved(int row, int column);
    bool scroll(int top, int bottom, int left, int right, int downward, int rightward);
    void move(int dest_row, int dest_column, int src_row, int src_column, int rows, int columns);
    void erase(int top, int bottom, int left, int right, bool selective);
    void alternate(bool on) { grid_ = on ? &alternate_ : &primary_; }
    // Whether the output has left the terminal on its alternate screen.
    bool on_alternate_screen() const { return grid_ == &alternate_; }
    void resized(int rows, int columns, int& cursor_delta_rows);

private:
    void feed_pieces(std::string_view bytes);

    VTerm* vt_;
    ScreenGrid primary_;
    ScreenGrid alternate_;
    ScreenGrid* grid_ = &primary_;
    bool wrote_last_column_ = false;  // the last glyph went into the last column
    int written_row_ = -1;            // on this row
    MarginWatch margins_;
    LineSkipper skipper_;
};

}  // namespace zento
