// Tests of wildcard matching of one name.
#include "match_name.hpp"

#include <gtest/gtest.h>

namespace fyndex::cmdline {
namespace {

struct MatchCase {
    const char* name;
    const char* pattern;
    int expected;
};

TEST(CmdlineMatchName, Table) {
    const MatchCase cases[] = {
        {"a.txt", "*.txt", 1},
        {"a.txt.bak", "*.txt", 0},
        {".txt", "*.txt", 1},          // '*' may be empty
        {"abc", "abc*", 1},
        {"abc", "a*b*c", 1},
        {"aXbYc", "a*b*c", 1},
        {"acb", "a*b*c", 0},
        {"mississippi", "*ss*ss*i", 1},
        {"mississippi", "*ss*ss*ss*", 0},
        {"a", "?", 1},
        {"", "?", 0},
        {"ab", "?", 0},
        {"", "*", 1},
        {"", "", 1},
        {"a", "", 0},
        {"b", "[a-c]", 1},
        {"d", "[a-c]", 0},
        {"x", "[xyz]", 1},
        {"-", "[a-]", 1},               // a '-' before ']' is a member
        {"b", "[a-]", 0},
        {"x", "[]x", 0},                // empty class never matches
        {"]x", "[]x", 0},
        {"a", "[a", 0},                 // class without its ']'
        {"b1", "[a-c][0-9]", 1},
        {"bee", "[a-c]*", 1},
        {"dee", "[a-c]*", 0},
        {"a*b", "a\\*b", 1},            // escaped star is itself
        {"axb", "a\\*b", 0},
        {"a?", "a\\?", 1},
        {"a[", "a\\[", 1},
        {"a", "a\\", 0},                // trailing backslash never matches
        {"a.b", "a.b", 1},
        {"a^b$", "a^b$", 1},            // '^' and '$' are ordinary
        {"A.TXT", "*.txt", 0},          // exact compare: callers lower both sides
        {"\xe9t\xe9", "[\xe0-\xef]t*", 1},  // ranges compare byte values above 0x7F
    };
    for (const auto& c : cases)
        EXPECT_EQ(match_name(c.name, c.pattern), c.expected)
            << "name '" << c.name << "' pattern '" << c.pattern << "'";
}

// Many stars against a long name that nearly matches must finish at once.
TEST(CmdlineMatchName, ManyStarsStayFast) {
    const std::string name(4000, 'a');
    EXPECT_EQ(match_name(name, "*a*a*a*a*a*a*a*a*a*a*a*a*b"), 0);
    EXPECT_EQ(match_name(name + "b", "*a*a*a*a*a*a*a*a*a*a*a*a*b"), 1);
}

}  // namespace
}  // namespace fyndex::cmdline
