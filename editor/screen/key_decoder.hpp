// Decodes the bytes a terminal sends for keys into the console's key codes. Pure: it never reads
// a clock; the caller says whether the wait for further bytes has timed out.
#pragma once

#include <cstddef>
#include <string_view>

namespace tamvedit {

// The marks a terminal sends around pasted text (bracketed paste): given as keys to the
// terminal layer, which handles them, never to the editor.
inline constexpr int KEY_PASTE_BEGIN = -1;
inline constexpr int KEY_PASTE_END = -2;

struct DecodedKey {
    enum class Status {
        key,        // `key` holds a code; `consumed` bytes were used
        skipped,    // `consumed` bytes formed nothing the console knows (dropped)
        need_more,  // the bytes may start a longer sequence: wait, then call again
    };
    Status status = Status::need_more;
    int key = 0;
    std::size_t consumed = 0;
};

// Decodes the first key at the front of `pending`. With `timed_out` false, a lone Esc or an
// unfinished escape sequence or UTF-8 character asks for more bytes; with `timed_out` true
// (no byte arrived within the escape delay) a lone Esc is the Esc key and an unfinished
// sequence is taken for what its bytes are. An empty `pending` gives need_more.
DecodedKey decode_key(std::string_view pending, bool timed_out);

}  // namespace tamvedit
