// Key decoding: control bytes, CSI and SS3 escape sequences, and UTF-8 characters.
#include "key_decoder.hpp"

#include "cp437.hpp"
#include "key_codes.hpp"

namespace tamvedit {

namespace {

using Status = DecodedKey::Status;

constexpr std::size_t kLongestSequence = 32;  // a longer unfinished sequence is dropped

DecodedKey make_key(int key, std::size_t consumed) { return {Status::key, key, consumed}; }
DecodedKey skip(std::size_t consumed) { return {Status::skipped, 0, consumed}; }
DecodedKey need_more() { return {Status::need_more, 0, 0}; }

// Keys that end in a letter, after CSI or SS3 (modifier parameters are ignored).
int letter_key(char final_byte) {
    switch (final_byte) {
    case 'A': return KEY_UP;
    case 'B': return KEY_DOWN;
    case 'C': return KEY_RIGHT;
    case 'D': return KEY_LEFT;
    case 'H': return KEY_HOME;
    case 'F': return KEY_END;
    case 'P': return KEY_F1;
    case 'Q': return KEY_F1 + 1;
    case 'R': return KEY_F1 + 2;
    case 'S': return KEY_F1 + 3;
    case 'Z': return KEY_EXTENDED + 15;  // Shift-Tab
    default: return 0;
    }
}

// Keys of the form CSI number ~ (vt220 style).
int tilde_key(int number) {
    switch (number) {
    case 1: case 7: return KEY_HOME;
    case 2: return KEY_INSERT;
    case 3: return KEY_DELETE;
    case 4: case 8: return KEY_END;
    case 5: return KEY_PAGE_UP;
    case 6: return KEY_PAGE_DOWN;
    case 11: case 12: case 13: case 14: case 15: return KEY_F1 + number - 11;
    case 17: case 18: case 19: case 20: case 21: return KEY_F1 + 5 + number - 17;
    case 23: return KEY_F11;
    case 24: return KEY_F12;
    case 200: return KEY_PASTE_BEGIN;
    case 201: return KEY_PASTE_END;
    default: return 0;
    }
}

DecodedKey decode_csi(std::string_view in, bool timed_out) {
    int first_number = 0;
    bool in_first = true;
    for (std::size_t i = 2; i < in.size(); ++i) {
        auto byte = static_cast<unsigned char>(in[i]);
        if (byte >= 0x40 && byte <= 0x7E) {
            int key = byte == '~' ? tilde_key(first_number) : letter_key(static_cast<char>(byte));
            return key != 0 ? make_key(key, i + 1) : skip(i + 1);
        }
        if (byte < 0x20 || byte > 0x3F) return skip(i);  // broken sequence: drop what came so far
        if (byte >= '0' && byte <= '9' && in_first) {
            if (first_number < 1000) first_number = first_number * 10 + (byte - '0');
        } else {
            in_first = false;
        }
        if (i + 1 >= kLongestSequence) return skip(i + 1);
    }
    // Cut short by the pause: Alt-[ on its own, or a sequence broken off; dropped like an Alt key.
    return timed_out ? skip(in.size()) : need_more();
}

DecodedKey decode_escape(std::string_view in, bool timed_out) {
    if (in.size() == 1) return timed_out ? make_key(KEY_ESC, 1) : need_more();
    if (in[1] == '[') return decode_csi(in, timed_out);
    if (in[1] == 'O') {
        if (in.size() == 2) return timed_out ? skip(2) : need_more();  // Alt-O
        if (in[2] == 'M') return make_key(KEY_ENTER, 3);  // keypad Enter
        int key = letter_key(in[2]);
        return key != 0 ? make_key(key, 3) : skip(3);
    }
    // Esc with another key right behind it is that key with Alt, as terminals send Alt
    // combinations: an extended key no loop uses, so it is dropped whole (as DOS programs ignore
    // Alt keys), never Esc and then the key. A second Esc is Esc pressed twice.
    if (in[1] == '\x1b') return make_key(KEY_ESC, 1);
    const DecodedKey key = decode_key(in.substr(1), timed_out);
    return key.status == Status::need_more ? need_more() : skip(1 + key.consumed);
}

DecodedKey decode_utf8(std::string_view in, bool timed_out) {
    auto lead = static_cast<unsigned char>(in[0]);
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0) return skip(1);
    char32_t ch = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= in.size()) return timed_out ? skip(i) : need_more();
        auto byte = static_cast<unsigned char>(in[i]);
        if ((byte & 0xC0) != 0x80) return skip(i);
        ch = (ch << 6) | (byte & 0x3F);
    }
    int code = unicode_to_cp437(ch);
    return code >= 128 ? make_key(code, length) : skip(length);
}

}  // namespace

DecodedKey decode_key(std::string_view pending, bool timed_out) {
    if (pending.empty()) return need_more();
    auto byte = static_cast<unsigned char>(pending[0]);
    if (byte == 0x1B) return decode_escape(pending, timed_out);
    if (byte == 0x7F) return make_key(KEY_BACKSPACE, 1);       // what the Backspace key sends
    if (byte == 0x08) return make_key(KEY_CTRL_BACKSPACE, 1);  // what Ctrl-Backspace sends
    if (byte == 0x00) return skip(1);
    if (byte < 0x80) return make_key(byte, 1);
    return decode_utf8(pending, timed_out);
}

}  // namespace tamvedit
