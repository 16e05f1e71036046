// Tests of the option scanner: grouping, option arguments, where scanning ends.
#include "option_scanner.hpp"

#include <gtest/gtest.h>

namespace fyndex {
namespace {

// Scans all options; each step shown as the letter, with "=arg" when it took one.
std::string scan(std::vector<std::string> args, int* next_arg = nullptr) {
    args.insert(args.begin(), "fyndex");
    OptionScanner scanner;
    std::string steps;
    for (int letter; (letter = scan_option(scanner, args, "ce:lnsxh1f:")) != OPTIONS_OVER;) {
        steps += static_cast<char>(letter);
        if (scanner.option_arg) steps += "=" + *scanner.option_arg;
        steps += ' ';
    }
    if (next_arg) *next_arg = scanner.next_arg;
    return steps;
}

TEST(FyndexOptionScanner, Table) {
    struct Case {
        std::vector<std::string> args;
        std::string steps;
        int next_arg;  // first operand, counting the program name as 0
    };
    const std::vector<Case> cases = {
        {{"-cn", "abc"}, "c n ", 2},
        {{"-e", "foo", "f"}, "e=foo ", 3},
        {{"-efoo", "f"}, "e=foo ", 2},
        {{"-cefoo", "f"}, "c e=foo ", 2},
        {{"-ce", "foo", "-x"}, "c e=foo x ", 4},
        {{"-c", "abc", "-x"}, "c ", 2},
        {{"--", "-x", "f"}, "", 2},
        {{"-", "f"}, "", 1},
        {{"abc", "-n"}, "", 1},
        {{"-z", "x"}, "? ", 2},
        {{"-cz1"}, "c ? 1 ", 2},
        {{"-:"}, "? ", 2},
        {{"-e"}, "? ", 2},
        {{"-c", "-f"}, "c ? ", 3},
        {{"-e", ""}, "e= ", 3},
        {{}, "", 1},
    };
    for (const Case& c : cases) {
        int next_arg = 0;
        std::string shown;
        for (const auto& a : c.args) shown += " '" + a + "'";
        EXPECT_EQ(scan(c.args, &next_arg), c.steps) << shown;
        EXPECT_EQ(next_arg, c.next_arg) << shown;
    }
}

}  // namespace
}  // namespace fyndex
