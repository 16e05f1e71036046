// The typing queue and its replace rule.
#include "typing_queue.hpp"

#include <algorithm>

namespace zento {

bool TypingQueue::queue_text(std::string_view text) {
    if (text.empty()) return true;
    // A refused text leaves the previous text and position as they were.
    if (text.size() > TYPING_QUEUE_CAPACITY) return false;
    text_.assign(text);
    position_ = 0;
    return true;
}

std::string_view TypingQueue::pending() const {
    if (empty()) return {};
    return std::string_view(text_).substr(position_);
}

void TypingQueue::advance(std::size_t count) {
    // Clamping to what is pending keeps position_ no larger than text_.size(), so empty() turns
    // true exactly when everything has been handed out.
    position_ += std::min(count, pending().size());
}

}  // namespace zento
