// The margin watch and the search for lines that scroll off.
#include "scrolled_off_lines.hpp"

#include <array>
#include <cstring>

namespace zento {
namespace {

// Plain bytes: text and the controls that only move the cursor within the screen. Of them,
// 0x40-0x7E close any escape or control sequence, and the line feed ends a line.
enum ByteKind : unsigned char { OTHER, PLAIN, CLOSING, LINE_FEED };

constexpr std::array<ByteKind, 256> byte_kinds() {
    std::array<ByteKind, 256> kinds{};
    for (int b = 0x20; b <= 0x7E; ++b) kinds[static_cast<std::size_t>(b)] = b >= 0x40 ? CLOSING : PLAIN;
    kinds['\r'] = kinds['\t'] = kinds['\b'] = PLAIN;
    kinds['\n'] = LINE_FEED;
    return kinds;
}

constexpr std::array<ByteKind, 256> BYTE_KINDS = byte_kinds();

ByteKind kind_of(char c) { return BYTE_KINDS[static_cast<unsigned char>(c)]; }

}  // namespace

void MarginWatch::watch(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (!in_sequence_) {  // on to the next Esc
            const void* esc = std::memchr(bytes.data() + at, 0x1B, bytes.size() - at);
            if (esc == nullptr) return;
            at = static_cast<std::size_t>(static_cast<const char*>(esc) - bytes.data());
        }
        const char c = bytes[at];
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x1B) {
            in_sequence_ = true;
            parameters_ = has_69_ = false;
            last_ = 0;
        } else if (b == 0x18 || b == 0x1A) {
            in_sequence_ = false;  // cancelled
        } else if (b >= 0x20 && b <= 0x3F) {
            parameters_ = true;
            if (last_ == '6' && c == '9') has_69_ = true;
            last_ = c;
        } else if (b >= 0x40 && b <= 0x7E) {
            if (c == '[' && !parameters_ && last_ == 0) {
                last_ = '[';  // the introducer of a control sequence
                continue;
            }
            if ((c == 'r' && parameters_) || (c == 'h' && has_69_)) may_be_set_ = true;
            in_sequence_ = false;
        }
    }
}

// A long run of plain lines, "\r\n" at each end, scrolls the lines at its beginning off the
// screen before anything reads it. Skipped are the lines from a line start to the point where
// at least twice the screen's height of lines follow in the run: that many line feeds scroll
// every row that was on the screen away, whatever row the cursor started on, so the screen
// and the cursor end the same with or without them. Conditions: no margins (every line feed at
// the bottom scrolls the whole screen); the skip starts and ends right after "\r\n" (column 0,
// no pending wrap, nothing to combine with); and three bytes of 0x40-0x7E come before the
// skip in the run, which closes any escape or control sequence an earlier piece left open (an
// open string, such as a title, swallows the lines either way).
const std::vector<ByteRange>& LineSkipper::find(std::string_view bytes, int rows) {
    skips_.clear();
    const std::size_t keep = 2 * static_cast<std::size_t>(rows > 0 ? rows : 0);
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (kind_of(bytes[at]) == OTHER) {
            ++at;
            continue;
        }
        // A run of plain bytes: its line starts that come after three bytes of 0x40-0x7E.
        line_starts_.clear();
        int closing = 0;
        for (; at < bytes.size(); ++at) {
            const ByteKind kind = kind_of(bytes[at]);
            if (kind == OTHER) break;
            if (kind == CLOSING) {
                ++closing;
            } else if (kind == LINE_FEED && closing >= 3 && bytes[at - 1] == '\r') {
                line_starts_.push_back(at + 1);
            }
        }
        if (line_starts_.size() > keep + 1)
            skips_.push_back({line_starts_.front(), line_starts_[line_starts_.size() - 1 - keep]});
    }
    return skips_;
}

}  // namespace zento
