// Appending to the argument vector and to match lists.
#include "arg_vector.hpp"

namespace fyndex::cmdline {

void add_argument(StringList& list, std::optional<std::string_view> text) {
    if (!text) {
        list.terminated = true;
        return;
    }
    auto& strings = list.strings;
    if (strings.size() == strings.capacity()) strings.reserve(strings.size() + GROWTH_STEP);
    strings.emplace_back(*text);
}

}  // namespace fyndex::cmdline
