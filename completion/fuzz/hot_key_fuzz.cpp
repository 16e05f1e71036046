// libFuzzer target for the typed-byte parsers: the hot-key filter and the control record.
#include "control_record.hpp"
#include "hot_key_filter.hpp"
#include "hot_key_keys.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Joins the bytes of all events in order and adds each HOT_KEY event to `presses`, which is not
// reset here.
std::string passed(const std::vector<zento::TypedEvent>& events, int& presses) {
    std::string bytes;
    for (const auto& e : events) {
        if (e.kind == zento::TypedKind::HOT_KEY) ++presses;
        bytes += e.bytes;
    }
    return bytes;
}

}  // namespace

// The first three bytes pick the hot key's mask, its scan code and a chunk size; the bytes after
// them are the typed input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // Any record that decodes must encode to bytes that decode to the same record.
    const auto record = zento::decode_control_record(std::span<const std::uint8_t>(data, std::min<std::size_t>(size, 16)));
    if (record && zento::decode_control_record(zento::encode_control_record(*record)) != record)
        std::abort();

    const zento::HotKey key{data[0],
                            static_cast<std::uint16_t>(1 + data[1] % zento::MAX_HOTKEY_SCAN)};
    // Chunk size is 1..7; a byte of 9 gives 3.
    const std::size_t chunk = 1 + data[2] % 7;
    const std::string_view typed(reinterpret_cast<const char*>(data + 3), size - 3);

    // `none` never gets sequences, so it is the asleep case.
    zento::HotKeyFilter whole, pieces, none;
    whole.set_sequences(zento::hot_key_sequences(key));
    pieces.set_sequences(zento::hot_key_sequences(key));
    std::vector<zento::TypedEvent> a, b, c;
    whole.feed(typed, a);
    whole.quiet(a);
    // substr clamps at the end, so the last piece may be shorter than `chunk`.
    for (std::size_t i = 0; i < typed.size(); i += chunk) pieces.feed(typed.substr(i, chunk), b);
    pieces.quiet(b);
    none.feed(typed, c);
    none.quiet(c);
    if (a != b) std::abort();  // chunk boundaries never matter
    int presses = 0, no_presses = 0;
    const std::string through = passed(a, presses);
    // With no sequences set, the output equals the input and contains no presses.
    if (passed(c, no_presses) != typed || no_presses != 0) std::abort();  // asleep: unchanged
    if (presses == 0 && through != typed) std::abort();                   // no hot key: unchanged
    // The filter may hold back or drop bytes but never adds any.
    if (through.size() > typed.size()) std::abort();
    return 0;
}
