// The status report, the key-state and scan-code names, and the usage text.
#include "status_report.hpp"

#include <array>

namespace zento {
namespace {

// Indexed by scan code (make codes of the 84-key keyboard); 55 is the grey '*' (PrtSc) key.
constexpr std::array<std::string_view, SCAN_CODE_NAME_COUNT> SCAN_CODE_NAMES = {
    "",          "ESC",        "1",        "2",          "3",         "4",
    "5",         "6",          "7",        "8",          "9",         "0",
    "-",         "=",          "BS",       "TAB",        "Q",         "W",
    "E",         "R",          "T",        "Y",          "U",         "I",
    "O",         "P",          "[",        "]",          "ENTER",     "CTRL",
    "A",         "S",          "D",        "F",          "G",         "H",
    "J",         "K",          "L",        ";",          "'",         "~",
    "LeftShift", "\\",         "Z",        "X",          "C",         "V",
    "B",         "N",          "M",        ",",          ".",         "/",
    "RightShift", "Grey-Star", "Alt",      "SpaceBar",   "CapsLock",  "F1",
    "F2",        "F3",         "F4",       "F5",         "F6",        "F7",
    "F8",        "F9",         "F10",      "NumLock",    "ScrollLock", "Home",
    "UpArrow",   "PgUp",       "Grey-Minus", "LeftArrow", "Keypad-5", "RightArrow",
    "Grey-Plus", "End",        "DownArrow", "PgDn",      "Ins",       "Del",
    "SysReq",
};

// Indexed by bit number.
constexpr std::array<std::string_view, 8> KEY_STATE_NAMES = {
    "RightShift ", "LeftShift ", "Ctrl ", "Alt ", "ScrlLock ", "NumLock ", "CapsLock ", "Ins ",
};

}  // namespace

// Any code at or past the table's 85 entries yields an empty view instead of an index outside the
// array, so the report then ends at the key-state names.
std::string_view scan_code_name(unsigned scan_code) {
    return scan_code < SCAN_CODE_NAMES.size() ? SCAN_CODE_NAMES[scan_code] : std::string_view();
}

// Bits are walked from 7 down so the highest set bit is named first: mask 0x0C (Alt 0x08, Ctrl
// 0x04) gives "Alt Ctrl ". Bits 8..15 are never tested, so 0x1F04 names only Ctrl.
std::string key_state_names(std::uint16_t mask) {
    std::string names;
    for (int bit = 7; bit >= 0; --bit) {
        if (mask & (1u << bit)) names += KEY_STATE_NAMES[static_cast<std::size_t>(bit)];
    }
    return names;
}

// Each setting line starts with "\n\t", and any non-zero sleeping or beep value counts as on, so
// {7, 9, ...} reports Sleeping and Beep. Each key-state name already ends in a blank, so the
// scan-code name follows directly: mask 4 with scan 57 gives "Hotkey is Ctrl SpaceBar".
std::string status_report(const Settings& settings) {
    std::string report = settings.sleeping ? "\n\tSleeping" : "\n\tAwake";
    report += settings.beep ? "\n\tBeep" : "\n\tNoBeep";
    report += "\n\tHotkey is ";
    report += key_state_names(settings.hot_key.mask);
    report += scan_code_name(settings.hot_key.scan_code);
    report += '\n';
    return report;
}

// The two adjacent literals join into one string literal with static storage, so the returned view
// stays valid after the call.
std::string_view usage_text() {
    return "\nZENTO (v1.05) - File Name Completion (TSR)\n\n"
           "usage:  ZENTO [sleep|awake|[no]beep|hotkey mask scan|quit]\n";
}

}  // namespace zento
