// The typing queue: text a completion hands to the reader as if typed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zento {

// Longest text the queue holds. A text to type is at most one escaped file name (255 bytes,
// each byte at most doubled by its escape), so every completion fits.
inline constexpr std::size_t TYPING_QUEUE_CAPACITY = 512;

class TypingQueue {
public:
    // A non-empty text replaces whatever is left and starts again at its beginning; an empty
    // text leaves the queue as it is. A text longer than the capacity is refused whole (false).
    bool queue_text(std::string_view text);

    // What is still to be handed out.
    std::string_view pending() const;
    bool empty() const { return position_ >= text_.size(); }

    // Marks `count` bytes of pending() as handed out (no more than are pending).
    void advance(std::size_t count);

private:
    std::string text_;
    std::size_t position_ = 0;
};

}  // namespace zento
