// The texts the resident control prints, exactly as the program has always printed them.
#pragma once

#include <string_view>

namespace zento {

inline constexpr std::string_view MSG_RESIDENT = "\nZENTO:  RESIDENT";
inline constexpr std::string_view MSG_MODIFIED = "\nZENTO:  MODIFIED";
inline constexpr std::string_view MSG_UNINSTALLED = "\nZENTO:  uninstalled\n";
inline constexpr std::string_view MSG_UNABLE_TO_UNINSTALL = "\nZENTO:  unable to uninstall\n";
inline constexpr std::string_view MSG_NOT_INSTALLED =
    "\nZENTO:  NOT INSTALLED\n\tTo install:  ZENTO [sleep|awake|[no]beep|hotkey mask scan]\n";
inline constexpr std::string_view MSG_GOING_RESIDENT = "\nZENTO:  GOING RESIDENT";
inline constexpr std::string_view MSG_BAD_MASK =
    "\nZENTO:  hotkey keymask scancode\n\tinvalid KEYMASK (must be less than 256)\n";
inline constexpr std::string_view MSG_BAD_SCAN =
    "\nZENTO:  hotkey keymask scancode\n\tinvalid SCANCODE (use integer: 1 to 84)\n";

// A copy started in the background whose group the terminal cannot stop until `fg`.
inline constexpr std::string_view MSG_NOT_FOREGROUND =
    "\nZENTO:  not in the terminal's foreground: run ZENTO without &\n";

// Prefix of the host's own failure messages (no terminal, unsafe control directory, ...).
inline constexpr std::string_view MSG_PREFIX = "\nZENTO:  ";

}  // namespace zento
