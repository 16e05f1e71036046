// fyndex's own option scanner: one option letter per call, options before operands.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fyndex {

struct OptionScanner {
    int next_arg = 1;    // index of the argument to scan next
    int letter_pos = 1;  // position inside the current argument
    std::optional<std::string> option_arg;
    char option_letter = 0;
    bool report_errors = false;  // fyndex never turns it on
};

inline constexpr int OPTIONS_OVER = -1;

// Returns the next option letter, '?' for an error, or OPTIONS_OVER when the options are over.
// `spec` lists the letters; a letter followed by ':' takes an argument.
int scan_option(OptionScanner& scanner, const std::vector<std::string>& args, const char* spec);

}  // namespace fyndex
