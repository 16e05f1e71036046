// The control record on the wire and the control handler's answers.
#include "control_record.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zento {
namespace {

// Every field is set away from its default. The mask 0x1234 shows the byte order: 34h at offset
// 10, then 12h.
TEST(ZentoResidentRecord, EncodesEightLittleEndianWordsInFieldOrder) {
    const ControlRecord r{2, 1, 1, 0, 1, 0x1234, 59, 1};
    const ControlBytes bytes = encode_control_record(r);
    const ControlBytes want = {2, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0x34, 0x12, 59, 0, 1, 0};
    EXPECT_EQ(bytes, want);
}

// Each record passes the decoder's checks; the last two sit on the boundaries (mask 255, scan 84;
// mask 0, scan 1). Otherwise the round trip would come back empty.
TEST(ZentoResidentRecord, DecodesWhatItEncodes) {
    const ControlRecord records[] = {
        {}, {1, 0, 0, 1, 0, 4, 57, 0}, {0, 1, 1, 0, 1, 255, 84, 1}, {2, 0, 0, 1, 0, 0, 1, 1}};
    for (const ControlRecord& r : records) {
        const ControlBytes bytes = encode_control_record(r);
        const auto back = decode_control_record(bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, r);
    }
}

TEST(ZentoResidentRecord, RefusesMalformedRecords) {
    struct Case {
        const char* what;
        ControlRecord record;
    };
    // Each case spoils one word of an otherwise well-formed record. The encoder writes any value,
    // so only the decoder can refuse it.
    const Case cases[] = {
        {"request 3", {3, 0, 0, 1, 0, 4, 57, 0}},
        {"sleeping given 2", {0, 1, 2, 1, 0, 4, 57, 0}},
        {"sleeping 5 given", {0, 5, 1, 1, 0, 4, 57, 0}},
        {"beep 2 given", {0, 0, 0, 2, 1, 4, 57, 0}},
        {"mask 256 given", {0, 0, 0, 1, 0, 256, 57, 1}},
        {"scan 0 given", {0, 0, 0, 1, 0, 4, 0, 1}},
        {"scan 85 given", {0, 0, 0, 1, 0, 4, 85, 1}},
        {"hot key given 7", {0, 0, 0, 1, 0, 4, 57, 7}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decode_control_record(encode_control_record(c.record)).has_value()) << c.what;
    const ControlBytes good = encode_control_record(ControlRecord{});
    // The first 15 bytes of a valid record: the size check alone refuses them.
    EXPECT_FALSE(decode_control_record(std::span<const std::uint8_t>(good.data(), 15)));
    const std::vector<std::uint8_t> longer(17, 0);
    EXPECT_FALSE(decode_control_record(longer));
    // A value that is not given is not checked: it is the sender's default, ignored.
    EXPECT_TRUE(decode_control_record(encode_control_record({0, 9, 0, 9, 0, 999, 0, 0})));
}

// The resident copy starts from the defaults with beep off. Only sleeping is given, so beep stays
// 0 and the hot key stays Ctrl+Space, even though the record carries beep 1 and 8/30.
TEST(ZentoResidentRecord, HandlerTakesOnlyGivenSettingsAndReportsItsOwn) {
    Settings resident;
    resident.beep = 0;
    ControlRecord change{REQUEST_CHANGE, 1, 1, 1, 0, 8, 30, 0};  // sleep given; beep, hot key not
    const ControlAnswer answer = handle_control(change, resident, true);
    EXPECT_EQ(answer.action, ControlAction::ANSWERED);
    EXPECT_EQ(resident.sleeping, 1);
    EXPECT_EQ(resident.beep, 0);
    EXPECT_EQ(resident.hot_key, (HotKey{KEY_CTRL, SCAN_SPACE_BAR}));
    // After the write-back, the record's four settings are the resident's, not the values the
    // sender put there.
    EXPECT_EQ(settings_in(change), resident);

    // Beep 1 and hot key 12/83 are given here; sleeping is not given, so it keeps the 1 set above.
    ControlRecord hot{REQUEST_CHANGE, 0, 0, 1, 1, 12, 83, 1};
    handle_control(hot, resident, true);
    EXPECT_EQ(resident.beep, 1);
    EXPECT_EQ(resident.hot_key, (HotKey{12, 83}));

    const Settings before = resident;
    // A query gives no words, so it changes nothing and only fills in the record.
    ControlRecord query{REQUEST_QUERY, 0, 0, 1, 0, 4, 57, 0};
    handle_control(query, resident, true);
    EXPECT_EQ(resident, before);
    EXPECT_EQ(settings_in(query), resident);
}

TEST(ZentoResidentRecord, RemovalRemovesOrRefusesAndSleeps) {
    Settings resident;
    // Beep is given together with the removal request; the handler returns before taking it.
    ControlRecord quit{REQUEST_REMOVE, 0, 0, 1, 1, 4, 57, 0};
    ControlAnswer answer = handle_control(quit, resident, true);
    EXPECT_EQ(answer.action, ControlAction::REMOVED);
    EXPECT_EQ(answer.result, REMOVAL_DONE);
    EXPECT_EQ(resident, Settings{});  // beep given with quit changes nothing

    // The same record with removal not allowed: it is refused, and the copy is put to sleep
    // instead.
    answer = handle_control(quit, resident, false);
    EXPECT_EQ(answer.action, ControlAction::REFUSED);
    EXPECT_EQ(answer.result, REMOVAL_REFUSED);
    EXPECT_EQ(resident.sleeping, 1);
}

}  // namespace
}  // namespace zento
