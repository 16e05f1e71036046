// Which byte sequences a terminal sends for a hot key (mask, scan code).
#pragma once

#include "settings.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace zento {

// A shift state as the host sees it in typed bytes: the Shift bits (both, since a terminal does
// not tell left from right), Ctrl and Alt. Lock bits are never seen.
inline constexpr std::uint16_t SEEN_SHIFT = KEY_LEFT_SHIFT | KEY_RIGHT_SHIFT;

// One way a key arrives: the shift state it shows and the bytes the terminal sends.
struct KeyForm {
    std::uint16_t state = 0;
    std::string bytes;
};

// Every form of the key with this scan code that a terminal (xterm, tmux, VT220 style) sends;
// empty for keys that arrive as no bytes of their own (Ctrl, Alt, Shift, the locks, SysReq).
std::vector<KeyForm> key_forms(std::uint16_t scan_code);

// The byte sequences that are the hot key: the forms of its key whose state has every bit of
// the mask. Empty when the host can never see the hot key (a lock bit in the mask, or a key with
// no bytes of its own).
std::vector<std::string> hot_key_sequences(const HotKey& hot_key);

}  // namespace zento
