// Code page 437 to Unicode: the frame and arrow characters, and a one-to-one upper half.
#include "cp437.hpp"

#include <gtest/gtest.h>

namespace tamvedit {
namespace {

// Checks single code page 437 to Unicode mappings for frame, arrow and letter codes, code 0 shown
// as a blank, and that the upper 128 codes map to distinct characters that convert back.
TEST(ScreenCp437, FramesArrowsAndLetters) {
    const std::pair<int, char32_t> cases[] = {
        {196, U'─'}, {179, U'│'}, {218, U'┌'}, {191, U'┐'}, {192, U'└'}, {217, U'┘'},
        {205, U'═'}, {213, U'╒'}, {184, U'╕'}, {212, U'╘'}, {190, U'╛'},
        {24, U'↑'},  {25, U'↓'},  {'A', U'A'}, {' ', U' '}, {0, U' '}, {132, U'ä'}, {127, U'⌂'},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(code)), expected) << "code " << code;
}

TEST(ScreenCp437, UpperHalfRoundTrips) {
    // Every code 128-255 must come back as itself, so no two upper codes share a Unicode
    // character.
    for (int code = 128; code < 256; ++code)
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(code))), code) << code;
    // A character outside the code page gives -1; ASCII letters keep their code.
    EXPECT_EQ(unicode_to_cp437(U'€'), -1);
    EXPECT_EQ(unicode_to_cp437(U'q'), 'q');
}

}  // namespace
}  // namespace tamvedit
