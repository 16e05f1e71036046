// ZENTO's four settings and the hot key, shared by the resident side and the status report.
#pragma once

#include <cstdint>

namespace zento {

// Largest hot key mask and scan code a command line may set (masks 0..255, scan codes 1..84).
inline constexpr std::uint16_t MAX_HOTKEY_MASK = 255;
inline constexpr std::uint16_t MIN_HOTKEY_SCAN = 1;
inline constexpr std::uint16_t MAX_HOTKEY_SCAN = 84;

// Bits of the hot key mask (the BIOS shift-state bits).
inline constexpr std::uint16_t KEY_RIGHT_SHIFT = 0x01;
inline constexpr std::uint16_t KEY_LEFT_SHIFT = 0x02;
inline constexpr std::uint16_t KEY_CTRL = 0x04;
inline constexpr std::uint16_t KEY_ALT = 0x08;
inline constexpr std::uint16_t KEY_SCROLL_LOCK = 0x10;
inline constexpr std::uint16_t KEY_NUM_LOCK = 0x20;
inline constexpr std::uint16_t KEY_CAPS_LOCK = 0x40;
inline constexpr std::uint16_t KEY_INSERT = 0x80;

// Scan code of the space bar, the default hot key.
inline constexpr std::uint16_t SCAN_SPACE_BAR = 57;

// The hot key: every bit of `mask` held down (or on) together with the key `scan_code`.
struct HotKey {
    std::uint16_t mask = KEY_CTRL;
    std::uint16_t scan_code = SCAN_SPACE_BAR;

    friend bool operator==(const HotKey&, const HotKey&) = default;
};

// The four 16-bit settings; the defaults are a fresh installation's: awake, beep on,
// Ctrl+SpaceBar.
struct Settings {
    std::uint16_t sleeping = 0;  // 1: the hot key passes through as an ordinary key
    std::uint16_t beep = 1;      // 1: the completion sounds its tones
    HotKey hot_key;

    friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace zento
