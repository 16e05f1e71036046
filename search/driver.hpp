// fyndex's entry point: options, pattern set, the search of each input, count and exit status.
#pragma once

#include <string>
#include <vector>

namespace fyndex {

inline constexpr const char* USAGE = "Usage: fyndex [-chlnsx1] [-e pattern] [-f file] pattern files\n";

// Runs fyndex on an argument vector (args[0] is the program name); returns the exit status:
// 0 a match, 1 no match, 2 any error.
int fyndex_main(const std::vector<std::string>& args);

}  // namespace fyndex
