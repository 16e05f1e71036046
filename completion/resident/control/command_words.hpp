// Reading ZENTO's command words into a control record.
#pragma once

#include "control_record.hpp"

#include <span>
#include <string_view>

namespace zento {

enum class CommandOutcome {
    OK,        // the record holds the request
    USAGE,     // an unknown word: show the usage text, change nothing
    BAD_MASK,  // hotkey mask above 255
    BAD_SCAN,  // hotkey scan code 0 or above 84
};

struct CommandLine {
    CommandOutcome outcome = CommandOutcome::OK;
    ControlRecord record;      // defaults, changed by the words; request 1 when `quit` was given
    bool words_given = false;  // any command word at all
};

// Reads the words after the program name, left to right, ignoring the case of ASCII letters.
// `hotkey` takes the next two words as mask and scan code; a missing word reads as a word
// without digits, that is 0 (so a missing scan code is refused as out of range).
CommandLine read_command_words(std::span<const std::string_view> words);

// The standard string-to-long reading of a number word (a 32-bit long, saturating), keeping
// the low 16 bits.
std::uint16_t number_word(std::string_view word);

}  // namespace zento
