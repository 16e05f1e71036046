// Whole-name wildcard matching: '*', '?', classes with ranges, and backslash escapes.
#pragma once

#include <string_view>

namespace fyndex::cmdline {

// 1 when the whole name matches the pattern, else 0. Characters compare exactly (by byte
// value for ranges); callers lower both sides for DOS's case-blind matching.
int match_name(std::string_view name, std::string_view pattern);

}  // namespace fyndex::cmdline
