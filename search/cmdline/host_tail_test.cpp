// Tests of the host tail: argv words through the joined tail and the builder.
#include "builder_error.hpp"
#include "host_directories.hpp"
#include "host_tail.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace fyndex::cmdline {
namespace {

using testing::CurrentDirectory;
using testing::FakeDirectories;
using testing::TempTree;
using testing::show;
using Words = std::vector<std::string>;

Words built_from(const Words& words, const Environment& environment, DirectorySource& dirs) {
    ArgVector built =
        build_arguments("fyndex", host_command_tail(words, environment, dirs), environment, dirs);
    return Words(built.strings.begin() + 1, built.strings.end());
}

Words round_trip(const Words& words, const Environment& environment) {
    FakeDirectories dirs;
    return built_from(words, environment, dirs);
}

// Argv words as a shell hands them over, in a real directory, and the vector the driver gets.
// Words the shell has settled (names of existing files, words the splitter could not give back
// whole, '@' words with blanks) are taken as they stand; the others keep the DOS treatment.
TEST(CmdlineHostTail, ArgvWordsToArguments) {
    TempTree tree;
    for (const char* name : {"br[1].txt", "br1.txt", "star*.txt", "starX.txt", "$V", "@at.txt",
                             "sub/B.TXT", "sub/a.txt", "sub/c.doc"})
        tree.write(name, "");
    tree.write("lists/my list", "-n\nabc\n");
    tree.write("lists/plain", "one\ntwo\n");
    tree.write("at.txt", "from at.txt\n");
    const CurrentDirectory inside(tree.root());
    const EnvironmentBlock environment({"HOME=/home/u", "V=value", "L=lists"});
    HostDirectories dirs;
    const struct {
        Words argv;
        Words expected;
    } cases[] = {
        // Names of existing files, as the shell's wildcard gives them: never expanded again.
        {{"x", "br[1].txt", "br1.txt"}, {"x", "br[1].txt", "br1.txt"}},
        {{"x", "star*.txt", "starX.txt"}, {"x", "star*.txt", "starX.txt"}},
        {{"$V"}, {"$V"}},
        {{"sub/B.TXT"}, {"sub/B.TXT"}},
        // Words with a quote the splitter would leave open: handed over as they are.
        {{"\"", "notes.md"}, {"\"", "notes.md"}},
        {{"'", "x"}, {"'", "x"}},
        {{"\"a", "b\""}, {"\"a", "b\""}},
        {{"'ab'\"cd", "x"}, {"'ab'\"cd", "x"}},
        {{"\"ab\\\"", "x"}, {"\"ab\\\"", "x"}},     // its closing quote is escaped
        // '@' words: response files, whatever the name holds.
        {{"x", "@lists/my list"}, {"x", "-n", "abc"}},
        {{"@lists/plain", "f"}, {"one", "two", "f"}},
        {{"@$L/plain"}, {"one", "two"}},                      // variables in a word without blanks
        {{"@at.txt"}, {"from at.txt"}},                       // even where a file '@at.txt' exists
        // Kept from DOS for words the shell left alone.
        {{"sub/*.TXT"}, {"sub/a.txt", "sub/B.TXT"}},
        {{"br?.txt"}, {"br1.txt"}},
        {{"\"sub/*.txt\""}, {"sub/*.txt"}},                  // the inner-quote idiom
        {{"\"@lists/plain\""}, {"@lists/plain"}},
        {{"'$HOME'", "$HOME/x", "\"$HOME\"", "${HOME}y"}, {"$HOME", "/home/u/x", "/home/u", "/home/uy"}},
        {{"\"ab\"cd"}, {"ab", "cd"}},
        {{"x\\*y"}, {"x*y"}},
        // Words with blanks, and empty ones, come back as given: no variables, no wildcards.
        {{"$HOME stays", "", "* ?"}, {"$HOME stays", "", "* ?"}},
    };
    for (const auto& c : cases) {
        const Words got = built_from(c.argv, environment, dirs);
        EXPECT_EQ(got, c.expected) << "argv " << show(c.argv) << " gave " << show(got);
    }
}

TEST(CmdlineHostTail, ResponseFileWithBlanksThatIsMissing) {
    TempTree tree;
    const CurrentDirectory inside(tree.root());
    const EnvironmentBlock environment({});
    HostDirectories dirs;
    try {
        built_from({"x", "@my list"}, environment, dirs);
        FAIL() << "no failure";
    } catch (const BuilderFailure& failure) {
        EXPECT_EQ(failure.message,
                  "stdargv: Cannot open re-direct file - No such file or directory (my list)\n");
    }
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
    EXPECT_EQ(round_trip({"$HOME/x", "'$HOME'", "\"a\""}, environment),
              (Words{"c:/users/x", "$HOME", "a"}));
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
    EXPECT_EQ(quote_for_tail("\"a\"", environment), "\"a\"");
    EXPECT_EQ(quote_for_tail("\"a\"'b", environment), std::nullopt);
    EXPECT_EQ(quote_for_tail("'", environment), std::nullopt);
}

TEST(CmdlineHostTail, ProgramNameIsTheLoweredExecutablePath) {
    const std::string name = host_program_name("IGNORED");
    EXPECT_EQ(name.front(), '/');
    EXPECT_EQ(name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ\\"), std::string::npos) << name;
    EXPECT_NE(name.find("fyndex_cmdline_test"), std::string::npos) << name;
}

}  // namespace
}  // namespace fyndex::cmdline
