// The match list laid out for a screen of a given width, so that no name is split across rows.
#pragma once

#include <string>
#include <string_view>

namespace zento {

// The match list (names each followed by one or two tabs) with a line break put before every name
// that would otherwise reach the last column of the row it starts on, for a screen `columns` wide
// whose cursor starts in column 0. A name wider than a whole row starts a row of its own and
// wraps as the terminal wraps it. Widths count one column per UTF-8 character.
std::string lay_out_list(std::string_view match_list, int columns);

}  // namespace zento
