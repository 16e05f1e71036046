// The status report, key names and usage text, byte for byte.
#include "status_report.hpp"

#include <gtest/gtest.h>

namespace zento {
namespace {

// One settings value paired with the exact report text it must produce.
struct ReportCase {
    Settings settings;
    const char* report;
};

// The cases cover the default key, an empty mask, masks with several bits in bit-seven-down order,
// all eight bits, sleeping without beep, mask bits above 7 that must stay hidden, and sleeping and
// beep values other than 0 and 1.
TEST(ZentoStatus, ReportsTheSettingsByteForByte) {
    const ReportCase cases[] = {
        {{0, 1, {4, 57}}, "\n\tAwake\n\tBeep\n\tHotkey is Ctrl SpaceBar\n"},
        {{0, 1, {0, 59}}, "\n\tAwake\n\tBeep\n\tHotkey is F1\n"},
        {{0, 1, {12, 83}}, "\n\tAwake\n\tBeep\n\tHotkey is Alt Ctrl Del\n"},
        {{0, 1, {3, 30}}, "\n\tAwake\n\tBeep\n\tHotkey is LeftShift RightShift A\n"},
        {{0, 1, {255, 59}},
         "\n\tAwake\n\tBeep\n\tHotkey is Ins CapsLock NumLock ScrlLock Alt Ctrl LeftShift "
         "RightShift F1\n"},
        {{1, 0, {4, 57}}, "\n\tSleeping\n\tNoBeep\n\tHotkey is Ctrl SpaceBar\n"},
        {{1, 1, {8, 84}}, "\n\tSleeping\n\tBeep\n\tHotkey is Alt SysReq\n"},
        {{0, 0, {0x1F04, 1}}, "\n\tAwake\n\tNoBeep\n\tHotkey is Ctrl ESC\n"},  // bits 8..15 hidden
        {{7, 9, {0x20, 69}}, "\n\tSleeping\n\tBeep\n\tHotkey is NumLock NumLock\n"},
    };
    for (const auto& c : cases) {
        // The failure message prints mask and scan code, because several cases share the same
        // sleeping and beep lines.
        EXPECT_EQ(status_report(c.settings), c.report)
            << "mask " << c.settings.hot_key.mask << " scan " << c.settings.hot_key.scan_code;
    }
}

// A default-constructed Settings must match a fresh installation's report.
TEST(ZentoStatus, TheDefaultsReportCtrlSpaceBar) {
    EXPECT_EQ(status_report(Settings{}), "\n\tAwake\n\tBeep\n\tHotkey is Ctrl SpaceBar\n");
}

// Codes 85 and 65535 lie past the table and must both give the empty name.
TEST(ZentoStatus, NamesScanCodes) {
    const std::pair<unsigned, const char*> cases[] = {
        {0, ""},           {1, "ESC"},         {14, "BS"},        {28, "ENTER"},
        {29, "CTRL"},      {39, ";"},          {40, "'"},         {41, "~"},
        {43, "\\"},        {49, "N"},          {50, "M"},         {53, "/"},
        {54, "RightShift"}, {56, "Alt"},       {57, "SpaceBar"},  {64, "F6"},
        {68, "F10"},       {70, "ScrollLock"}, {74, "Grey-Minus"}, {75, "LeftArrow"},
        {76, "Keypad-5"},  {77, "RightArrow"}, {78, "Grey-Plus"}, {84, "SysReq"},
        {85, ""},          {65535, ""},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(scan_code_name(code), name) << code;
}

// Codes 1..84 must each have a non-empty name and no two may be equal, so a blank or duplicated
// table entry fails here; code 0 alone is allowed to be empty.
TEST(ZentoStatus, EveryKeyHasItsOwnName) {
    EXPECT_FALSE(scan_code_name(55).empty());
    for (unsigned a = 1; a < SCAN_CODE_NAME_COUNT; ++a) {
        EXPECT_FALSE(scan_code_name(a).empty()) << a;
        for (unsigned b = a + 1; b < SCAN_CODE_NAME_COUNT; ++b)
            EXPECT_NE(scan_code_name(a), scan_code_name(b)) << a << " and " << b;
    }
}

// 0x50 sets bits 6 and 4, so CapsLock comes before ScrlLock; 0xFF00 sets only bits above 7 and so
// names nothing.
TEST(ZentoStatus, KeyStateNamesRunFromBitSevenDown) {
    EXPECT_EQ(key_state_names(0), "");
    EXPECT_EQ(key_state_names(0x80), "Ins ");
    EXPECT_EQ(key_state_names(0x50), "CapsLock ScrlLock ");
    EXPECT_EQ(key_state_names(0x0C), "Alt Ctrl ");
    EXPECT_EQ(key_state_names(0xFF00), "");
}

// Compared byte for byte, including both leading line feeds and the blank line after the title.
TEST(ZentoStatus, UsageText) {
    EXPECT_EQ(usage_text(),
              "\nZENTO (v1.05) - File Name Completion (TSR)\n\n"
              "usage:  ZENTO [sleep|awake|[no]beep|hotkey mask scan|quit]\n");
}

}  // namespace
}  // namespace zento
