// How the terminal backend shows a PC attribute byte on a terminal of a given colour depth.
// Pure: the backend asks curses for the terminal's colours and pairs and applies the result.
#pragma once

#include <cstdint>

namespace tamvedit {

// SIXTEEN: the PC palette as it is. EIGHT: the 8 base colours, bright foregrounds bold.
// MONOCHROME: video attributes only, for terminals without colour.
enum class ColourScheme { SIXTEEN, EIGHT, MONOCHROME };

// The scheme for a terminal with `colours` colours and `pairs` colour pairs (curses' COLORS and
// COLOR_PAIRS; either below 1 when the terminal has no colour). Pair 0 counts: it is made
// light grey on black, so 8 colours need 64 pairs and 16 colours 128.
ColourScheme choose_colour_scheme(int colours, int pairs);

// The curses colour number of a PC colour 0-15 (blue is 1 on the PC, 4 in curses); 8-15 are
// the bright colours, which only the sixteen-colour scheme has.
short curses_colour(int pc_colour);

// What one cell is drawn with.
struct CellLook {
    short pair = 0;  // colour pair; 0 is light grey on black, and everything in monochrome
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    friend bool operator==(const CellLook&, const CellLook&) = default;
};

// The colour pair that shows PC foreground `fg` (0-15, or 0-7 for EIGHT) on background `bg`
// (0-7). The backend sets up every pair this gives with init_pair.
short colour_pair(ColourScheme scheme, int fg, int bg);
// The foreground and background of a pair, the inverse of colour_pair.
void pair_colours(ColourScheme scheme, short pair, int* fg, int* bg);
// The number of pairs a scheme sets up, pair 0 included.
int pairs_used(ColourScheme scheme);

CellLook look_of(ColourScheme scheme, std::uint8_t attr);

}  // namespace tamvedit
