// Tests of '@' response files on real files.
#include "build_arguments.hpp"
#include "builder_error.hpp"
#include "response_file.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fyndex::cmdline {
namespace {

using testing::FakeDirectories;
using testing::show;
using testing::TempTree;
using Words = std::vector<std::string>;

// The arguments that '@path' adds.
Words read_file(const std::string& path) {
    // The fake directory source and the environment only fill the BuildContext; read_response_file
    // opens the path on the host itself, so the test sees just the arguments it adds.
    const EnvironmentBlock environment({"HOME=h"});
    FakeDirectories dirs;
    ArgVector arguments;
    BuildContext context{environment, dirs, arguments};
    // The '@' is put in front because read_response_file drops the word's first character to get
    // the file name.
    read_response_file(context, "@" + path);
    return arguments.strings;
}

// The message a failing '@path' ends with.
std::string failure_of(const std::string& path) {
    // builder_error throws BuilderFailure, so a failing read ends here with its formatted message;
    // a read that succeeds falls through to the marker text.
    try {
        read_file(path);
    } catch (const BuilderFailure& failure) {
        return failure.message;
    }
    return "(no failure)";
}

TEST(CmdlineResponseFile, LinesBecomeArguments) {
    // LINE_BUFFER_STEP is 160 and each read_line call takes at most 159 characters, so a
    // 1000-character line needs several reads and buffer growth.
    const std::string long_line(1000, 'x');
    // 159 characters fill the first read exactly, so the newline (or a backslash and newline) only
    // arrives in the second read. For "y"*159 + "\\\nz\n", the second read gives "\\\n", the
    // backslash becomes an LF, and the third read adds "z", giving "y"*159 + "\nz".
    const std::string line_159(159, 'y');
    const struct {
        const char* what;
        std::string bytes;
        Words expected;
    } cases[] = {
        {"empty file", "", {}},
        {"empty line in between", "one\n\ntwo\n", {"one", "", "two"}},
        {"last line without newline", "one\ntwo", {"one", "two"}},
        {"CR LF line ends", "one\r\ntwo\r\n", {"one", "two"}},
        {"lone CR stays", "a\rb\n", {"a\rb"}},
        {"continuation", "a\\\nb\nc\n", {"a\nb", "c"}},
        {"continuation with CR LF", "a\\\r\nb\r\n", {"a\nb"}},
        {"two continuations", "a\\\nb\\\nc\n", {"a\nb\nc"}},
        {"continued into an empty line", "a\\\n\nb\n", {"a\n", "b"}},
        {"continued at end of file", "a\\\n", {"a\n"}},
        {"backslash at end of file", "a\\", {"a\\"}},
        {"backslash inside a line", "a\\b\n", {"a\\b"}},
        {"Ctrl-Z ends the file", "one\ntwo\x1Athree\nfour\n", {"one", "two"}},
        {"Ctrl-Z at a line start", "one\n\x1Atwo\n", {"one"}},
        {"taken as they stand", "\"q\" $HOME *.c @x 'y'\n", {"\"q\" $HOME *.c @x 'y'"}},
        {"blanks kept", "  a b  \n", {"  a b  "}},
        {"line longer than the buffer", long_line + "\nz\n", {long_line, "z"}},
        {"exactly 159 characters", line_159 + "\nz\n", {line_159, "z"}},
        {"backslash at position 159", line_159 + "\\\nz\n", {line_159 + "\nz"}},
        {"long continued line", long_line + "\\\n" + long_line + "\n", {long_line + "\n" + long_line}},
    };
    // Each case gets a fresh tree, so one case's file never shows up in another.
    for (const auto& c : cases) {
        TempTree tree;
        tree.write("list", c.bytes);
        const Words got = read_file(tree.path("list"));
        EXPECT_EQ(got, c.expected) << c.what << ": got " << show(got);
    }
}

// Only the part after the last dot counts, lowered: "list.tmp.txt" ends in ".txt", and "listtmp"
// has no dot at all.
TEST(CmdlineResponseFile, TmpFilesAreDeletedAfterReading) {
    const struct {
        const char* name;
        bool deleted;
    } cases[] = {
        {"LIST.TMP", true}, {"list.tmp", true}, {"a.b.Tmp", true},
        {"list.txt", false}, {"list.tmp.txt", false}, {"listtmp", false}, {"list.tmpx", false},
    };
    for (const auto& c : cases) {
        TempTree tree;
        tree.write(c.name, "one\n");
        EXPECT_EQ(read_file(tree.path(c.name)), Words{"one"}) << c.name;
        EXPECT_EQ(!tree.exists(c.name), c.deleted) << c.name;
    }
}

// In a directory that other users may write to, "@x.tmp" may be a name one of them made for a
// shell's wildcard to hand on: the file is read, but not deleted.
TEST(CmdlineResponseFile, TmpFilesInADirectoryOpenToOthersAreKept) {
    // 01777 lets anyone create entries and 0775 lets the group do so, so in both cases users
    // besides the owner can, and the file must survive.
    for (mode_t mode : {01777, 0775}) {
        TempTree tree;
        tree.write("list.tmp", "one\n");
        ::chmod(tree.path("").c_str(), mode);
        EXPECT_EQ(read_file(tree.path("list.tmp")), Words{"one"});
        EXPECT_TRUE(tree.exists("list.tmp")) << std::oct << mode;
    }
}

TEST(CmdlineResponseFile, MissingFileIsABuilderError) {
    TempTree tree;
    EXPECT_EQ(failure_of(tree.path("missing")),
              "stdargv: Cannot open re-direct file - No such file or directory (" +
                  tree.path("missing") + ")\n");
}

// A directory opens on the host but cannot be read: the read-error message, and no deletion.
TEST(CmdlineResponseFile, ReadErrorIsABuilderError) {
    TempTree tree;
    // A directory opens read-only but fails on reading; builder_error throws before the deletion
    // step, so "dir.tmp" stays despite its name.
    tree.make_directory("dir.tmp");
    EXPECT_EQ(failure_of(tree.path("dir.tmp")),
              "stdargv: Is a directory (" + tree.path("dir.tmp") + ")\n");
    EXPECT_TRUE(tree.exists("dir.tmp"));
}

// In a command tail: '@' words after variable substitution, between other words.
TEST(CmdlineResponseFile, ReadFromTheTail) {
    TempTree tree;
    tree.write("args", "-e\nx y\n");
    // DIR is substituted in the bare '@' word, so that word reads the file, while the
    // single-quoted copy keeps its '$' and stays a plain word.
    const EnvironmentBlock environment({"DIR=" + tree.root().string()});
    FakeDirectories dirs;
    ArgVector built =
        build_arguments("fyndex", CommandTail{TailPiece{"-c @$DIR/args f '@$DIR/args'"}},
                        environment, dirs);
    // "x y" is one argument because response-file lines are never split again.
    EXPECT_EQ(built.strings, (Words{"fyndex", "-c", "-e", "x y", "f", "@$DIR/args"}));
}

}  // namespace
}  // namespace fyndex::cmdline
