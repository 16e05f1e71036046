// The terminal backend's colour choice: the scheme for each terminal, the pairs and cell looks.
#include "terminal_colours.hpp"

#include <gtest/gtest.h>

#include <set>

namespace tamvedit {
namespace {

// The terminal names only label the case in the trace: choose_colour_scheme sees just the two
// numbers.
TEST(ScreenTerminalColours, SchemeForEachTerminal) {
    struct {
        const char* terminal;
        int colours;
        int pairs;
        ColourScheme scheme;
    } cases[] = {
        {"xterm-256color", 256, 65536, ColourScheme::SIXTEEN},
        {"rxvt-unicode-256color", 256, 32767, ColourScheme::SIXTEEN},
        {"rxvt-88color", 88, 7744, ColourScheme::SIXTEEN},
        {"xterm-16color", 16, 256, ColourScheme::SIXTEEN},
        {"16 colours, just enough pairs", 16, 128, ColourScheme::SIXTEEN},
        {"16 colours, too few pairs for them", 16, 127, ColourScheme::EIGHT},
        {"16 colours, 64 pairs", 16, 64, ColourScheme::EIGHT},
        {"xterm", 8, 64, ColourScheme::EIGHT},
        {"screen (tmux's default)", 8, 64, ColourScheme::EIGHT},
        {"linux console", 8, 64, ColourScheme::EIGHT},
        {"rxvt", 8, 64, ColourScheme::EIGHT},
        {"ansi", 8, 64, ColourScheme::EIGHT},
        {"8 colours, too few pairs", 8, 63, ColourScheme::MONOCHROME},
        {"hp2397a: 8 colours, 8 pairs", 8, 8, ColourScheme::MONOCHROME},
        {"vt100: no colour", -1, -1, ColourScheme::MONOCHROME},
        {"no colour reported as 0", 0, 0, ColourScheme::MONOCHROME},
    };
    // The thresholds are 16 colours with 128 pairs and 8 colours with 64. So 16 colours with 127
    // pairs fall to EIGHT, 8 colours with 63 pairs fall to MONOCHROME, and so do -1 and 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminal);
        EXPECT_EQ(choose_colour_scheme(c.colours, c.pairs), c.scheme);
    }
}

// Every foreground on every background gets a pair of its own within what the scheme needs,
// and the pair gives those colours back; pair 0 is light grey on black.
TEST(ScreenTerminalColours, EveryCombinationHasItsOwnPair) {
    for (ColourScheme scheme : {ColourScheme::SIXTEEN, ColourScheme::EIGHT}) {
        const int foregrounds = scheme == ColourScheme::SIXTEEN ? 16 : 8;
        // Eight backgrounds times the foregrounds: 128 pairs for SIXTEEN, 64 for EIGHT, with pair
        // 0 counted among them.
        EXPECT_EQ(pairs_used(scheme), 8 * foregrounds);
        std::set<short> seen;
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < foregrounds; ++fg) {
                short pair = colour_pair(scheme, fg, bg);
                EXPECT_GE(pair, 0);
                EXPECT_LT(pair, pairs_used(scheme));
                // insert reports false for a pair already handed out, so two combinations sharing
                // a pair fail with their colours named.
                EXPECT_TRUE(seen.insert(pair).second) << fg << " on " << bg;
                int back_fg = -1, back_bg = -1;
                pair_colours(scheme, pair, &back_fg, &back_bg);
                EXPECT_EQ(back_fg, fg);
                EXPECT_EQ(back_bg, bg);
            }
        // Index 7 (light grey on black) and index 0 (black on black) trade places. colour_pair(7,
        // 0) is 0, colour_pair(0, 0) is 7, and pair_colours(7) gives back foreground 0 on
        // background 0.
        EXPECT_EQ(colour_pair(scheme, 7, 0), 0);
    }
}

TEST(ScreenTerminalColours, PcColoursToCursesColours) {
    // PC blue (1) is curses 4 and PC red (4) is curses 1. The bright colours are the base plus 8,
    // so PC 9 (light blue) is 12.
    const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(curses_colour(pc), expected[pc]) << pc;
}

TEST(ScreenTerminalColours, CellLooks) {
    using S = ColourScheme;
    // The expected pair is taken from colour_pair itself, so these cases check the attribute
    // decoding and not the pair numbering.
    auto pair = [](S s, int fg, int bg) { return colour_pair(s, fg, bg); };
    struct {
        const char* name;
        S scheme;
        std::uint8_t attr;
        // The attribute's low nibble is the foreground, bits 4 to 6 the background and bit 7
        // blink. For example 0xCF is 15 on 4, blinking. The looks are brace-initialised in field
        // order: pair, bold, blink, reverse, underline.
        CellLook look;
    } cases[] = {
        {"16: status row black on cyan", S::SIXTEEN, 0x30, {pair(S::SIXTEEN, 0, 3)}},
        {"16: light cyan on blue", S::SIXTEEN, 0x1B, {pair(S::SIXTEEN, 11, 1)}},
        {"16: white on red, blinking", S::SIXTEEN, 0xCF, {pair(S::SIXTEEN, 15, 4), false, true}},
        {"8: status row black on cyan", S::EIGHT, 0x30, {pair(S::EIGHT, 0, 3)}},
        {"8: light cyan is bold cyan", S::EIGHT, 0x1B, {pair(S::EIGHT, 3, 1), true}},
        {"8: light green is bold green", S::EIGHT, 0x1A, {pair(S::EIGHT, 2, 1), true}},
        {"8: white on red is bold grey", S::EIGHT, 0x4F, {pair(S::EIGHT, 7, 4), true}},
        {"8: light grey on black is pair 0", S::EIGHT, 0x07, {0}},
        {"mono: blue background is normal", S::MONOCHROME, 0x1B, {0, true}},
        {"mono: light grey background is reverse", S::MONOCHROME, 0x70, {0, false, false, true}},
        {"mono: cyan background is reverse and underlined", S::MONOCHROME, 0x30,
         {0, false, false, true, true}},
        {"mono: blink kept", S::MONOCHROME, 0x87, {0, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In monochrome, 0x1B has background 1, which is normal video, and its foreground 11 has
        // bit 8 set, so it is bold. 0x70 has background 7, which is reverse video without
        // underline.
        EXPECT_EQ(look_of(c.scheme, c.attr), c.look);
    }
}

}  // namespace
}  // namespace tamvedit
