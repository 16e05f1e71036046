// Key codes of the editor's console: the character code of an ordinary key, 256 plus the scan
// code of an extended key (one the PC keyboard reports as 0 followed by a scan code).
#pragma once

namespace tamvedit {

inline constexpr int KEY_CTRL_A = 1;
inline constexpr int KEY_CTRL_C = 3;
inline constexpr int KEY_CTRL_D = 4;
inline constexpr int KEY_CTRL_E = 5;
inline constexpr int KEY_CTRL_F = 6;
inline constexpr int KEY_CTRL_G = 7;
inline constexpr int KEY_BACKSPACE = 8;
inline constexpr int KEY_TAB = 9;
inline constexpr int KEY_CTRL_J = 10;
inline constexpr int KEY_ENTER = 13;
inline constexpr int KEY_CTRL_R = 18;
inline constexpr int KEY_CTRL_S = 19;
inline constexpr int KEY_CTRL_T = 20;
inline constexpr int KEY_CTRL_X = 24;
inline constexpr int KEY_CTRL_Y = 25;
inline constexpr int KEY_CTRL_Z = 26;
inline constexpr int KEY_ESC = 27;
inline constexpr int KEY_CTRL_BACKSPACE = 127;

inline constexpr int KEY_EXTENDED = 256;  // added to the scan code of an extended key
inline constexpr int KEY_F1 = 256 + 59;   // F1..F10 are 315..324
inline constexpr int KEY_F10 = 256 + 68;
inline constexpr int KEY_HOME = 256 + 71;
inline constexpr int KEY_UP = 256 + 72;         // 328
inline constexpr int KEY_PAGE_UP = 256 + 73;    // 329
inline constexpr int KEY_LEFT = 256 + 75;       // 331
inline constexpr int KEY_RIGHT = 256 + 77;      // 333
inline constexpr int KEY_END = 256 + 79;
inline constexpr int KEY_DOWN = 256 + 80;       // 336
inline constexpr int KEY_PAGE_DOWN = 256 + 81;  // 337
inline constexpr int KEY_INSERT = 256 + 82;     // 338
inline constexpr int KEY_DELETE = 256 + 83;     // 339
inline constexpr int KEY_F11 = 256 + 133;
inline constexpr int KEY_F12 = 256 + 134;

}  // namespace tamvedit
