// The directory search of one completion: matching names, their common prefix and the list.
#pragma once

#include "directory_search.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace zento {

// Longest word (after undoing its escapes) that is searched; a longer one finds nothing. It is
// the host's longest path.
inline constexpr std::size_t PATTERN_CAPACITY = 4096;

// Longest match list. Only whole entries are kept, the first names in byte order whatever the
// order the directory delivers them in; the list then ends with the mark "...(N more)\t" for the
// names left out, for which room is always kept.
inline constexpr std::size_t MATCH_LIST_CAPACITY = 16384;

// What a search found.
struct SearchResult {
    unsigned long match_count = 0;
    std::string common_prefix;  // longest common beginning of the matching names (whole UTF-8
                                // characters only)
    std::string match_list;     // matching names, byte order, each followed by one tab, or two
                                // when shorter than 8 characters; control bytes shown as '?'
    std::string text_to_type;   // common_prefix beyond the typed name, as stored (unescaped)
    bool listing_failed = false;  // the directory could not be read (whole or in part)
};

// Tab stops are every 8 columns, as on the terminal: a name shorter than one stop is followed by
// two tabs in the match list, so that the names line up.
inline constexpr int TAB_WIDTH = 8;

// The number of UTF-8 characters in `text` (bytes that do not continue a character): a name's
// width in columns, in the list and on the screen.
std::size_t character_count(std::string_view text);

// Splits `word` (already unescaped) at its last '/' into the directory part (up to and
// including that '/') and the typed name; lists that directory and keeps the names that begin
// with the typed name, case as stored. An empty word finds nothing and lists nothing.
SearchResult search_names(std::string_view word, DirectorySearch& directories);

}  // namespace zento
