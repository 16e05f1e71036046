// The follower: however far the shown output runs ahead, a reading sees exactly all of it.
#include "screen_follower.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zento {
namespace {

// Several megabytes of what a busy program shows: lines, colours, cursor moves, erases, the
// alternate screen, wide characters, ending on a prompt with a word typed.
std::string busy_output(std::size_t lines) {
    std::mt19937 random(7);
    std::string out;
    for (std::size_t i = 0; i < lines; ++i) {
        switch (random() % 8) {
        case 0: out += "\x1b[1;31merror:\x1b[m line " + std::to_string(i) + "\r\n"; break;
        case 1: out += "\x1b[5;10Hmoved\x1b[K\x1b[25;1H\r\n"; break;
        case 2: out += "progress " + std::to_string(i % 100) + "%\r"; break;
        case 3: out += "\xe6\x97\xa5\xe6\x9c\xac wide " + std::to_string(i) + "\r\n"; break;
        case 4: out += std::string(79 + random() % 90, static_cast<char>('a' + i % 26)) + "\r\n"; break;
        case 5: out += i % 500 == 5 ? "\x1b[?1049h\x1b[Hfull screen\x1b[?1049l" : "\t|\tcolumns\r\n"; break;
        default: out += "plain line number " + std::to_string(i) + " of the output\r\n"; break;
        }
    }
    return out + "$ cat autoe";
}

TEST(ZentoResidentFollower, ReadsExactlyTheLastScreenAfterMegabytesOfOutput) {
    const std::string shown = busy_output(120000);
    ASSERT_GT(shown.size(), 4u << 20);
    ScreenModel direct(25, 80);  // in pieces too small to skip lines in
    for (std::size_t at = 0; at < shown.size(); at += 40) direct.feed(std::string_view(shown).substr(at, 40));
    const ScreenSnapshot expected = direct.snapshot();

    ScreenFollower follower(25, 80);
    std::mt19937 random(3);
    for (std::size_t at = 0; at < shown.size();) {
        const std::size_t n = std::min<std::size_t>(1 + random() % 20000, shown.size() - at);
        follower.feed(std::string_view(shown).substr(at, n));
        at += n;
    }
    const ScreenSnapshot got = follower.snapshot();  // at once: the queue is likely not empty
    EXPECT_EQ(got.cells, expected.cells);
    EXPECT_EQ(got.cursor_row, expected.cursor_row);
    EXPECT_EQ(got.cursor_column, expected.cursor_column);
    EXPECT_EQ(read_word_at_cursor(got), "autoe");

    // Output fed after a reading, and a new size, are followed as well.
    follower.feed("xec.bat\r\n$ ls fo");
    follower.resize(30, 100);
    const ScreenSnapshot later = follower.snapshot();
    EXPECT_EQ(later.width, 100);
    EXPECT_EQ(later.height, 30);
    EXPECT_EQ(read_word_at_cursor(later), "fo");
}

TEST(ZentoResidentFollower, EndsWithOutputStillQueued) {
    ScreenFollower follower(25, 80);
    for (int i = 0; i < 200; ++i) follower.feed(std::string(8000, 'x'));
}  // the destructor drops the rest and joins the thread

}  // namespace
}  // namespace zento
