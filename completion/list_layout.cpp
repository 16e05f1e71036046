// Laying out the match list: follow the cursor column through names and tab stops.
#include "list_layout.hpp"

#include "name_search.hpp"

#include <algorithm>

namespace zento {

std::string lay_out_list(std::string_view match_list, int columns) {
    if (columns <= 0) return std::string(match_list);
    std::string out;
    out.reserve(match_list.size() + match_list.size() / 8);
    int column = 0;
    std::size_t at = 0;
    while (at < match_list.size()) {
        const std::size_t tab = std::min(match_list.find('\t', at), match_list.size());
        const std::string_view name = match_list.substr(at, tab - at);
        const int width = static_cast<int>(character_count(name));
        // The cursor must still be inside the row after the name: a name that reaches the last
        // column would be split, or leave the cursor waiting to wrap.
        if (column > 0 && column + width >= columns) {
            out += '\n';
            column = 0;
        }
        out += name;
        column += width;
        // A name wider than the row wraps; one that ends in the last column leaves the cursor
        // waiting there, where a tab does not move it.
        if (column >= columns) column = column % columns == 0 ? columns - 1 : column % columns;
        at = tab;
        for (; at < match_list.size() && match_list[at] == '\t'; ++at) {
            out += '\t';
            column = std::min(columns - 1, (column / TAB_WIDTH + 1) * TAB_WIDTH);
        }
    }
    return out;
}

}  // namespace zento
