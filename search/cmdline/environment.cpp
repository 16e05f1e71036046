// Environment lookup over a block of strings, and the host's block.
#include "environment.hpp"

#include <unistd.h>

// The process's null-terminated array of "NAME=value" strings, declared by POSIX.
extern char** environ;

namespace fyndex::cmdline {

std::optional<std::string> EnvironmentBlock::lookup(std::string_view name) const {
    for (const auto& entry : strings_) {
        // Requiring a longer entry leaves room for the '='. Looking up "S" in {"SRC=x", "S=src"}
        // skips "SRC=x" because its byte after "S" is 'R', and returns "src".
        if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
            entry[name.size()] == '=')
            return entry.substr(name.size() + 1);
    }
    return std::nullopt;
}

EnvironmentBlock host_environment() {
    std::vector<std::string> strings;
    // A null environ gives an empty block.
    for (char** entry = environ; entry && *entry; ++entry) strings.emplace_back(*entry);
    return EnvironmentBlock(std::move(strings));
}

}  // namespace fyndex::cmdline
