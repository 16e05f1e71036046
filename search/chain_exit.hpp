// Where the Boyer-Moore search of a pattern leaves a window in which it found no occurrence.
#pragma once

#include "pattern_set.hpp"

#include <cstddef>

namespace fyndex {

// An entry whose search found no occurrence from `known` (a point of its Boyer-Moore chain of
// alignments) up to `last_start`, the window's last alignment.
struct ExitRequest {
    PatternEntry* entry = nullptr;
    std::ptrdiff_t known = 0;
    std::ptrdiff_t last_start = 0;
};

// Sets each requesting entry's `resume` to the first alignment past `last_start` on its chain
// from `known`: exactly where the search, shifting by the entry's tables, leaves the window.
// Several requests are worked on together, so that their memory waits overlap.
void settle_exits(const unsigned char* buffer, ExitRequest* requests, int count);

}  // namespace fyndex
