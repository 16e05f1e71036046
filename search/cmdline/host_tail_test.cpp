// Tests of the host tail: every argv word comes back from the builder as it was given.
#include "builder_error.hpp"
#include "host_directories.hpp"
#include "host_tail.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace fyndex::cmdline {
namespace {

using testing::FakeDirectories;
using testing::show;
using Words = std::vector<std::string>;

Words round_trip(const Words& words, const Environment& environment) {
    FakeDirectories dirs;
    ArgVector built =
        build_arguments("fyndex", host_command_tail(words, environment), environment, dirs);
    return Words(built.strings.begin() + 1, built.strings.end());
}

TEST(CmdlineHostTail, WordsWithBlanksOrEmptyComeBackUnchanged) {
    const EnvironmentBlock environment({"HOME=c:/users"});
    const Words cases[] = {
        {"-e", "a b", "f"},
        {""},
        {"", "", "x"},
        {" "},
        {"tab\there", "line\nbreak", "cr\rlf"},
        {"$HOME stays", "${HOME} too"},
        {"it's a test"},                          // single quote: carried in double quotes
        {"say \"hi\""},
        {"it's \"both\""},                        // no quoting carries it: handed over whole
        {"it's $HOME"},                           // double quotes would replace the variable
        {"trailing \\"},
        {"a \\'b\\' c"},
        {"'quoted' word", "\"dq\" word"},
        {"* ? [a-z] \\ @list", " @x"},
        {"x", "it's \"both\"", "y z", "it's \"both\""},
    };
    for (const auto& words : cases) {
        const Words got = round_trip(words, environment);
        EXPECT_EQ(got, words) << "argv " << show(words) << " came back as " << show(got);
    }
}

// Words without blanks are left for the builder, as on DOS; nothing is cut at 127 bytes.
TEST(CmdlineHostTail, PlainWordsAreInterpreted) {
    const EnvironmentBlock environment({"HOME=c:/users"});
    EXPECT_EQ(round_trip({"$HOME/x", "'$HOME'", "\"a", "b\""}, environment),
              (Words{"c:/users/x", "$HOME", "a b"}));
    const std::string long_word(300, 'w');
    EXPECT_EQ(round_trip({long_word, "end"}, environment), (Words{long_word, "end"}));
}

TEST(CmdlineHostTail, QuotingChoices) {
    const EnvironmentBlock environment({"HOME=h"});
    EXPECT_EQ(quote_for_tail("plain", environment), "plain");
    EXPECT_EQ(quote_for_tail("", environment), "''");
    EXPECT_EQ(quote_for_tail("a $HOME", environment), "'a $HOME'");
    EXPECT_EQ(quote_for_tail("it's", environment), "it's");
    EXPECT_EQ(quote_for_tail("it's so", environment), "\"it's so\"");
    EXPECT_EQ(quote_for_tail("it's $HOME", environment), std::nullopt);
    EXPECT_EQ(quote_for_tail("it's $NOTSET", environment), "\"it's $NOTSET\"");
}

TEST(CmdlineHostTail, ProgramNameIsTheLoweredExecutablePath) {
    const std::string name = host_program_name("IGNORED");
    EXPECT_EQ(name.front(), '/');
    EXPECT_EQ(name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ\\"), std::string::npos) << name;
    EXPECT_NE(name.find("fyndex_cmdline_test"), std::string::npos) << name;
}

}  // namespace
}  // namespace fyndex::cmdline
