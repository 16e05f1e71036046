// Tests of the stream search: loads, kept tails, long lines, line forms, counts and stops.
#include "stream_search.hpp"

#include "fatal.hpp"
#include "input_file.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <unistd.h>

namespace fyndex {
namespace {

using testing::run_stream;

RunSettings with(const std::string& letters) {
    RunSettings s;
    for (char c : letters) {
        switch (c) {
        case 'c': s.opt_count = true; break;
        case 'l': s.opt_list = true; break;
        case 'n': s.opt_offset = true; break;
        case 's': s.opt_silent = true; break;
        case 'x': s.opt_whole_line = true; break;
        case 'h': s.opt_no_name = true; break;
        case '1': s.opt_first = true; break;
        }
    }
    return s;
}

TEST(FyndexStream, SmallInputs) {
    struct Case {
        std::string patterns, input, options;
        std::string out;
        int status;
    };
    const std::vector<Case> cases = {
        {"abc", "", "", "", 1},
        {"abc", "abc", "", "abc\r\n", 0},
        {"abc", "abc", "n", "3: abc\r\n", 0},
        {"abc", "x\nabc\n", "n", "6: abc\r\n", 0},
        {"abc", "abc\nx\n", "n", "4: abc\r\n", 0},
        {"a\nbbb", "a\nab", "", "a\r\nab\r\n", 0},  // the last line is searched whatever others do
        {"a", "a1\na2\n", "1", "a1\r\n", 0},
        {"a\nb", "ab\nb\n", "c", "", 0},
        {"a", "a\n", "s", "", 0},
        {"a", "a1\na2\n", "l", "", 0},  // standard input has no name to list
        {"zz", "a\n", "c", "", 1},
        {"abc", "abc\nabcd\n", "xn", "4: abc\r\n", 0},
        {"abc", "abcd\n", "x", "", 1},
    };
    for (const Case& c : cases) {
        auto r = run_stream(c.patterns, c.input, with(c.options));
        EXPECT_EQ(r.out, c.out) << c.patterns << " / " << c.input << " -" << c.options;
        EXPECT_EQ(r.status, c.status) << c.patterns << " / " << c.input << " -" << c.options;
    }
    EXPECT_EQ(run_stream("a\nb", "ab\nb\n", with("c")).match_count, 3);
}

TEST(FyndexStream, LineFormsWithAName) {
    struct Case {
        std::string options, out;
    };
    const std::vector<Case> cases = {
        {"", "one.txt:abc\r\n"},
        {"n", "one.txt:4: abc\r\n"},
        {"h", "abc\r\n"},
        {"hn", "4: abc\r\n"},
        {"l", "one.txt\r\n"},
    };
    for (const Case& c : cases) {
        PatternSet set;
        add_patterns(set, "abc");
        SearchBuffer buffer(longest_pattern(set));
        testing::CapturedOutput output;
        RunState run;
        run.settings = with(c.options);
        run.out = &output.writer();
        run.prefix_name = "one.txt";
        testing::StringSource source("abc\nnothing\n");
        EXPECT_EQ(search_stream(set, source, buffer, run), 0);
        EXPECT_EQ(output.text(), c.out) << "-" << c.options;
    }
}

TEST(FyndexStream, LineAcrossLoadBoundaryIsPrintedWhole) {
    const std::string before(8150, 'x');
    std::string input;
    for (std::size_t i = 0; i + 1 < before.size(); i += 50) input += before.substr(0, 49) + "\n";
    const std::string line = std::string(40, 'y') + "needle" + std::string(53, 'z') + "\n";  // 100 bytes
    input += line + "tail\n";
    const std::string end_offset = std::to_string(input.size() - 5);
    for (std::size_t chunk : {1u, 7u, 4096u, 1u << 20}) {
        auto r = run_stream("needle", input, with("n"), chunk);
        EXPECT_EQ(r.out, end_offset + ": " + line.substr(0, 99) + "\r\n") << "chunk " << chunk;
    }
}

TEST(FyndexStream, LongLineWithoutNewlineComesInPieces) {
    std::string input(20000, '.');
    input.replace(10, 6, "needle");
    input.replace(19990, 6, "needle");
    auto r = run_stream("needle", input, with("n"));
    // Each piece ends with an added line end; the first ends at the first load's end, the
    // second at the line's end.
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out.size();
    std::size_t split = r.out.find("\r\n") + 2;
    std::string first = r.out.substr(0, split), second = r.out.substr(split);
    EXPECT_EQ(first, "8192: " + input.substr(0, 8192) + "\r\n");
    ASSERT_EQ(second.substr(0, 7), "20000: ");
    std::string piece = second.substr(7, second.size() - 9);
    EXPECT_EQ(piece, input.substr(input.size() - piece.size()));
    EXPECT_NE(piece.find("needle"), std::string::npos);
    EXPECT_EQ(r.status, 0);
}

// Under -x a piece of a line longer than the buffer is no whole line, even where it holds
// just the pattern; the input's last line without a newline still is.
TEST(FyndexStream, WholeLineIsNeverAPieceOfALongLine) {
    const std::string long_line = std::string(16380, 'y') + "PAT";  // 16,383 bytes
    struct Case {
        std::string input, options, out;
        int status;
    };
    const std::vector<Case> cases = {
        {long_line + "\n", "nx", "", 1},
        {long_line, "nx", "", 1},                              // the long line is the last one
        {long_line + "\nyPAT", "nx", "16388: yPAT\r\n", 0},     // a whole last line after it
        {long_line + "\nyPAT\n", "nx", "16389: yPAT\r\n", 0},
        {"abc\nyPAT", "nx", "8: yPAT\r\n", 0},
        {"yPAT", "nx", "4: yPAT\r\n", 0},
        {long_line + "\n", "n", "16384: yPAT\r\n", 0},         // without -x the piece is printed
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : {1u, 4096u, 1u << 20}) {
            auto r = run_stream("yPAT", c.input, with(c.options), chunk);
            EXPECT_EQ(r.out, c.out) << c.input.size() << " bytes -" << c.options << ", chunk " << chunk;
            EXPECT_EQ(r.status, c.status) << c.input.size() << " bytes -" << c.options << ", chunk " << chunk;
        }
    }
}

// A long line that ends in the pattern, of every length around the first load boundaries, so
// that some load begins with just the pattern's piece of it: under -x only the short line
// after it, which is the pattern, matches.
TEST(FyndexStream, WholeLineSweepOverLoadBoundaries) {
    for (const std::string& pattern : std::vector<std::string>{"PAT", "yPAT", std::string(60, 'y') + "PAT"}) {
        for (std::size_t n = 8150; n < 8200; ++n) {
            for (std::size_t loads : {1u, 2u}) {
                const std::string long_line = std::string(loads * n, 'y') + pattern + "\n";
                const std::string input = long_line + pattern + "\n";
                auto r = run_stream(pattern, input, with("nx"));
                ASSERT_EQ(r.out, std::to_string(input.size()) + ": " + pattern + "\r\n")
                    << pattern << " after a line of " << long_line.size() << " bytes";
            }
        }
    }
}

// A full load whose only newline lies before a pattern's first possible alignment used to
// keep the whole buffer as its tail and end the input early.
TEST(FyndexStream, TailThatWouldFillTheBufferDoesNotEndTheInput) {
    const std::string pattern = "0123456789abcdefghij";
    std::string input = "ab\n" + std::string(9000, 'x') + "\nafter " + pattern + "\n";
    input.replace(8500, pattern.size(), pattern);
    testing::StringSource source(input);
    auto r = run_stream(pattern, input, with("n"));
    EXPECT_NE(r.out.find(std::to_string(input.size()) + ": after " + pattern + "\r\n"), std::string::npos);
    EXPECT_NE(r.out.find(pattern + std::string(20, 'x')), std::string::npos);  // the piece with the long line's match
    EXPECT_EQ(r.status, 0);
}

TEST(FyndexStream, PatternsLongerThanTheBufferAreFound) {
    for (std::size_t m : {5000u, 9000u, 30000u}) {
        std::string pattern(m, 'p');
        pattern[0] = 'A';
        pattern[m - 1] = 'Z';
        std::string input = "first\n" + std::string(3 * m, 'q') + pattern + std::string(1000, 'q') + "\nlast " + pattern + "\n";
        auto r = run_stream(pattern, input, with("c"));
        EXPECT_EQ(r.match_count, 2) << m;
    }
}

// A long pattern widens the buffer; the stage around it grows with the buffer only as far as
// two buffers need, so memory stays near what the pattern itself takes.
TEST(FyndexStream, StageOfALongPatternHoldsFewBuffers) {
    for (std::ptrdiff_t m : {10, 4096, 4097, 20000, 1 << 20}) {
        const SearchBuffer buffer(m);
        EXPECT_EQ(buffer.capacity, m > BUFFER_SIZE / 2 ? 2 * m : BUFFER_SIZE) << m;
        EXPECT_GE(buffer.stage_size, 2 * buffer.capacity) << m;
        EXPECT_LE(buffer.stage_size, std::max<std::ptrdiff_t>(32 * BUFFER_SIZE, 2 * buffer.capacity)) << m;
    }
}

TEST(FyndexStream, CountsAndOffsetsDoNotWrap) {
    std::string input;
    for (int i = 0; i < 40000; ++i) input += "abc\n";
    auto counted = run_stream("abc", input, with("c"));
    EXPECT_EQ(counted.match_count, 40000);
    auto r = run_stream("abc", input, with("n"));
    EXPECT_EQ(r.out.substr(r.out.size() - 13), "160000: abc\r\n");
}

// Reads a real descriptor through text mode, as the program does.
class DosSource : public InputSource {
public:
    explicit DosSource(const std::string& raw) : fd_(::memfd_create("in", 0)), reader_(fd_) {
        dos::write_all(fd_, raw.data(), raw.size());
        ::lseek(fd_, 0, SEEK_SET);
    }
    ~DosSource() override { ::close(fd_); }
    ssize_t read(char* dst, std::size_t cap) override { return reader_.read(dst, cap); }

private:
    int fd_;
    dos::TextReader reader_;
};

std::string run_dos(const std::string& patterns, const std::string& raw, RunSettings settings) {
    PatternSet set;
    add_patterns(set, patterns);
    SearchBuffer buffer(longest_pattern(set));
    testing::CapturedOutput output;
    RunState run;
    run.settings = settings;
    run.out = &output.writer();
    DosSource source(raw);
    search_stream(set, source, buffer, run);
    return output.text();
}

TEST(FyndexStream, TextModeInput) {
    // CR LF lines: offsets count LF only, lines come out with CR LF, -x sees "abc".
    EXPECT_EQ(run_dos("abc", "abc\r\nx\r\nabc\r\n", with("n")), "4: abc\r\n10: abc\r\n");
    EXPECT_EQ(run_dos("abc", "abc\r\nabcd\r\n", with("x")), "abc\r\n");
    // A lone CR stays part of the line.
    EXPECT_EQ(run_dos("b", "a\rb\n", with("")), "a\rb\r\n");
    // Ctrl-Z ends the input: nothing after it is searched.
    EXPECT_EQ(run_dos("abc", "abc 1\r\n\x1A" "abc 2\r\n", with("")), "abc 1\r\n");
}

// A source that fails after delivering some text.
class FailingSource : public InputSource {
public:
    ssize_t read(char* dst, std::size_t cap) override {
        if (done_) return -1;
        done_ = true;
        std::string text = "abc 1\nabc 2\n";
        text.copy(dst, std::min(cap, text.size()));
        return static_cast<ssize_t>(std::min(cap, text.size()));
    }

private:
    bool done_ = false;
};

TEST(FyndexStream, ReadErrorIsFatal) {
    PatternSet set;
    add_patterns(set, "abc");
    SearchBuffer buffer(longest_pattern(set));
    testing::CapturedOutput output;
    RunState run;
    run.out = &output.writer();
    FailingSource source;
    try {
        search_stream(set, source, buffer, run);
        ADD_FAILURE() << "no failure";
    } catch (const Fatal& f) {
        EXPECT_EQ(f.message, "fyndex: error reading from input file\n");
    }
}

// ---- differential test against the step-by-step model ----

// Random pattern sets (bytes 0x80-0xFF, empty, overlapping and periodic patterns) and inputs
// of many loads with random line lengths, some lines holding planted patterns.
testing::Generated generate(std::mt19937& rng, int max_patterns, std::size_t max_line, bool many) {
    const std::string alphabet = many ? "abcde\x80\xff " : "ab\x80\xff c";
    auto pick = [&] { return alphabet[rng() % alphabet.size()]; };
    testing::Generated g;
    int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(max_patterns));
    for (int i = 0; i < n; ++i) {
        std::string p;
        switch (rng() % 8) {
        case 7:  // bytes rare in the text
            for (std::size_t length = 2 + rng() % 16; p.size() < length;) p += "XYZQ9"[rng() % 5];
            p[rng() % p.size()] = pick();
            break;
        case 0:  // periodic
            for (std::size_t k = 1 + rng() % 3, length = k + rng() % 12; p.size() < length;) p += alphabet[(p.size() % k) * 3 % alphabet.size()];
            break;
        case 1:  // overlapping an earlier pattern
            if (!g.patterns.empty() && !g.patterns.back().empty()) {
                const std::string& q = g.patterns.back();
                p = q.substr(rng() % q.size()) + std::string(rng() % 3, pick());
                break;
            }
            [[fallthrough]];
        default:
            p.assign(rng() % 6 == 0 ? 0 : 1 + rng() % (many ? 14 : 5), 'a');
            for (char& c : p) c = pick();
        }
        if (many && p.empty()) p = "e";  // an empty pattern would print every line
        g.patterns.push_back(p);
    }
    std::size_t lines = many ? 800 + rng() % 2000 : rng() % 600;
    for (std::size_t i = 0; i < lines; ++i) {
        std::size_t length = rng() % 10 == 0 ? rng() % max_line : rng() % 40;
        for (std::size_t k = 0; k < length; ++k) g.input += pick();
        if (many && rng() % 20 == 0) g.input += g.patterns[rng() % g.patterns.size()];
        if (i + 1 < lines || rng() % 2 == 0) g.input += '\n';
    }
    return g;
}

class FyndexDifferential : public ::testing::TestWithParam<MatcherPath> {
protected:
    void SetUp() override { set_matcher_path(GetParam()); }
    void TearDown() override { set_matcher_path(MatcherPath::best); }
};

// The printed lines in their exact order, the status, and every entry's resume point at the
// start of every load are those of the search done one alignment at a time.
TEST_P(FyndexDifferential, OutputAndResumePointsAreTheStepByStepSearchs) {
    std::mt19937 rng(2024 + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 100; ++round) {
        const bool many = round % 2 == 1;
        testing::Generated g = generate(rng, many ? 100 : 12, 3000, many);
        const bool whole_line = round % 4 == 2;
        const std::size_t chunk = 1 + rng() % 9000;
        // Reading ahead or not, and stages from two buffers (reused after almost every load,
        // settling all open exits) to many (exits settled only as the kept tail needs them).
        const bool ahead = round % 3 != 0;
        const std::ptrdiff_t stage_buffers = std::array<std::ptrdiff_t, 4>{2, 3, 5, 32}[static_cast<std::size_t>(round) % 4];
        auto r = run_stream(testing::joined(g.patterns), g.input, with(whole_line ? "nx" : "n"), chunk, ahead,
                            stage_buffers);
        const testing::ModelStream model = testing::model_stream(g.patterns, g.input, whole_line);
        const std::vector<std::string> got = testing::split_records(r.out);
        ASSERT_EQ(r.status, model.records.empty() ? 1 : 0) << "round " << round;
        ASSERT_EQ(got, model.records) << "round " << round;
        ASSERT_EQ(r.resumes, model.resumes) << "round " << round;
        // The model itself: the lines of a plain line-by-line search, each as often.
        std::vector<std::string> want = testing::model_records(g, whole_line);
        std::vector<std::string> sorted = model.records;
        std::sort(want.begin(), want.end());
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, want) << "round " << round;
    }
}

// Lines longer than the buffer come out in pieces, and a kept tail that would fill the buffer
// is searched as one more window; there the fast search must still print exactly what the
// search done one alignment at a time prints (pieces, their order, the resume points), with
// exits settled on demand across stages of every size.
TEST(FyndexLongLines, PiecesAndOrderAsTheStepByStepSearch) {
    std::mt19937 rng(4242);
    for (int round = 0; round < 40; ++round) {
        testing::Generated g = generate(rng, round % 2 == 1 ? 100 : 8, 3000, round % 2 == 1);
        // Long lines at random places: some longer than the buffer, some just short of it.
        std::string input;
        std::size_t from = 0;
        for (int k = 0; k < 4; ++k) {
            const std::size_t at = g.input.find('\n', from + rng() % (g.input.size() / 4 + 1));
            if (at == std::string::npos) break;
            input += g.input.substr(from, at - from);
            std::string line(4000 + rng() % 16000, 'a');
            for (char& c : line) c = "ab c\x80"[rng() % 5];
            for (int p = 0; p < 3 && !g.patterns.empty(); ++p)
                line.replace(rng() % (line.size() - 20), 0, g.patterns[rng() % g.patterns.size()]);
            input += line;
            from = at;
        }
        input += g.input.substr(from);
        const std::string list = testing::joined(g.patterns);
        const std::size_t chunk = 1 + rng() % 9000;
        const bool ahead = round % 3 != 0;
        const std::ptrdiff_t stage_buffers = std::array<std::ptrdiff_t, 3>{2, 3, 32}[static_cast<std::size_t>(round) % 3];
        set_matcher_path(MatcherPath::step_by_step);
        auto want = run_stream(list, input, with("n"), chunk, ahead, stage_buffers);
        set_matcher_path(MatcherPath::best);
        auto got = run_stream(list, input, with("n"), chunk, ahead, stage_buffers);
        ASSERT_EQ(got.out, want.out) << "round " << round;
        ASSERT_EQ(got.status, want.status) << "round " << round;
        ASSERT_EQ(got.resumes, want.resumes) << "round " << round;
    }
}

// Writes `raw` to `path`, opens it as fyndex opens a file and searches it for the pattern list
// (without resume points, the search may take the ways that keep none).
testing::StreamResult search_file(const std::string& path, const std::string& raw, const std::string& pattern_list,
                                  RunSettings settings, std::ptrdiff_t stage_buffers = 32, bool trace_resumes = true) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << raw;
    std::unique_ptr<TextInput> input;
    if (!TextInput::open(path, input)) {
        ADD_FAILURE() << "can't open " << path;
        return {};
    }
    return testing::run_stream_from(pattern_list, *input, settings, stage_buffers, trace_resumes);
}

// The same under -n, for a set of patterns.
testing::StreamResult search_file(const std::string& path, const std::string& raw,
                                  const std::vector<std::string>& patterns, std::ptrdiff_t stage_buffers = 32) {
    return search_file(path, raw, testing::joined(patterns), with("n"), stage_buffers);
}

// What the search done one alignment at a time gives for the file `raw`: its text as text mode
// delivers it, read from memory.
testing::StreamResult step_by_step_on_file(const std::string& pattern_list, const std::string& raw,
                                           RunSettings settings) {
    set_matcher_path(MatcherPath::step_by_step);
    auto want = run_stream(pattern_list, dos::from_dos_text(raw), settings, 1 << 20, true);
    set_matcher_path(MatcherPath::best);
    return want;
}

// Files of many loads, read ahead through text mode with CR LF line ends from some point on
// and sometimes a Ctrl-Z: the order, the status and the resume points stay those of the
// search done one alignment at a time on the text as it arrives.
TEST(FyndexFile, SameOrderAsTheStepByStepSearchThroughTextMode) {
    std::mt19937 rng(77);
    const std::string path = ::testing::TempDir() + "fyndex_file_input_" + std::to_string(::getpid());
    for (int round = 0; round < 24; ++round) {
        testing::Generated g = generate(rng, round % 2 == 1 ? 100 : 12, 3000, round % 2 == 1);
        // The file: the input's lines, with CR LF line ends from some point on (or none), and
        // sometimes a Ctrl-Z with bytes after it that text mode never delivers.
        std::string raw;
        const std::size_t crlf_from = round % 3 == 0 ? g.input.size() : rng() % (g.input.size() + 1);
        for (std::size_t i = 0; i < g.input.size(); ++i) {
            if (g.input[i] == '\n' && i >= crlf_from) raw += '\r';
            raw += g.input[i];
        }
        if (round % 4 == 1) raw += "\x1a never searched\n";
        const testing::StreamResult got = search_file(path, raw, g.patterns, round % 5 == 0 ? 2 : 32);
        const testing::ModelStream model = testing::model_stream(g.patterns, g.input, false);
        ASSERT_EQ(testing::split_records(got.out), model.records) << "round " << round;
        ASSERT_EQ(got.status, model.records.empty() ? 1 : 0) << "round " << round;
        ASSERT_EQ(got.resumes, model.resumes) << "round " << round;
    }
    std::remove(path.c_str());
}

// A regular file is searched in its mapping until the first byte that text mode changes (a
// CR or a Ctrl-Z), then read from there through text mode. Over files that move the mapped
// stage on many times, with long lines, that byte at the file's start, at a buffer or stage
// boundary, anywhere, or absent: the output, the status and every resume point stay those of
// the search done one alignment at a time on the text as it arrives, read from memory.
TEST(FyndexFile, MappedThenReadIsTheStepByStepSearch) {
    std::mt19937 rng(4242);
    const std::string path = ::testing::TempDir() + "fyndex_mapped_input_" + std::to_string(::getpid());
    const std::string text_bytes = "abcdefghij ,.";
    for (int round = 0; round < 10; ++round) {
        std::vector<std::string> patterns;
        const int count = round % 3 == 0 ? 1 : 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < count; ++i) {
            std::string p(2 + rng() % (round % 2 == 0 ? 30 : 8), 'a');
            for (char& c : p) c = text_bytes[rng() % text_bytes.size()];
            patterns.push_back(p);
        }
        std::string raw;
        while (raw.size() < 2300000) {
            std::string line(rng() % 40 == 0 ? rng() % 20000 : rng() % 90, 'a');
            for (char& c : line) c = text_bytes[rng() % text_bytes.size()];
            if (rng() % 40 == 0) line.insert(rng() % (line.size() + 1), patterns[rng() % patterns.size()]);
            raw += line + '\n';
        }
        // (a mapped stage moves on after 128 buffers)
        const std::size_t places[] = {0, 8192, 1048576, 1048576 - 1, 1048576 + 8191, raw.size() - 1,
                                      rng() % raw.size(), raw.size()};
        const std::size_t at = places[static_cast<std::size_t>(round) % std::size(places)];
        const char* specials[] = {"\r", "\r\n", "\x1a tail never searched\n"};
        const char* special = specials[rng() % std::size(specials)];
        if (at < raw.size()) raw.insert(at, special);
        const testing::StreamResult got = search_file(path, raw, patterns);
        const auto want = step_by_step_on_file(testing::joined(patterns), raw, with("n"));
        if (at != 0 || special[0] != '\x1a') {
            ASSERT_FALSE(want.out.empty()) << "round " << round;
        }
        ASSERT_EQ(got.out, want.out) << "round " << round;
        ASSERT_EQ(got.status, want.status) << "round " << round;
        ASSERT_EQ(got.resumes, want.resumes) << "round " << round;
    }
    std::remove(path.c_str());
}

// A file cut short after it was mapped (a log truncated while it is searched) ends the search
// with a read error instead of killing it with SIGBUS at the first byte past the new end.
TEST(FyndexFile, FileCutShortUnderItsMappingIsAReadError) {
    const std::string path = ::testing::TempDir() + "fyndex_cut_input_" + std::to_string(::getpid());
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < 20000; ++i) file << "line " << i << " of the log\n";
    }
    class CutAfterMapping : public InputSource {
    public:
        CutAfterMapping(TextInput& inner, std::string path) : inner_(inner), path_(std::move(path)) {}
        ssize_t read(char* dst, std::size_t cap) override { return inner_.read(dst, cap); }
        bool reads_ahead() const override { return inner_.reads_ahead(); }
        const unsigned char* mapping(std::int64_t& size) override {
            const unsigned char* bytes = inner_.mapping(size);
            EXPECT_EQ(::truncate(path_.c_str(), 10000), 0);
            return bytes;
        }
        void read_from(std::int64_t offset) override { inner_.read_from(offset); }
        bool mapping_cut_short() const override { return inner_.mapping_cut_short(); }

    private:
        TextInput& inner_;
        std::string path_;
    };
    std::unique_ptr<TextInput> input;
    ASSERT_TRUE(TextInput::open(path, input));
    CutAfterMapping source(*input, path);
    PatternSet set;
    add_patterns(set, "never there");
    SearchBuffer buffer(longest_pattern(set));
    testing::CapturedOutput output;
    RunState run;
    run.out = &output.writer();
    try {
        search_stream(set, source, buffer, run);
        ADD_FAILURE() << "no failure";
    } catch (const Fatal& f) {
        EXPECT_EQ(f.message, "fyndex: error reading from input file\n");
    }
    std::remove(path.c_str());
}

// A lone pattern is searched by following its chain once it has learnt that this costs less
// than merging chains near each window's end: over the stop bitmap where its bytes are rare in
// the text, in pieces where they are common. Over many loads, with occurrences in some of them
// and lines longer than the buffer, that is still exactly the search done one alignment at a
// time.
TEST(FyndexLonePattern, SearchAlongTheChainIsTheStepByStepSearch) {
    std::mt19937 rng(515);
    for (int round = 0; round < 12; ++round) {
        const bool rare = round % 2 == 0;
        const std::string pattern_bytes = rare ? "QZXWV" : "etaoin shrdlu";
        std::string pattern(rare ? 5 + rng() % 16 : 20 + rng() % 27, 'e');
        for (char& c : pattern) c = pattern_bytes[rng() % pattern_bytes.size()];
        const std::string text_bytes = "abcdefghijklmnopqrstuvwxyz ,.";
        std::string input;
        while (input.size() < 300000) {
            std::string line(rng() % 50 == 0 ? rng() % 12000 : rng() % 80, 'a');
            for (char& c : line) c = text_bytes[rng() % text_bytes.size()];
            if (rng() % 300 == 0) line.insert(rng() % (line.size() + 1), pattern);
            if (rng() % 2000 == 0) line = pattern;
            input += line + '\n';
        }
        input.insert(input.find('\n', rng() % input.size()) + 1, pattern + '\n');  // one at least
        const bool whole_line = round % 3 == 2;
        const std::size_t chunk = 1 + rng() % 9000;
        const bool ahead = round % 4 != 1;
        const std::ptrdiff_t stage_buffers = round % 5 == 0 ? 3 : 32;
        set_matcher_path(MatcherPath::step_by_step);
        auto want = run_stream(pattern, input, with(whole_line ? "nx" : "n"), chunk, ahead, stage_buffers);
        set_matcher_path(MatcherPath::best);
        auto got = run_stream(pattern, input, with(whole_line ? "nx" : "n"), chunk, ahead, stage_buffers);
        ASSERT_FALSE(want.out.empty()) << "round " << round;
        ASSERT_EQ(got.out, want.out) << "round " << round;
        ASSERT_EQ(got.status, want.status) << "round " << round;
        ASSERT_EQ(got.resumes, want.resumes) << "round " << round;
    }
}

// A lone pattern through a mapped file is searched line by line while no line is longer than
// the buffer less the pattern and text mode changes nothing, and load by load from the first
// line that fails that on. Over files with lines of about that length (one byte under, at
// and over it, alone and in runs), much longer lines, a CR, CR LF or Ctrl-Z anywhere, and
// patterns short and longer than half the buffer: the output, the count and the status are
// those of the search done one alignment at a time on the text as it arrives.
TEST(FyndexLoneFile, LineByLineIsTheStepByStepSearch) {
    std::mt19937 rng(2112);
    const std::string path = ::testing::TempDir() + "fyndex_lone_input_" + std::to_string(::getpid());
    const std::string text_bytes = "abcdefghij ,.";
    const char* options[] = {"n", "nx", "c", "1n", "s", "n"};
    for (int round = 0; round < 30; ++round) {
        std::string pattern(round % 10 == 9 ? 4100 + rng() % 900 : 1 + rng() % (round % 2 == 0 ? 40 : 6), 'a');
        for (char& c : pattern) c = text_bytes[rng() % text_bytes.size()];
        const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(pattern.size());
        const std::ptrdiff_t longest = SearchBuffer(m).capacity - m;  // the longest line searched line by line
        std::string text;
        while (text.size() < 400000) {
            std::size_t length = rng() % 90;
            const auto kind = rng() % 60;
            if (kind < 3) length = static_cast<std::size_t>(longest - 2 + static_cast<std::ptrdiff_t>(rng() % 5));
            if (kind == 3 && round % 3 == 0) length = 8000 + rng() % 20000;
            std::string line(length, 'a');
            for (char& c : line) c = text_bytes[rng() % text_bytes.size()];
            if (rng() % 8 == 0) line.replace(rng() % (line.size() + 1), 0, pattern);
            if (rng() % 50 == 0) line = pattern;
            text += line + '\n';
        }
        if (round % 4 == 3) text.pop_back();  // a last line without a newline
        std::string raw = text;
        if (round % 3 == 1) {
            const char* specials[] = {"\r", "\r\n", "\x1a tail never searched\n"};
            const std::size_t at = round % 6 == 1 ? raw.size() - rng() % 100 : rng() % raw.size();
            raw.insert(std::min(at, raw.size()), specials[rng() % std::size(specials)]);
        }
        const RunSettings settings = with(options[round % std::size(options)]);
        const auto got = search_file(path, raw, pattern, settings, 32, false);
        const auto want = step_by_step_on_file(pattern, raw, settings);
        ASSERT_EQ(got.out, want.out) << "round " << round;
        ASSERT_EQ(got.status, want.status) << "round " << round;
        ASSERT_EQ(got.match_count, want.match_count) << "round " << round;
    }
    std::remove(path.c_str());
}

// The input ends at a Ctrl-Z wherever it lies: in each byte of a vector block, at a chunk's
// edge, right after the pattern on a line without a newline (which is then the last line).
TEST(FyndexLoneFile, CtrlZEndsTheInputWhereverItLies) {
    const std::string path = ::testing::TempDir() + "fyndex_lone_eof_" + std::to_string(::getpid());
    std::vector<std::size_t> places;
    for (std::size_t at = 0; at < 140; ++at) places.push_back(at);
    for (std::size_t at : {32766u, 32767u, 32768u, 32769u, 65600u}) places.push_back(at);
    for (const std::size_t at : places) {
        std::string text;
        while (text.size() + 40 < at) text += "filler line without it\n";
        text.resize(at > 12 ? at - 12 : 0, 'x');
        text += at > 12 ? "\nend needle" : "";
        const std::string raw = text + "\x1a needle after the end\n";
        const auto got = search_file(path, raw, "needle", with("n"), 32, false);
        const auto want = step_by_step_on_file("needle", raw, with("n"));
        ASSERT_EQ(got.out, want.out) << "Ctrl-Z at " << text.size();
        ASSERT_EQ(got.status, want.status) << "Ctrl-Z at " << text.size();
    }
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Paths, FyndexDifferential,
                         ::testing::Values(MatcherPath::best, MatcherPath::sse2, MatcherPath::portable,
                                           MatcherPath::step_by_step));

}  // namespace
}  // namespace fyndex
