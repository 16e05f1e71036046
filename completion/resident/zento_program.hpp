// The ZENTO program: command words, then the resident copy queried, changed or removed, or this
// copy going resident.
#pragma once

#include <span>
#include <string_view>

namespace zento {

// Exit statuses of a run that does not stay resident.
inline constexpr int EXIT_DONE = 0;          // queried, changed or removed
inline constexpr int EXIT_NOT_DONE = 1;      // nothing resident to remove, removal refused, no
                                             // answer, or the session could not start
inline constexpr int EXIT_BAD_WORDS = 2;     // unknown word, bad hot key mask or scan code

// Runs the program on the words after its name; returns the exit status (the shell's when it
// went resident).
int run_zento(std::span<const std::string_view> words);

}  // namespace zento
