// The key decoder: terminal bytes to key codes, with and without the escape timeout.
#include "key_decoder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "key_codes.hpp"

namespace tamvedit {
namespace {

// Decodes all of `bytes` as a terminal stream would, the timeout passing whenever the decoder
// waits for more; skipped bytes give nothing.
std::vector<int> decode_all(std::string_view bytes) {
    std::vector<int> keys;
    while (!bytes.empty()) {
        // A first call without the timeout, then, if the decoder asks for more, a second call as
        // if the escape delay had passed, so a trailing lone Esc or an unfinished sequence at the
        // end of the stream is resolved instead of left waiting.
        DecodedKey d = decode_key(bytes, false);
        if (d.status == DecodedKey::Status::need_more) d = decode_key(bytes, true);
        // Skipped results push nothing but still consume their bytes below, which is how dropped
        // Alt keys and unknown sequences vanish from the expected lists.
        if (d.status == DecodedKey::Status::key) keys.push_back(d.key);
        // The loop ends only because each resolved result consumes at least one byte; the
        // random-stream test asserts exactly that.
        bytes.remove_prefix(d.consumed);
    }
    return keys;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<int> keys;
};

// Worked case: Esc [ 1 CR z stops the CSI at CR, a byte below 0x20, so only Esc [ 1 are skipped
// and CR still decodes as Enter; Esc q z is Alt-q, whose two bytes are skipped whole, leaving z;
// CSI 21 ~ gives KEY_F1 + 5 + 4, which is KEY_F10.
TEST(ScreenKeyDecoder, BytesToKeys) {
    const DecodeCase cases[] = {
        {"printable", "aZ 9~", {'a', 'Z', ' ', '9', '~'}},
        {"Enter is CR", "\r", {KEY_ENTER}},
        {"Ctrl-J is LF", "\n", {KEY_CTRL_J}},
        {"Backspace (DEL)", "\x7f", {KEY_BACKSPACE}},
        {"Ctrl-Backspace (BS)", "\x08", {KEY_CTRL_BACKSPACE}},
        {"control letters", "\x01\x03\x04\x05\x06\x07\x12\x13\x14\x18\x19\x1a",
         {1, 3, 4, 5, 6, 7, 18, 19, 20, 24, 25, 26}},
        {"Tab", "\t", {KEY_TAB}},
        {"NUL is dropped", std::string("\0a", 2), {'a'}},
        {"lone Esc after timeout", "\x1b", {KEY_ESC}},
        {"Esc Esc", "\x1b\x1b", {KEY_ESC, KEY_ESC}},
        {"Alt letter is dropped", "\x1bqz", {'z'}},
        {"Alt Enter is dropped", "\x1b\r", {}},
        {"Alt with a character is dropped", "\x1b\xc3\xa4z", {'z'}},
        {"Esc before an escape sequence is Esc", "\x1b\x1b[Az", {KEY_ESC, KEY_UP, 'z'}},
        {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT}},
        {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT}},
        {"modified arrow is the arrow", "\x1b[1;5A", {KEY_UP}},
        {"Page Up and Down", "\x1b[5~\x1b[6~", {KEY_PAGE_UP, KEY_PAGE_DOWN}},
        {"Insert and Delete", "\x1b[2~\x1b[3~", {KEY_INSERT, KEY_DELETE}},
        {"Home and End", "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH\x1bOF", {KEY_HOME, KEY_END, KEY_HOME, KEY_END, KEY_HOME, KEY_END}},
        {"function keys", "\x1bOP\x1b[15~\x1b[21~\x1b[24~", {KEY_F1, KEY_F1 + 4, KEY_F10, KEY_F12}},
        {"keypad Enter", "\x1bOM", {KEY_ENTER}},
        {"unknown CSI is dropped", "\x1b[199~x\x1b[I", {'x'}},
        {"paste marks", "\x1b[200~x\x1b[201~", {KEY_PASTE_BEGIN, 'x', KEY_PASTE_END}},
        {"broken CSI is dropped up to the bad byte", "\x1b[1\rz", {KEY_ENTER, 'z'}},
        {"Alt-[ (an unfinished CSI) after timeout is dropped", "\x1b[", {}},
        {"Alt-O after timeout is dropped", "\x1bO", {}},
        {"broken-off CSI after timeout is dropped", "\x1b[1;", {}},
        {"UTF-8 letter with a CP437 code", "\xc3\xa4", {132}},
        {"UTF-8 without a CP437 code is dropped", "\xe2\x82\xact", {'t'}},
        {"stray continuation byte is dropped", "\x80q", {'q'}},
        {"broken UTF-8 is dropped up to the bad byte", "\xc3q", {'q'}},
        {"mixed stream", "ab\x1b[Bc\r", {'a', 'b', KEY_DOWN, 'c', KEY_ENTER}},
    };
    // Each mismatch is reported with its case name, so one failing row does not hide the others.
    for (const DecodeCase& c : cases) EXPECT_EQ(decode_all(c.bytes), c.keys) << c.name;
}

TEST(ScreenKeyDecoder, WaitsForTheRestOfASequenceUntilTheTimeout) {
    const char* prefixes[] = {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\xc3", "\xe2\x82"};
    for (const char* prefix : prefixes) {
        // Streaming prefix + 1 prints the bytes after the leading one, so the message shows the
        // tail of the sequence and not its raw first byte.
        EXPECT_EQ(decode_key(prefix, false).status, DecodedKey::Status::need_more) << prefix + 1;
        EXPECT_NE(decode_key(prefix, true).status, DecodedKey::Status::need_more) << prefix + 1;
    }
    // Empty input is the one case the timeout cannot resolve, which is why every decoding loop
    // here stops on empty input.
    EXPECT_EQ(decode_key("", true).status, DecodedKey::Status::need_more);
    // Bytes after a complete sequence are left alone: consumed is 3, for Esc, [ and A, and the
    // caller keeps the rest.
    DecodedKey up = decode_key("\x1b[Arest", false);
    EXPECT_EQ(up.key, KEY_UP);
    EXPECT_EQ(up.consumed, 3u);
}

TEST(ScreenKeyDecoder, OverlongSequenceIsDropped) {
    std::string bytes = "\x1b[" + std::string(100, '1');
    // The digits never reach a final byte, so the 32-byte cap ends the CSI: at i = 31, i + 1
    // reaches 32 and 32 bytes are skipped without waiting.
    DecodedKey d = decode_key(bytes, false);
    EXPECT_EQ(d.status, DecodedKey::Status::skipped);
    EXPECT_GT(d.consumed, 0u);
    EXPECT_LE(d.consumed, bytes.size());
}

// Random byte streams: the decoder always makes progress within its input once timed out, and
// never asks for more beyond a bounded prefix.
TEST(ScreenKeyDecoder, RandomStreamsAlwaysProgress) {
    // A fixed seed makes every run decode the same 20000 streams, so a failure repeats.
    std::mt19937 random(12345);
    const std::string alphabet = "\x1b[O;0123456789~ABCDHFPM\x7f\x08\r\nabc\xc3\xa4\xe2\x80\x00";
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        // Streams of 0 to 11 bytes, drawn from an alphabet of sequence starts, parameter and final
        // bytes, control bytes and UTF-8 pieces.
        int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) bytes.push_back(alphabet[random() % alphabet.size()]);
        std::string_view rest = bytes;
        while (!rest.empty()) {
            DecodedKey d = decode_key(rest, false);
            if (d.status == DecodedKey::Status::need_more) {
                // Asking for more is allowed only while the rest could still be an unfinished
                // sequence under the decoder's 32-byte cap.
                ASSERT_LT(rest.size(), 33u);
                d = decode_key(rest, true);
            }
            // Together these three checks guarantee that the loop over rest terminates on any
            // stream.
            ASSERT_NE(d.status, DecodedKey::Status::need_more);
            ASSERT_GT(d.consumed, 0u);
            ASSERT_LE(d.consumed, rest.size());
            if (d.status == DecodedKey::Status::key) {
                ASSERT_GT(d.key, 0);
            }
            rest.remove_prefix(d.consumed);
        }
    }
}

}  // namespace
}  // namespace tamvedit
