// The environment as the builder sees it: a lookup of "NAME=value" strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fyndex::cmdline {

class Environment {
public:
    virtual ~Environment() = default;
    // The value of the first environment string that begins with exactly the name (case
    // matters) followed by '='; none when there is no such string.
    virtual std::optional<std::string> lookup(std::string_view name) const = 0;
};

// An environment block held as its strings, in order.
class EnvironmentBlock : public Environment {
public:
    explicit EnvironmentBlock(std::vector<std::string> strings) : strings_(std::move(strings)) {}
    std::optional<std::string> lookup(std::string_view name) const override;

private:
    std::vector<std::string> strings_;
};

// A copy of the process environment.
EnvironmentBlock host_environment();

}  // namespace fyndex::cmdline
