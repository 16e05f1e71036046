// Tests of splitting the command tail into words and dispatching them.
#include "build_arguments.hpp"
#include "builder_error.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace fyndex::cmdline {
namespace {

using testing::FakeDirectories;
using testing::show;
using Words = std::vector<std::string>;

// The words the builder makes of the tail, without the program name.
Words split(const std::string& tail, const Environment& environment, DirectorySource& dirs) {
    ArgVector built = build_arguments("fyndex", CommandTail{TailPiece{tail}}, environment, dirs);
    EXPECT_TRUE(built.terminated);
    EXPECT_EQ(built.strings.at(0), "fyndex");
    return Words(built.strings.begin() + 1, built.strings.end());
}

TEST(CmdlineSplitWords, Table) {
    const EnvironmentBlock environment({"HOME=c:/users", "PAT=a b"});
    FakeDirectories dirs;
    dirs.add_directory(".", {"b.txt", "a.txt"});
    dirs.add_file("a.txt");
    dirs.add_file("b.txt");
    const struct {
        std::string tail;
        Words expected;
    } cases[] = {
        {"", {}},
        {" \t\r\n\v\f ", {}},
        {"abc  x.txt", {"abc", "x.txt"}},
        {"\"a b\" c", {"a b", "c"}},
        {"\"ab\"cd", {"ab", "cd"}},                    // the next word starts behind the quote
        {"'ab'\"cd\"ef", {"ab", "cd", "ef"}},
        {"\"a\\\"b\"", {"a\\\"b"}},                    // escaped quote: the backslash stays
        {"'it\\'s'", {"it\\'s"}},
        {"\"\"", {""}},                                // empty quoted word
        {"'' x", {"", "x"}},
        {"a\"b c\"", {"a\"b", "c\""}},                 // quotes inside a word are ordinary
        {"\"*.txt\"", {"*.txt"}},                      // quoted words are not expanded
        {"'*.txt'", {"*.txt"}},
        {"*.txt", {"a.txt", "b.txt"}},
        {"\"$HOME/x\"", {"c:/users/x"}},               // double quotes replace variables
        {"'$HOME/x'", {"$HOME/x"}},                    // single quotes keep them
        {"$HOME", {"c:/users"}},
        {"$PAT", {"a b"}},                             // a value is not split again
        {"\"open to the end", {"open to the end"}},   // an unclosed quote takes the rest
        {"x 'open \"still\" open", {"x", "open \"still\" open"}},
        {"\"ends with\\\"", {"ends with\\\""}},
        {"\"", {""}},
        {"x\xff\xfey", {"x\xff\xfey"}},                // bytes above 0x7F are no whitespace
    };
    for (const auto& c : cases) {
        const Words got = split(c.tail, environment, dirs);
        EXPECT_EQ(got, c.expected) << "tail '" << c.tail << "' gave " << show(got);
    }
}

TEST(CmdlineSplitWords, EmptyTailGivesProgramNameOnly) {
    const EnvironmentBlock environment({});
    FakeDirectories dirs;
    ArgVector built = build_arguments("/usr/bin/fyndex", CommandTail{}, environment, dirs);
    EXPECT_EQ(built.strings, Words{"/usr/bin/fyndex"});
    EXPECT_TRUE(built.terminated);
}

// The vector grows past its first blocks of 50 without losing or reordering anything, and a
// tail far beyond DOS's 127 bytes is taken whole.
TEST(CmdlineSplitWords, LongTailIsTakenWhole) {
    const EnvironmentBlock environment({});
    FakeDirectories dirs;
    std::string tail;
    Words expected;
    for (int i = 0; i < 173; ++i) {
        expected.push_back("word" + std::to_string(i));
        tail += expected.back() + " ";
    }
    EXPECT_EQ(split(tail, environment, dirs), expected);
}

// A literal piece of the tail goes in as it stands, between the words of the pieces around it.
TEST(CmdlineSplitWords, LiteralPiecesAreAddedUnchanged) {
    const EnvironmentBlock environment({"HOME=h"});
    FakeDirectories dirs;
    CommandTail tail{TailPiece{"-e"}, TailPiece{"it's \"$HOME\" *", TailPiece::Kind::literal},
                     TailPiece{"$HOME"}};
    ArgVector built = build_arguments("fyndex", tail, environment, dirs);
    EXPECT_EQ(built.strings, (Words{"fyndex", "-e", "it's \"$HOME\" *", "h"}));
}

TEST(CmdlineBuilderError, FormatsStdargvMessages) {
    try {
        builder_error(ENOENT, "%s: Cannot open re-direct file - %s (%s)\n", "missing");
        FAIL() << "builder_error returned";
    } catch (const BuilderFailure& failure) {
        EXPECT_EQ(failure.message,
                  "stdargv: Cannot open re-direct file - No such file or directory (missing)\n");
    }
    try {
        builder_error(ENOMEM, NO_MEMORY_FORMAT, "");
    } catch (const BuilderFailure& failure) {
        EXPECT_EQ(failure.message, "stdargv: Not enough core\n");
    }
}

}  // namespace
}  // namespace fyndex::cmdline
