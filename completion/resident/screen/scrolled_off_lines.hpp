// Shown lines that cannot reach the screen: plain lines scrolled off within the same bytes, and
// the watch for scroll margins under which that reasoning does not hold.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zento {

// Looks, over all output in order, for anything that may set a top and bottom margin (a
// sequence ending in 'r' with parameters) or turn left and right margins on (one ending in 'h'
// with 69 among its parameters). It errs towards seeing one: every Esc starts a possible
// sequence, controls in between are passed over, and a sequence cut at the end of one piece
// goes on in the next. Once seen, it stays seen.
class MarginWatch {
public:
    void watch(std::string_view bytes);
    bool may_be_set() const { return may_be_set_; }

private:
    bool may_be_set_ = false;
    bool in_sequence_ = false;
    bool parameters_ = false;
    bool has_69_ = false;
    char last_ = 0;
};

struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Finds the lines of a piece of output that can be left out of a screen of `rows` rows without
// changing the screen, its cursor or the emulator's state, provided no margins are set.
class LineSkipper {
public:
    const std::vector<ByteRange>& find(std::string_view bytes, int rows);

private:
    std::vector<std::size_t> line_starts_;
    std::vector<ByteRange> skips_;
};

}  // namespace zento
