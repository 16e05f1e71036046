// Runs the built fyndex as a process on files in a temporary directory: options, line forms,
// missing files, counts, exit statuses and the exact texts on standard error.
#include "process_run_for_test.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the whole file as raw bytes, so CR and other bytes are compared exactly.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FyndexE2e : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name holds the process id, so separate test processes do not share files.
        // Anything already at that path is removed before the tree is built.
        dir_ = fs::temp_directory_path() / ("fyndex-e2e-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub");
        put("one.txt", "abc 1\nnothing\nabc 2\n");
        put("two.txt", "xyz\nabc 3\n");
        put("none.txt", "nothing here\n");
        // Under -n the printed number is the offset just past the line, with CRLF counted as one
        // byte. Here "abc\r\n" gives 4 and "abcd\r\n" gives 9. The 0x1A byte ends the text, so
        // "abc after" is never found.
        put("crlf.txt", "abc\r\nabcd\r\n\x1A" "abc after\r\n");
        put("list.txt", "xyz\r\nnothing\r\n");
        put("empty.txt", "");
    }
    void TearDown() override { fs::remove_all(dir_); }
    void put(const std::string& name, const std::string& bytes) { std::ofstream(dir_ / name, std::ios::binary) << bytes; }

    // Not const, so a test can point later runs at another binary.
    const char* program = FYNDEX_PATH;

    // Runs fyndex (or `program`) in the directory; standard input from `input` (empty when none), output to
    // `out_path` (a file of the directory unless given).
    Outcome run(std::vector<std::string> args, const std::string& input = "", std::string out_path = "") {
        // The input file is written on every run, even when empty, so standard input is always a
        // file in the directory.
        put(".in", input);
        if (out_path.empty()) out_path = (dir_ / ".out").string();
        const std::string err_path = (dir_ / ".err").string();
        args.insert(args.begin(), program);
        Outcome outcome;
        outcome.status = fyndex::testing::run_process(
            {std::move(args), dir_.string(), (dir_ / ".in").string(), out_path, err_path, {}});
        // Output is read back only from the default file. For an outside path such as /dev/full,
        // `out` stays empty.
        outcome.out = out_path == (dir_ / ".out").string() ? slurp(out_path) : "";
        outcome.err = slurp(err_path);
        return outcome;
    }

    fs::path dir_;
};

// Standard error also uses CRLF line ends, so the usage text is compared with "\r\n".
const std::string USAGE = "Usage: fyndex [-chlnsx1] [-e pattern] [-f file] pattern files\r\n";

TEST_F(FyndexE2e, OptionsLineFormsAndStatuses) {
    struct Case {
        std::vector<std::string> args;
        std::string input, out, err;
        int status;
    };
    // Offsets are byte positions just past the line: in one.txt, "abc 1\n" gives 6 and "nothing\n"
    // plus "abc 2\n" give 20. Options after a file name are operands ("-n" fails to open), and "-"
    // is a file name, not standard input. In "-c -e abc\n1", the line "abc 1" matches both
    // patterns and counts twice, so the total is 3. "-sc" on a match prints nothing because -s
    // ends the run before the count.
    const std::vector<Case> cases = {
        {{}, "", "", "fyndex: no pattern specified\r\n", 2},
        {{"-z", "x", "one.txt"}, "", "", USAGE, 2},
        {{"-e"}, "", "", USAGE, 2},
        {{"-:", "x", "one.txt"}, "", "", USAGE, 2},
        {{"abc", "one.txt"}, "", "abc 1\r\nabc 2\r\n", "", 0},
        {{"abc", "one.txt", "two.txt"}, "", "one.txt:abc 1\r\none.txt:abc 2\r\ntwo.txt:abc 3\r\n", "", 0},
        {{"-n", "abc", "one.txt", "two.txt"}, "", "one.txt:6: abc 1\r\none.txt:20: abc 2\r\ntwo.txt:10: abc 3\r\n", "", 0},
        {{"-hn", "abc", "one.txt", "two.txt"}, "", "6: abc 1\r\n20: abc 2\r\n10: abc 3\r\n", "", 0},
        {{"-l", "abc", "one.txt"}, "", "one.txt\r\n", "", 0},
        {{"-l", "abc", "none.txt", "two.txt", "one.txt"}, "", "two.txt\r\none.txt\r\n", "", 0},
        {{"-1", "abc", "one.txt", "two.txt"}, "", "one.txt:abc 1\r\ntwo.txt:abc 3\r\n", "", 0},
        {{"abc", "none.txt"}, "", "", "", 1},
        {{"abc", "missing.txt", "one.txt"}, "", "one.txt:abc 1\r\none.txt:abc 2\r\n", "fyndex: can't open missing.txt\r\n", 2},
        {{"-s", "abc", "missing.txt", "one.txt", "gone.txt"}, "", "", "fyndex: can't open missing.txt\r\n", 0},
        {{"-s", "abc", "none.txt", "missing.txt"}, "", "", "fyndex: can't open missing.txt\r\n", 2},
        {{"-s", "abc", "none.txt"}, "", "", "", 1},
        {{"-c", "abc", "one.txt", "two.txt"}, "", "3\r\n", "", 0},
        {{"-c", "-e", "abc\n1", "one.txt"}, "", "3\r\n", "", 0},  // two patterns in one line add 2
        {{"-lc", "abc", "one.txt", "two.txt"}, "", "2\r\n", "", 0},
        {{"-sc", "abc", "none.txt"}, "", "0\r\n", "", 1},
        {{"-sc", "abc", "one.txt"}, "", "", "", 0},
        {{"-c", "abc", "missing.txt"}, "", "0\r\n", "fyndex: can't open missing.txt\r\n", 2},
        {{"abc"}, "x\nabc\n", "abc\r\n", "", 0},
        {{"-n", "abc"}, "x\nabc\n", "6: abc\r\n", "", 0},
        {{"-l", "abc"}, "abc\n", "", "", 0},
        {{"-l", "abc"}, "x\n", "", "", 1},
        {{"--", "-x", "one.txt"}, "", "", "", 1},
        {{"--", "-x"}, "a -x b\n", "a -x b\r\n", "", 0},
        {{"abc", "-"}, "abc\n", "", "fyndex: can't open -\r\n", 2},
        {{"abc", "one.txt", "-n"}, "", "one.txt:abc 1\r\none.txt:abc 2\r\n", "fyndex: can't open -n\r\n", 2},
        {{"-e", "abc", "-e", "xyz", "one.txt", "two.txt"}, "", "two.txt:xyz\r\n", "", 0},
        {{"-e", "abc", "-f", "list.txt", "one.txt"}, "", "nothing\r\n", "", 0},
        {{"-cefoo", "one.txt"}, "", "0\r\n", "", 1},
        {{"-efoo"}, "foo bar\n", "foo bar\r\n", "", 0},
        {{"-x", "abc", "crlf.txt"}, "", "abc\r\n", "", 0},
        {{"-n", "abc", "crlf.txt"}, "", "4: abc\r\n9: abcd\r\n", "", 0},
        {{"-f", "missing"}, "", "", "fyndex: can't open pattern file missing\r\n", 2},
        {{"-f", "empty.txt", "one.txt"}, "", "", "fyndex: pattern file is empty\r\n", 2},
        {{"-f", "sub", "one.txt"}, "", "", "fyndex: can't open pattern file sub\r\n", 2},
        {{"-f", "missing", "-z"}, "", "", "fyndex: can't open pattern file missing\r\n", 2},
        {{"abc", "sub", "one.txt"}, "", "one.txt:abc 1\r\none.txt:abc 2\r\n", "fyndex: can't open sub\r\n", 2},
        {{"-e", "\nnothing", "one.txt"}, "", "abc 1\r\nnothing\r\nnothing\r\nabc 2\r\n", "", 0},  // empty pattern
        {{"-c", "-e", "", "one.txt"}, "", "0\r\n", "", 1},  // the empty list holds no pattern
    };
    // `shown` lists the arguments in each failure message, so a failing row can be found in the
    // table.
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += " '" + a + "'";
        Outcome o = run(c.args, c.input);
        EXPECT_EQ(o.out, c.out) << shown;
        EXPECT_EQ(o.err, c.err) << shown;
        EXPECT_EQ(o.status, c.status) << shown;
    }
}

// Reading a process's own memory at offset 0 fails: a read error ends the run at once.
TEST_F(FyndexE2e, ReadErrorEndsTheRun) {
    // Checks in this process that reading /proc/self/mem fails before expecting the same in
    // fyndex. Otherwise the test is skipped.
    const int probe = ::open("/proc/self/mem", O_RDONLY);
    char byte;
    const bool fails = probe >= 0 && ::read(probe, &byte, 1) < 0;
    if (probe >= 0) ::close(probe);
    if (!fails) GTEST_SKIP() << "/proc/self/mem does not give a read error here";
    Outcome o = run({"abc", "one.txt", "/proc/self/mem", "two.txt"});
    // The lines of one.txt come out, two.txt is never searched, and a single read-error message
    // follows.
    EXPECT_EQ(o.out, "one.txt:abc 1\r\none.txt:abc 2\r\n");
    EXPECT_EQ(o.err, "fyndex: error reading from input file\r\n");
    EXPECT_EQ(o.status, 2);
}

TEST_F(FyndexE2e, EmptyPatternFileArgument) {
    // An empty file name after -f has its own message, separate from a file that cannot be opened.
    Outcome o = run({"-f", "", "one.txt"});
    EXPECT_EQ(o.err, "fyndex: no pattern file given\r\n");
    EXPECT_EQ(o.status, 2);
}

TEST_F(FyndexE2e, WriteErrorIsNotSuccess) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Writes to /dev/full fail. The failure appears at the final flush, and it turns a run with
    // matches into status 2.
    Outcome o = run({"abc", "one.txt"}, "", "/dev/full");
    EXPECT_EQ(o.err, "fyndex: error writing to standard output\r\n");
    EXPECT_EQ(o.status, 2);
}

// Lines found in a load reach a pipe before the next load is read: a filter on a stream that
// is still open shows its matches without waiting for the end.
TEST_F(FyndexE2e, PipeSeesMatchesOfEachLoad) {
    int to_child[2], from_child[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(from_child), 0);
    const pid_t child = ::fork();
    // The child wires the pipes to its standard input and output and closes the ends it does not
    // use. It exits with 127 if exec fails.
    if (child == 0) {
        ::dup2(to_child[0], 0);
        ::dup2(from_child[1], 1);
        ::close(to_child[1]);
        ::close(from_child[0]);
        ::execl(FYNDEX_PATH, FYNDEX_PATH, "abc", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    std::string load = "abc here\n";
    while (load.size() < 8192) load += "filler line\n";
    // Exactly 8192 bytes, with the match on the first line. The write end stays open, so fyndex
    // gets no end of file while the test waits for output.
    load.resize(8192);
    ASSERT_EQ(::write(to_child[1], load.data(), load.size()), static_cast<ssize_t>(load.size()));
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    ::fcntl(from_child[0], F_SETFL, O_NONBLOCK);
    while (got.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        char chunk[256];
        ssize_t n = ::read(from_child[0], chunk, sizeof chunk);
        if (n > 0) got.append(chunk, static_cast<std::size_t>(n));
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(got, "abc here\r\n");
    ::close(to_child[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(from_child[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(FyndexE2e, LargeFileWithManyPatterns) {
    std::string text;
    for (int i = 0; i < 30000; ++i) text += "line " + std::to_string(i) + (i % 1000 == 7 ? " marker\n" : " filler text\n");
    put("big.txt", text);
    Outcome o = run({"-c", "marker", "big.txt"});
    EXPECT_EQ(o.out, "30\r\n");
    o = run({"-n", "-e", "line 29007 marker", "big.txt"});
    EXPECT_EQ(o.out, std::to_string(text.find("line 29007 marker") + 18) + ": line 29007 marker\r\n");
}

// Many patterns over a file of many loads: the lines, in their exact order, are those of the
// same program searching one alignment at a time.
TEST_F(FyndexE2e, ManyPatternsPrintInTheOrderOfTheStepByStepSearch) {
    // The fixed seed makes every run use the same patterns and text. Bytes 0x80 and 0xFE add
    // characters above 0x7F to both.
    std::mt19937 rng(99);
    const std::string letters = "etaoinshrdlu\x80\xfe";
    std::string patterns, text;
    for (int i = 0; i < 100; ++i) {
        std::string word(3 + rng() % 8, 'e');
        for (char& c : word) c = letters[rng() % letters.size()];
        patterns += word + "\n";
    }
    for (int line = 0; line < 20000; ++line) {
        for (std::size_t k = 0, n = rng() % 90; k < n; ++k) text += rng() % 7 == 0 ? ' ' : letters[rng() % letters.size()];
        text += '\n';
    }
    put("words.pat", patterns);
    put("text.txt", text);
    const Outcome fast = run({"-n", "-f", "words.pat", "text.txt"});
    // The same files go through FYNDEX_REFERENCE_PATH. Comparing whole outputs checks the order of
    // lines as well as the lines themselves.
    program = FYNDEX_REFERENCE_PATH;
    const Outcome reference = run({"-n", "-f", "words.pat", "text.txt"});
    EXPECT_EQ(fast.status, 0);
    EXPECT_EQ(reference.status, 0);
    // More than 100000 bytes of output makes sure the comparison covers many loads' matches.
    EXPECT_GT(fast.out.size(), 100000u);
    EXPECT_TRUE(fast.out == reference.out) << "fyndex and the step-by-step search print different lines or orders";
}

// Under -x a piece of a line longer than the buffer is no whole line; a last line without a
// newline after it is.
TEST_F(FyndexE2e, WholeLineIsNeverAPieceOfALongLine) {
    // 16380 + 3 + 1 = 16384 bytes.
    const std::string long_line = std::string(16380, 'y') + "PAT\n";  // 16,384 bytes
    Outcome got = run({"-nx", "yPAT"}, long_line);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.status, 1);
    got = run({"-nx", "yPAT"}, long_line + "yPAT");
    // A last "yPAT" with no newline after it is a whole line. Its offset is 16384 + 4 = 16388.
    EXPECT_EQ(got.out, "16388: yPAT\r\n");
    EXPECT_EQ(got.status, 0);
}

}  // namespace
