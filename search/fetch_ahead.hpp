// Asking for the input's bytes a buffer ahead of where a search reads.
#pragma once

#include <cstddef>

namespace fyndex {

// A regular file is searched in its mapping: the searches ask for the bytes this far ahead of
// where they read, so that they come from memory while the search works instead of when it
// needs them. (Asking never faults, whatever lies there.)
inline constexpr std::ptrdiff_t FETCH_AHEAD = 8192;

inline void fetch_ahead(const unsigned char* at) { __builtin_prefetch(at + FETCH_AHEAD); }

}  // namespace fyndex
