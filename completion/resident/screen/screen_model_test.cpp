// The screen model: what the session showed, as the completion reads it.
#include "screen_model.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vterm.h>

namespace zento {
namespace {

std::string row_text(const ScreenSnapshot& s, int row) {
    std::string text;
    for (int c = 0; c < s.width; ++c) text += s.cell(row, c);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(ZentoResidentScreen, KeepsTextAndCursorOfWhatWasShown) {
    ScreenModel model(5, 20);
    model.feed("line one\r\n$ cat autoe");
    const ScreenSnapshot s = model.snapshot();
    EXPECT_EQ(s.width, 20);
    EXPECT_EQ(s.height, 5);
    EXPECT_EQ(row_text(s, 0), "line one");
    EXPECT_EQ(row_text(s, 1), "$ cat autoe");
    EXPECT_EQ(s.cursor_row, 1);
    EXPECT_EQ(s.cursor_column, 11);
    EXPECT_EQ(read_word_at_cursor(s), "autoe");
}

TEST(ZentoResidentScreen, FollowsEditingScrollingAndResizing) {
    ScreenModel model(3, 10);
    model.feed("a\r\nb\r\nc\r\n$ lx\bs fo\x1b[K");
    ScreenSnapshot s = model.snapshot();
    EXPECT_EQ(row_text(s, 0), "b");  // "a" scrolled off
    EXPECT_EQ(row_text(s, 1), "c");
    EXPECT_EQ(row_text(s, 2), "$ ls fo");
    EXPECT_EQ(s.cursor_row, 2);
    model.resize(4, 30);
    s = model.snapshot();
    EXPECT_EQ(s.width, 30);
    EXPECT_EQ(s.height, 4);
}

TEST(ZentoResidentScreen, WideCharactersTakeTwoCells) {
    ScreenModel model(2, 10);
    model.feed("\xe6\x97\xa5x\xc3\xa9");  // a double-width CJK character, 'x', 'e' acute
    const ScreenSnapshot s = model.snapshot();
    EXPECT_EQ(s.cell(0, 0), "\xe6\x97\xa5");
    EXPECT_EQ(s.cell(0, 1), "");
    EXPECT_EQ(s.cell(0, 2), "x");
    EXPECT_EQ(s.cell(0, 3), "\xc3\xa9");
    EXPECT_EQ(s.cursor_column, 4);
}

TEST(ZentoResidentScreen, CursorWaitingPastTheLastColumnIsAfterIt) {
    struct Case {
        const char* shown;
        int column;
    };
    const Case cases[] = {
        {"$ cat autoe", 11},       // the word ends in the last column: the cursor waits after it
        {"$ cat auto", 10},        // the cursor is on the last column, which is empty
        {"$ cat autoe\x1b[K", 10},  // erased from the cursor: the last column is empty again
        {"$ cat autoe\b", 9},       // moved back onto the last character but one
        {"$ cat autoe\r", 0},
        {"$ cat autoex", 1},        // wrapped onto the next row
        {"$ cat autoe\x1b[1;3Hxy\x1b[1;11H", 10},  // written elsewhere since, then moved back
    };
    for (const Case& c : cases) {
        ScreenModel model(3, 11);
        model.feed(c.shown);
        const ScreenSnapshot s = model.snapshot();
        EXPECT_EQ(s.cursor_column, c.column) << ::testing::PrintToString(std::string(c.shown));
    }
    ScreenModel model(3, 11);
    model.feed("$ cat autoe");
    EXPECT_EQ(read_word_at_cursor(model.snapshot()), "autoe");
}

// libvterm's own screen layer, as the reference for the cells this model keeps itself.
class ReferenceScreen {
public:
    ReferenceScreen(int rows, int columns) : vt_(vterm_new(rows, columns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
    }
    ~ReferenceScreen() { vterm_free(vt_); }
    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    void resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }
    std::vector<std::string> cells() const {
        int rows = 0, columns = 0;
        vterm_get_size(vt_, &rows, &columns);
        std::vector<std::string> out;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
                std::string text;
                if (cell.chars[0] == static_cast<std::uint32_t>(-1)) {
                } else if (cell.chars[0] == 0) {
                    text = " ";
                } else {
                    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
                        const std::uint32_t cp = cell.chars[i];
                        if (cp < 0x80) {
                            text += static_cast<char>(cp);
                        } else if (cp < 0x800) {
                            text += static_cast<char>(0xC0 | (cp >> 6));
                            text += static_cast<char>(0x80 | (cp & 0x3F));
                        } else {
                            text += static_cast<char>(0xE0 | (cp >> 12));
                            text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                            text += static_cast<char>(0x80 | (cp & 0x3F));
                        }
                    }
                }
                out.push_back(text);
            }
        return out;
    }
    VTermPos cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }

private:
    VTerm* vt_;
    VTermScreen* screen_;
};

// Each stream, fed to both, leaves the same cells and cursor; "|" in a stream marks a resize.
TEST(ZentoResidentScreen, KeepsTheCellsLibvtermsOwnScreenKeeps) {
    const char* const streams[] = {
        "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\nseven",           // scrolled off the top
        "a\r\nb\r\nc\r\nd\x1b[2;4r\x1b[4;1H\n\nX\x1b[r",                   // scroll region
        "1\r\n2\r\n3\r\n4\r\n5\x1b[2;1H\x1b[2L\x1b[1M\x1b[2;1H\x1b[3@ab\x1b[2P",  // insert, delete
        "abcdefghij\x1b[1;3H\x1b[4X\x1b[2;1Hx\x1b[1J\x1b[3;5H\x1b[0J",       // ECH, erase display
        "top\x1b[?1049h\x1b[Halt screen\r\nrow\x1b[?1049lback",           // alternate screen
        "\x1b[?69h\x1b[3;8s\x1b[2;10rwith margins: text text text\x1b[S\x1b[T\x1b[?69l",
        "\x1b[1\"qprot\x1b[0\"qfree\x1b[?2J\x1b[2;1Hp\x1b[1\"qq\x1b[0\"q\x1b[?1K",  // DECSCA
        "e\xcc\x81 \xe6\x97\xa5\xe6\x9c\xac\xe6\x97\xa5\xe6\x9c\xac\xe6\x97\xa5\xe6\x9c\xac|wide",
        "\x1b[5;1Hlast rows\r\nbottom line|\x1b[4;1Hafter shrinking",  // resize keeps the text
        "\x1b(0lqqk\r\nx  x\x1b(B\x1b[4h\x1b[1;2Hins\x1b[4l\x1b[10;10H\x1b[3S\x1b#6dbl",
    };
    std::mt19937 random(11);
    for (const char* stream : streams) {
        ScreenModel model(6, 12);
        ReferenceScreen reference(6, 12);
        std::string s = stream;
        for (std::size_t at = 0; at <= s.size();) {
            const std::size_t bar = std::min(s.find('|', at), s.size());
            const std::string piece = s.substr(at, bar - at);
            for (std::size_t p = 0; p < piece.size();) {  // in pieces, split anywhere
                const std::size_t n = 1 + random() % 5;
                model.feed(std::string_view(piece).substr(p, n));
                p += n;
            }
            reference.feed(piece);
            if (bar < s.size()) {
                model.resize(4, 9);
                reference.resize(4, 9);
            }
            at = bar + 1;
        }
        const ScreenSnapshot got = model.snapshot();
        EXPECT_EQ(got.cells, reference.cells()) << ::testing::PrintToString(s);
        EXPECT_EQ(got.cursor_row, reference.cursor().row) << ::testing::PrintToString(s);
        EXPECT_EQ(std::min(got.cursor_column, got.width - 1), reference.cursor().col)
            << ::testing::PrintToString(s);
    }
}

// Random streams of many plain lines (which the model skips where they scroll off) between
// sequences that change how lines scroll or are read, fed in pieces of random size: the model
// ends with libvterm's own screen every time.
TEST(ZentoResidentScreen, SkipsScrolledOffLinesOnlyWhereTheScreenEndsTheSame) {
    const char* const interruptions[] = {
        "\x1b[2;4r", "\x1b[r", "\x1b[?69h\x1b[3;8s", "\x1b[?69l", "\x1b[3;1H", "\x1b[1;31m",
        "\x1b]0;title", "\x07", "\x1b\\", "\x1bP1;2|ab", "\x1b[", "\x1b[1", "\x1b", "\x1b(0",
        "\x1b(B", "\x1b[4h", "\x1b[4l", "\x1b[?7l", "\x1b[?7h", "\x1b[20h", "\x1b[20l",
        "\x1b#6", "\x1b[?1049h", "\x1b[?1049l", "\xe6\x97\xa5", "e\xcc\x81", "\xcc\x81", "\xe6",
        "\x18", "\x1b[?6h", "\x1b[?6l", "\x1b[2J", "\x1b[K", "\x1b""7", "\x1b""8", "\x1b" "c",
    };
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        std::string stream;
        const int parts = 1 + static_cast<int>(random() % 12);
        for (int part = 0; part < parts; ++part) {
            const int lines = static_cast<int>(random() % 40);
            for (int i = 0; i < lines; ++i) {
                std::string line;
                const int length = static_cast<int>(random() % 30);
                const bool digits = random() % 4 == 0;  // would go on an open control sequence
                for (int k = 0; k < length; ++k)
                    line += digits               ? "0123456789;"[random() % 11]
                            : random() % 9 == 0 ? " \t\b0123"[random() % 7]
                                                : static_cast<char>('a' + random() % 26);
                stream += line + (random() % 6 == 0 ? "\n" : "\r\n");
            }
            stream += interruptions[random() % std::size(interruptions)];
        }
        ScreenModel model(5, 12);
        ReferenceScreen reference(5, 12);
        for (std::size_t at = 0; at < stream.size();) {
            const std::size_t n = 1 + random() % 1500;
            model.feed(std::string_view(stream).substr(at, n));
            at += n;
        }
        reference.feed(stream);
        const ScreenSnapshot got = model.snapshot();
        ASSERT_EQ(got.cells, reference.cells()) << ::testing::PrintToString(stream);
        ASSERT_EQ(got.cursor_row, reference.cursor().row) << ::testing::PrintToString(stream);
        ASSERT_EQ(std::min(got.cursor_column, got.width - 1), reference.cursor().col)
            << ::testing::PrintToString(stream);
    }
}

// Cases the line skipping must leave alone, each fed in two pieces as a session might get them.
TEST(ZentoResidentScreen, SkipsNoLineTheScreenStillDependsOn) {
    std::string many;
    for (int i = 0; i < 30; ++i) many += "line " + std::to_string(i) + "\r\n";
    std::string long_then_short;  // on one row, the long lines leave their ends behind
    for (int i = 0; i < 5; ++i) long_then_short += "abcdefghijk\r\n";
    for (int i = 0; i < 20; ++i) long_then_short += "ab\r\n";
    std::string drifting;  // bare line feeds keep the column: every line moves it on
    for (int i = 0; i < 30; ++i) drifting += "\nq";
    const std::pair<std::string, std::string> cases[] = {
        {"\x1b[", "4\r\nh\r\n" + many + "ab\bc"},  // an open sequence turns insert mode on
        {"\x1b", "[4\r\nh\r\n" + many + "ab\bc"},   // '[' is the first of the closing bytes
        {"\x1b]0;", "title\r\n" + many + "\x07" "after"},  // an open title swallows the lines
        {"ABC\r\nxyz", drifting},
        {"\x1b[2;", "4r\r\n" + many},  // margins set across the pieces
        {"x", many + "\x1b[2;4r" + many},  // margins set later in the same piece
        {"\x1b[2;3r\x1b[6;1H", "abc\r\n" + long_then_short},  // below the margins: no scrolling
    };
    for (const auto& [first, second] : cases) {
        ScreenModel model(6, 12);
        ReferenceScreen reference(6, 12);
        model.feed(first);
        model.feed(second);
        reference.feed(first + second);
        const ScreenSnapshot got = model.snapshot();
        EXPECT_EQ(got.cells, reference.cells()) << ::testing::PrintToString(first + second);
        EXPECT_EQ(got.cursor_row, reference.cursor().row) << ::testing::PrintToString(first + second);
        EXPECT_EQ(std::min(got.cursor_column, got.width - 1), reference.cursor().col)
            << ::testing::PrintToString(first + second);
    }
}

}  // namespace
}  // namespace zento
