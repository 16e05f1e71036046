// Runs the built fyndex as a process on real files: its own wildcards, response files, quoting.
#include "../process_run_for_test.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <unistd.h>

namespace fyndex::cmdline {
namespace {

using testing::TempTree;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
}

// Output without the CR that text mode puts before every LF.
std::string without_cr(std::string text) {
    std::erase(text, '\r');
    return text;
}

// Runs the program with the arguments in the directory, standard input empty, output into
// files of the tree; waits with a deadline and kills the child if it is passed.
Outcome run(const TempTree& tree, const std::string& directory, std::vector<std::string> argv,
            const std::vector<std::string>& environment = {}) {
    const std::string out_path = tree.path(".out"), err_path = tree.path(".err");
    Outcome outcome;
    outcome.status = fyndex::testing::run_process(
        {std::move(argv), directory, "/dev/null", out_path, err_path, environment});
    outcome.out = without_cr(read_file(out_path));
    outcome.err = without_cr(read_file(err_path));
    return outcome;
}

class CmdlineEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        tree_.write("A.TXT", "one abc\n");
        tree_.write("b.txt", "abc two\n");
        tree_.write("c.doc", "abc\n");
        tree_.write("sub/d.txt", "nothing\n");
        tree_.write("one file.txt", "has abc\n");
    }
    Outcome fyndex(std::vector<std::string> words, const std::vector<std::string>& env = {}) {
        words.insert(words.begin(), FYNDEX_PATH);
        return run(tree_, tree_.root().string(), std::move(words), env);
    }

    TempTree tree_;
};

// The shell passes '*.txt' unexpanded; fyndex expands it itself, sorted case-blind.
TEST_F(CmdlineEndToEnd, QuotedWildcardFromTheShell) {
    const Outcome got = run(tree_, tree_.root().string(),
                            {"/bin/sh", "-c", "\"$0\" -l abc '*.txt'", FYNDEX_PATH});
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.out, "A.TXT\nb.txt\none file.txt\n");
    EXPECT_EQ(got.status, 0);
}

// Variables in a word reach fyndex unreplaced and are replaced by it.
TEST_F(CmdlineEndToEnd, VariablesAndWildcardsInOneWord) {
    const Outcome got = fyndex({"-l", "abc", "$TREE/*.TXT"}, {"TREE=" + tree_.root().string()});
    const std::string root = tree_.root().string();
    EXPECT_EQ(got.out, root + "/A.TXT\n" + root + "/b.txt\n" + root + "/one file.txt\n");
    EXPECT_EQ(got.status, 0);
}

// A response file gives the options, the pattern and a name with a blank; .tmp is deleted.
TEST_F(CmdlineEndToEnd, ResponseFile) {
    tree_.write("list.tmp", "-l\r\nabc\r\none file.txt\r\nb.txt\r\n");
    const Outcome got = fyndex({"@list.tmp", "c.doc"});
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.out, "one file.txt\nb.txt\nc.doc\n");
    EXPECT_EQ(got.status, 0);
    EXPECT_FALSE(tree_.exists("list.tmp"));
}

TEST_F(CmdlineEndToEnd, MissingResponseFile) {
    const Outcome got = fyndex({"abc", "@missing"});
    EXPECT_EQ(got.err, "stdargv: Cannot open re-direct file - No such file or directory (missing)\n");
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.status, 1);
}

// An empty argument survives as one empty word, for -f to refuse.
TEST_F(CmdlineEndToEnd, EmptyPatternFileName) {
    const Outcome got = fyndex({"-f", "", "b.txt"});
    EXPECT_EQ(got.err, "fyndex: no pattern file given\n");
    EXPECT_EQ(got.status, 2);
}

// A pattern with blanks and quotes reaches the driver as one word.
TEST_F(CmdlineEndToEnd, PatternWithBlanksAndQuotes) {
    tree_.write("q.txt", "say \"hi\" it's\nit's\nhas abc\n");
    Outcome got = fyndex({"-h", "it's", "q.txt"});
    EXPECT_EQ(got.out, "say \"hi\" it's\nit's\n");
    got = fyndex({"say \"hi\" it's", "q.txt"});
    EXPECT_EQ(got.out, "say \"hi\" it's\n");
    EXPECT_EQ(got.status, 0);
    got = fyndex({"has abc", "one file.txt", "q.txt"});
    EXPECT_EQ(got.out, "one file.txt:has abc\nq.txt:has abc\n");
}

// A word that matches no file stays as written and is reported by the driver as unopenable.
TEST_F(CmdlineEndToEnd, UnmatchedWildcardStays) {
    const Outcome got = fyndex({"abc", "*.xyz"});
    EXPECT_EQ(got.err, "fyndex: can't open *.xyz\n");
    EXPECT_EQ(got.status, 2);
}

// The shell's own wildcard hands over names that fyndex takes as they stand: each file is
// searched once, also where a name holds wildcard characters of its own.
TEST_F(CmdlineEndToEnd, NamesFromTheShellsWildcardAreNotExpandedAgain) {
    for (const char* name : {"shell/br[1].txt", "shell/br1.txt", "shell/star*.txt", "shell/starX.txt"})
        tree_.write(name, std::string("x in ") + name + "\n");
    const Outcome got = run(tree_, tree_.path("shell"), {"/bin/sh", "-c", "\"$0\" -l x *", FYNDEX_PATH});
    std::vector<std::string> names;
    std::istringstream lines(got.out);
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"br1.txt", "br[1].txt", "star*.txt", "starX.txt"}));
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.status, 0);
}

// A quote alone is a pattern like any other: the file after it is still searched.
TEST_F(CmdlineEndToEnd, UnbalancedQuoteIsAPattern) {
    tree_.write("notes.md", "say \"hi\"\nit's\nnone\n");
    Outcome got = fyndex({"\"", "notes.md"});
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.out, "say \"hi\"\n");
    EXPECT_EQ(got.status, 0);
    got = fyndex({"-c", "'", "notes.md", "b.txt"});
    EXPECT_EQ(got.out, "1\n");
    EXPECT_EQ(got.status, 0);
}

// An '@' word with a blank names its response file.
TEST_F(CmdlineEndToEnd, ResponseFileNameWithABlank) {
    tree_.write("lists/my list", "b.txt\nc.doc\n");
    const Outcome got = fyndex({"-c", "abc", "@lists/my list"});
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.out, "2\n");
    EXPECT_EQ(got.status, 0);
}

}  // namespace
}  // namespace fyndex::cmdline
