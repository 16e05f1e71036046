// Tests of wildcard expansion: on a real temporary tree, and on a fake file system where the
// host's order or failures matter.
#include "build_arguments.hpp"
#include "glob.hpp"
#include "host_directories.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace fyndex::cmdline {
namespace {

using testing::CurrentDirectory;
using testing::FakeDirectories;
using testing::show;
using testing::TempTree;
using Words = std::vector<std::string>;

Words expand(DirectorySource& source, const std::string& word) {
    MatchList matches;
    EXPECT_EQ(glob_word(source, word, matches), 0);
    EXPECT_TRUE(matches.terminated);
    return matches.strings;
}

class CmdlineGlobTree : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file :
             {"B.TXT", "A.TXT", "C.DOC", "a.c", "Readme", ".hidden", "x*y", "bee", "[]x",
              "src/main.c", "src/Util.C", "src/notes.txt", "src/.dot.c", "docs/readme.txt",
              "alpha/readme.txt", "alpha/other.txt", "Beta/readme.txt", "gamma/x.txt",
              "sub/.profile"})
            tree_.write(file, "x\n");
        tree_.make_directory("empty");
    }

    Words expand_here(const std::string& word) {
        CurrentDirectory inside(tree_.root());
        return expand(host_, word);
    }

    TempTree tree_;
    HostDirectories host_;
};

TEST_F(CmdlineGlobTree, Table) {
    const struct {
        const char* word;
        Words expected;
    } cases[] = {
        {"*.txt", {"A.TXT", "B.TXT"}},                     // sorted, names as stored
        {"*.TXT", {"A.TXT", "B.TXT"}},                     // matched case-blind
        {"?.*", {"a.c", "A.TXT", "B.TXT", "C.DOC"}},       // sorted by the lowered form
        {"*", {"[]x", "a.c", "A.TXT", "alpha", "B.TXT", "bee", "Beta", "C.DOC", "docs", "empty",
               "gamma", "Readme", "src", "sub", "x*y"}},   // no dot names
        {".*", {".", "..", ".hidden"}},
        {"sub/.*", {"sub/.", "sub/..", "sub/.profile"}},
        {"sub/*", {"sub/*"}},                              // only dot names there
        {"src/*.c", {"src/main.c", "src/Util.C"}},
        {"SRC/*.C", {"SRC/*.C"}},                          // 'SRC' is literal, and missing here
        {"*/readme.txt", {"alpha/readme.txt", "Beta/readme.txt", "docs/readme.txt"}},
        {"*/*.txt", {"alpha/other.txt", "alpha/readme.txt", "Beta/readme.txt",
                     "docs/readme.txt", "gamma/x.txt", "src/notes.txt"}},
        {"[a-c]*", {"a.c", "A.TXT", "alpha", "B.TXT", "bee", "Beta", "C.DOC"}},
        {"[ab]?t?", {"Beta"}},
        {"[]x", {"[]x"}},                                  // matches nothing, stays as written
        {"*.xyz", {"*.xyz"}},
        {"*.XYZ", {"*.XYZ"}},                              // keeps its case
        {"x\\*y", {"x*y"}},                                // escaped star matches the star
        {"q\\*y", {"q*y"}},                                // no match: escapes removed
        {"c:\\dos\\*.exe", {"c:\\dos*.exe"}},
        {"\\[]x", {"[]x"}},
        {"r\\eadme", {"Readme"}},
        {"?:*.txt", {"?:*.txt"}},                          // no drive letters on the host
        {"[a-z]:*", {"[a-z]:*"}},
        {"empty/*", {"empty/*"}},
        {"nodir/*", {"nodir/*"}},
        {"a.c/*", {"a.c/*"}},                              // a file is no directory
        {"*/nothing", {"*/nothing"}},
    };
    for (const auto& c : cases) {
        const Words got = expand_here(c.word);
        EXPECT_EQ(got, c.expected) << "word '" << c.word << "' gave " << show(got);
    }
}

// A name with ']' as its only special character is kept when it exists, either way unchanged.
TEST_F(CmdlineGlobTree, BracketOnlyWord) {
    tree_.write("a]", "x\n");
    EXPECT_EQ(expand_here("a]"), Words{"a]"});
    EXPECT_EQ(expand_here("b]"), Words{"b]"});
}

// Paths that start at the root, or that go through a directory written as stored.
TEST_F(CmdlineGlobTree, AbsoluteAndMixedCasePaths) {
    const std::string root = tree_.root().string();
    EXPECT_EQ(expand(host_, root + "/*.c"), Words{root + "/a.c"});
    EXPECT_EQ(expand(host_, root + "/Beta/*"), Words{root + "/Beta/readme.txt"});
    EXPECT_EQ(expand(host_, root + "/*/x.*"), Words{root + "/gamma/x.txt"});
    tree_.make_directory("Mixed");
    tree_.write("Mixed/Inner/File.TXT", "x\n");
    EXPECT_EQ(expand_here("Mixed/*/*.txt"), Words{"Mixed/Inner/File.TXT"});
    EXPECT_EQ(expand_here("M*/Inner/File.TXT"), Words{"Mixed/Inner/File.TXT"});
}

// Stored names with wildcard characters are walked into as they are, never read as patterns.
TEST_F(CmdlineGlobTree, DirectoriesNamedWithWildcardCharacters) {
    tree_.write("lib[1]/x.txt", "x\n");
    tree_.write("lib[1]/y.txt", "x\n");
    tree_.write("lib*/x.txt", "x\n");
    EXPECT_EQ(expand_here("lib*/x.txt"), (Words{"lib*/x.txt", "lib[1]/x.txt"}));
    EXPECT_EQ(expand_here("lib?1?/*"), (Words{"lib[1]/x.txt", "lib[1]/y.txt"}));
    EXPECT_EQ(expand_here("lib\\[1]/y.*"), Words{"lib[1]/y.txt"});
}

// Through the builder: unquoted words expand, quoted ones stay; expansions fill many entries.
TEST_F(CmdlineGlobTree, WordsOfATail) {
    for (int i = 0; i < 120; ++i) tree_.write("many/f" + std::to_string(1000 + i), "");
    CurrentDirectory inside(tree_.root());
    const EnvironmentBlock environment({"S=src"});
    ArgVector built = build_arguments(
        "fyndex", CommandTail{TailPiece{"-n abc $S/*.c '*.txt' \"*.txt\" many/*"}}, environment,
        host_);
    Words expected{"fyndex", "-n", "abc", "src/main.c", "src/Util.C", "*.txt", "*.txt"};
    for (int i = 0; i < 120; ++i) expected.push_back("many/f" + std::to_string(1000 + i));
    EXPECT_EQ(built.strings, expected);
}

// The host hands out names in any order; the result is sorted all the same.
TEST(CmdlineGlobFake, SortsWhateverTheListingOrder) {
    FakeDirectories fake;
    fake.add_directory(".", {"zeta.txt", "Alpha.txt", "mid.txt", "alpha.TXT"});
    for (const char* name : {"zeta.txt", "Alpha.txt", "mid.txt", "alpha.TXT"}) fake.add_file(name);
    EXPECT_EQ(expand(fake, "*.txt"), (Words{"Alpha.txt", "alpha.TXT", "mid.txt", "zeta.txt"}));
}

// An unreadable directory and a name that vanished since the listing are skipped silently.
TEST(CmdlineGlobFake, SkipsWhatCannotBeRead) {
    FakeDirectories fake;
    fake.add_directory(".", {"locked", "open", "gone.c", "kept.c"});
    fake.add_unreadable("locked");
    fake.add_directory("open", {"a.c"});
    fake.add_subdirectory("open");
    fake.add_file("open/a.c");
    fake.add_file("kept.c");
    EXPECT_EQ(expand(fake, "*/*.c"), Words{"open/a.c"});
    EXPECT_EQ(expand(fake, "*.c"), Words{"kept.c"});
    EXPECT_EQ(expand(fake, "locked/*"), Words{"locked/*"});
}

// A literal rest of the pattern after a wildcard directory is added only where it exists.
TEST(CmdlineGlobFake, LiteralTailMustExist) {
    FakeDirectories fake;
    fake.add_directory(".", {"d1", "d2", "f"});
    fake.add_subdirectory("d1");
    fake.add_subdirectory("d2");
    fake.add_file("f");
    fake.add_file("d2/readme.txt");
    EXPECT_EQ(expand(fake, "d?/readme.txt"), Words{"d2/readme.txt"});
}

}  // namespace
}  // namespace fyndex::cmdline
