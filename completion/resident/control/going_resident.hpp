// Going resident: the shell in a new pseudo-terminal, relayed through this copy for its life.
#pragma once

#include "settings.hpp"

#include <string>

namespace zento {

// Runs the session on the terminal of `terminal_fd` (input; output goes to standard output)
// until the shell ends, and returns the shell's exit status. Returns -1 with `error` set when
// the session cannot start (the terminal is then as it was).
int go_resident(const Settings& settings, int terminal_fd, std::string& error);

}  // namespace zento
