// Text-mode translation, checked for every read size so that CR LF pairs split across reads
// are covered.
#include "dos_text.hpp"
#include "full_io.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The raw bytes on disk, and the text that text mode must deliver from them.
struct Case {
    std::string raw;
    std::string text;
};

// In "\r\r\n\r" the first CR is lone, CR LF becomes LF, and the final CR at end of input is kept.
// In "a\r\x1a\n" the Ctrl-Z after a CR ends input, and the CR is kept as lone.
const Case kCases[] = {
    {"", ""},
    {"abc", "abc"},
    {"a\r\nb\r\n", "a\nb\n"},
    {"a\rb", "a\rb"},
    {"a\r", "a\r"},
    {"\r\r\n\r", "\r\n\r"},
    {"\r\n\r\n", "\n\n"},
    {"ab\x1a" "cd\r\n", "ab"},
    {"\x1a", ""},
    {"a\r\x1a\n", "a\r"},
    {"line\nunix\n", "line\nunix\n"},
    {std::string("nul\0byte\r\n", 10), std::string("nul\0byte\n", 9)},
};

// Writes raw to a temporary file, rewinds it and unlinks it, so the file goes when closed. It then
// reads the file through TextReader in chunks of cap until a read returns 0 or less.
std::string read_all_with_cap(const std::string& raw, std::size_t cap) {
    char path[] = "/tmp/dos_text_testXXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(dos::write_all(fd, raw.data(), raw.size()));
    lseek(fd, 0, SEEK_SET);
    unlink(path);
    dos::TextReader reader(fd);
    std::string out;
    std::string chunk(cap, '\0');
    for (;;) {
        ssize_t n = reader.read(chunk.data(), cap);
        EXPECT_GE(n, 0);
        if (n <= 0) break;
        out.append(chunk.data(), static_cast<std::size_t>(n));
    }
    EXPECT_TRUE(reader.ended());
    close(fd);
    return out;
}

TEST(DosText, ReaderTranslatesWhateverTheReadSize) {
    for (const Case& c : kCases) {
        // Caps 1 to 5 put CR LF pairs across read boundaries and reach the one-byte pending path;
        // 8192 reads each case whole.
        for (std::size_t cap : {1u, 2u, 3u, 4u, 5u, 8192u}) {
            EXPECT_EQ(read_all_with_cap(c.raw, cap), c.text) << "raw '" << c.raw << "' cap " << cap;
        }
        EXPECT_EQ(dos::from_dos_text(c.raw), c.text) << "raw '" << c.raw << "'";
    }
}

// The first byte text mode changes is found wherever it lies in a long block (the vector
// scan's blocks and the bytes after the last whole block).
TEST(DosText, FirstSpecialByteAnywhere) {
    for (std::size_t n : {0u, 1u, 63u, 64u, 65u, 200u, 4099u}) {
        const std::string clean(n, 'x');
        EXPECT_EQ(dos::first_special(clean.data(), n), n);
        // The step grows with at (1 + at / 3), so long lengths are checked at spread positions
        // rather than every one.
        for (std::size_t at = 0; at < n; at += 1 + at / 3) {
            for (char special : {'\r', dos::CTRL_Z}) {
                std::string text = clean;
                text[at] = special;
                // A later CR behind the special byte checks that the first special byte is
                // returned, not a later one.
                if (at + 5 < n) text[at + 5] = '\r';
                EXPECT_EQ(dos::first_special(text.data(), n), at) << "length " << n << " at " << at;
            }
        }
    }
}

TEST(DosText, NothingIsDeliveredAfterCtrlZ) {
    // Read in chunks of 4096, the Ctrl-Z at 10000 lies inside the third chunk; none of the y bytes
    // after it may appear.
    EXPECT_EQ(read_all_with_cap(std::string(10000, 'x') + "\x1a" + std::string(10000, 'y'), 4096),
              std::string(10000, 'x'));
}

TEST(DosText, OutputWritesLineFeedsAsCrLf) {
    EXPECT_EQ(dos::to_dos_text("a\nb\n\n"), "a\r\nb\r\n\r\n");
    EXPECT_EQ(dos::to_dos_text("no newline"), "no newline");

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    {
        dos::TextWriter writer(fds[1]);
        writer.write("one\ntwo");
        writer.put('\n');
        // write_binary keeps the LF as it is, after the translated text already buffered.
        writer.write_binary("raw\n");
        EXPECT_TRUE(writer.flush());
    }
    close(fds[1]);
    std::string got;
    ASSERT_TRUE(dos::read_to_end(fds[0], got));
    close(fds[0]);
    EXPECT_EQ(got, "one\r\ntwo\r\nraw\n");
}

TEST(DosText, WriterReportsAFailedWrite) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    // With SIGPIPE ignored, a write to a pipe with no reader fails with an error instead of ending
    // the test process.
    std::signal(SIGPIPE, SIG_IGN);
    dos::TextWriter writer(fds[1]);
    writer.write("lost\n");
    EXPECT_FALSE(writer.flush());
    EXPECT_FALSE(writer.ok());
    close(fds[1]);
}

TEST(DosText, ReadTextFileReportsAMissingFile) {
    std::string out;
    EXPECT_FALSE(dos::read_text_file("/nonexistent/dir/file", out));
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
