// Wildcard expansion of one command word into the sorted paths it matches.
#pragma once

#include "arg_vector.hpp"
#include "build_context.hpp"
#include "dir_listing.hpp"

#include <string_view>

namespace fyndex::cmdline {

inline constexpr const char* WILDCARD_CHARS = "?*[]\\";

// Adds the expansion of the word to the argument vector: the word itself when it holds none of
// "?*[]\\", else its match list. Memory exhaustion is a builder error.
void expand_word(BuildContext& context, std::string_view word);

// Fills the match list (terminated) with the paths the word matches, sorted by their lowered
// form, or with the word less its escapes when nothing matches. 0, or -2 when memory ran out.
int glob_word(DirectorySource& source, std::string_view word, MatchList& matches);

// Cuts the pattern after the component holding its first special character and walks from
// there.
void glob_split(DirectorySource& source, std::string_view pattern, MatchList& matches);

// Matches the last component of the head in its directory; for each match, goes on with the
// tail (the rest of the pattern after the head's '/').
void glob_dir(DirectorySource& source, std::string_view head, std::string_view tail,
              MatchList& matches);

}  // namespace fyndex::cmdline
