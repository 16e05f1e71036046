// libFuzzer target for the key decoder: any byte stream decodes with progress, into the codes the
// console knows, and each decision depends only on the bytes it looked at.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screen/key_codes.hpp"
#include "screen/key_decoder.hpp"

namespace {

using tamvedit::DecodedKey;
using Status = DecodedKey::Status;

constexpr std::size_t kLongestSequence = 32;  // an unfinished sequence longer than this is dropped

bool same(const DecodedKey& a, const DecodedKey& b) {
    return a.status == b.status && a.key == b.key && a.consumed == b.consumed;
}

// The key code a decision gives is one the console knows, from the bytes that can give it.
void check_key(std::string_view bytes, const DecodedKey& d) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (d.key == tamvedit::KEY_PASTE_BEGIN || d.key == tamvedit::KEY_PASTE_END) {
        // The bracketed-paste marks, CSI 200 ~ and CSI 201 ~, go to the terminal layer only.
        if (d.consumed < 6 || bytes.substr(0, 2) != "\x1b[" || bytes[d.consumed - 1] != '~') std::abort();
        return;
    }
    if (d.key <= 0 || d.key > 511) std::abort();
    if (d.key >= tamvedit::KEY_EXTENDED) {
        if (first != 0x1B || d.consumed < 2) std::abort();  // extended keys come from sequences
    } else if (d.key >= 128) {
        // A code page 437 character beyond ASCII is typed as one UTF-8 character.
        if (first < 0xC2 || first > 0xF4 || d.consumed < 2 || d.consumed > 4) std::abort();
    } else if (first == 0x1B) {
        // Esc alone (Esc Esc is Esc twice) or keypad Enter, Esc O M.
        if (!(d.key == tamvedit::KEY_ESC && d.consumed == 1) && !(d.key == tamvedit::KEY_ENTER && d.consumed == 3))
            std::abort();
    } else {
        // Every other byte below 128 is its own key, but for the two Backspace codes.
        const int expected = first == 0x7F ? tamvedit::KEY_BACKSPACE
                           : first == 0x08 ? tamvedit::KEY_CTRL_BACKSPACE : first;
        if (d.consumed != 1 || d.key != expected) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool timed_out = false;
    while (!rest.empty()) {
        const DecodedKey d = tamvedit::decode_key(rest, timed_out);
        if (d.status == Status::need_more) {
            // Only an unfinished sequence waits, and only until the pause.
            if (timed_out || rest.size() >= kLongestSequence) std::abort();
            timed_out = true;
            continue;
        }
        if (d.consumed == 0 || d.consumed > rest.size()) std::abort();
        if (d.status == Status::key) check_key(rest, d);
        else if (d.key != 0) std::abort();
        if (!timed_out) {
            // The pause decides only what was undecided.
            if (!same(tamvedit::decode_key(rest, true), d)) std::abort();
            // Bytes that arrive later never change a decision: every shorter prefix either waits
            // for more or decides the same.
            for (std::size_t n = 1; n < rest.size() && n <= kLongestSequence; ++n) {
                const DecodedKey early = tamvedit::decode_key(rest.substr(0, n), false);
                if (early.status != Status::need_more && !same(early, d)) std::abort();
            }
        }
        rest.remove_prefix(d.consumed);
        timed_out = false;
    }
    return 0;
}
