// Where the tail kept for the next load starts, settling only the exits that decide it.
#pragma once

#include "chain_exit.hpp"
#include "pattern_set.hpp"

#include <cstddef>

namespace fyndex {

// The start of the tail to keep from a buffer of `filled` bytes whose window has been
// searched: the line in which the earliest unfinished alignment begins (one that would begin
// on a newline counts as beginning on the next line), or that alignment itself when no newline
// precedes it in the buffer. Exits still to be worked out are settled only as far as the
// answer depends on them.
std::ptrdiff_t kept_tail_start(PatternSet& set, const unsigned char* buffer, std::ptrdiff_t filled,
                               const WindowHistory& history);

// Settles every exit still to be worked out in the history's current window.
void settle_all(PatternSet& set, const WindowHistory& history);

}  // namespace fyndex
