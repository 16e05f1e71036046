// The terminal backend's colour choice: scheme, colour pairs and cell looks.
#include "terminal_colours.hpp"

#include <array>

namespace tamvedit {

namespace {

// The PC orders its colours black, blue, green, cyan, red, magenta, brown, grey; curses (and
// the terminal's escape sequences) black, red, green, yellow, blue, magenta, cyan, white.
constexpr std::array<short, 8> kCursesOfPc{0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kLightGreyOnBlack = 7;  // the index of (7, 0), which pair 0 shows

int foregrounds(ColourScheme scheme) { return scheme == ColourScheme::SIXTEEN ? 16 : 8; }

}  // namespace

ColourScheme choose_colour_scheme(int colours, int pairs) {
    if (colours >= 16 && pairs >= 128) return ColourScheme::SIXTEEN;
    if (colours >= 8 && pairs >= 64) return ColourScheme::EIGHT;
    return ColourScheme::MONOCHROME;
}

short curses_colour(int pc_colour) {
    return static_cast<short>(kCursesOfPc[static_cast<std::size_t>(pc_colour & 7)] + (pc_colour & 8));
}

// Pairs are numbered background-major, bg * foregrounds + fg, except that light grey on black
// and black on black trade places: pair 0 cannot be set with init_pair, and light grey on black
// is what it is made to show.
short colour_pair(ColourScheme scheme, int fg, int bg) {
    if (scheme == ColourScheme::MONOCHROME) return 0;
    int index = bg * foregrounds(scheme) + fg;
    if (index == kLightGreyOnBlack) return 0;
    if (index == 0) return kLightGreyOnBlack;
    return static_cast<short>(index);
}

void pair_colours(ColourScheme scheme, short pair, int* fg, int* bg) {
    int index = pair == 0 ? kLightGreyOnBlack : pair == kLightGreyOnBlack ? 0 : pair;
    *fg = index % foregrounds(scheme);
    *bg = index / foregrounds(scheme);
}

int pairs_used(ColourScheme scheme) {
    return scheme == ColourScheme::MONOCHROME ? 0 : 8 * foregrounds(scheme);
}

CellLook look_of(ColourScheme scheme, std::uint8_t attr) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    CellLook look;
    look.blink = (attr & 0x80) != 0;
    switch (scheme) {
        case ColourScheme::SIXTEEN:
            look.pair = colour_pair(scheme, fg, bg);
            break;
        case ColourScheme::EIGHT:
            look.pair = colour_pair(scheme, fg & 7, bg);
            look.bold = (fg & 8) != 0;
            break;
        case ColourScheme::MONOCHROME:
            // The dark backgrounds (black, blue) are normal video, light grey is reverse video,
            // and the other colours (the field being edited, message boxes) reverse and
            // underlined, so that each stays apart from what is around it.
            look.reverse = bg >= 2;
            look.underline = bg >= 2 && bg != 7;
            look.bold = (fg & 8) != 0;
            break;
    }
    return look;
}

}  // namespace tamvedit
