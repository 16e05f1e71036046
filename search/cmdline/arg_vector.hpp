// The argument vector the builder fills for the driver, and the match list of one wildcard word.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fyndex::cmdline {

// Arrays of owned strings grow in steps of this many entries.
inline constexpr std::size_t GROWTH_STEP = 50;

// A count and a growable array of owned strings; `terminated` stands for the null entry that
// follows the last string once the vector or list is complete (the count does not include it).
struct StringList {
    std::vector<std::string> strings;
    bool terminated = false;

    std::size_t count() const { return strings.size(); }
};

using ArgVector = StringList;
using MatchList = StringList;

// Appends a copy of the text, or (with no text) the terminating null entry. Room is made in
// steps of GROWTH_STEP entries; std::bad_alloc reports memory exhaustion to the caller.
void add_argument(StringList& list, std::optional<std::string_view> text);

}  // namespace fyndex::cmdline
