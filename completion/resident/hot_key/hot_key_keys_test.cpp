// The hot keys the host can see, and the bytes that are each of them.
#include "hot_key_keys.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace zento {
namespace {

// Exact match of a whole sequence, not of a prefix.
bool has(const std::vector<std::string>& sequences, std::string_view bytes) {
    return std::find(sequences.begin(), sequences.end(), bytes) != sequences.end();
}

// Each case lists bytes that must be among the key's sequences (in) and bytes that must not (out).
TEST(ZentoResidentKeys, SequencesOfHotKeys) {
    struct Case {
        HotKey key;
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    // A form matches when its state has every bit of the mask. Mask 0 takes every form of the key,
    // while a mask with Ctrl drops plain " ". Both Shift bits match "A" because SEEN_SHIFT carries
    // both.
    const Case cases[] = {
        {{KEY_CTRL, 57}, {std::string(1, '\0'), std::string("\x1b\0", 2)}, {" ", "\x1b "}},
        {{0, 57}, {" ", std::string(1, '\0'), "\x1b "}, {}},
        {{KEY_ALT, 57}, {"\x1b ", std::string("\x1b\0", 2)}, {" ", std::string(1, '\0')}},
        {{KEY_CTRL, 30}, {"\x01", "\x1b\x01"}, {"a", "A"}},
        {{0, 30}, {"a", "A", "\x01", "\x1b" "a"}, {}},
        {{KEY_LEFT_SHIFT, 30}, {"A", "\x1b" "A"}, {"a", "\x01"}},
        {{KEY_RIGHT_SHIFT | KEY_LEFT_SHIFT, 30}, {"A"}, {"a"}},
        {{KEY_ALT | KEY_CTRL, 46}, {"\x1b\x03"}, {"\x03", "\x1b" "c"}},
        {{KEY_ALT, 2}, {"\x1b" "1", "\x1b!"}, {"1"}},
        {{0, 59}, {"\x1bOP", "\x1b[11~", "\x1b[1;5P"}, {}},
        {{KEY_CTRL, 59}, {"\x1b[1;5P", "\x1b[1;7P", "\x1b[1;8P"}, {"\x1bOP", "\x1b[1;2P"}},
        {{KEY_ALT | KEY_CTRL, 83}, {"\x1b[3;7~", "\x1b[3;8~"}, {"\x1b[3~", "\x1b[3;5~"}},
        {{0, 64}, {"\x1b[17~"}, {}},
        {{0, 72}, {"\x1b[A", "\x1bOA"}, {}},
        {{KEY_ALT, 75}, {"\x1b[1;3D"}, {"\x1b[D"}},
        {{0, 15}, {"\t", "\x1b[Z"}, {}},
        {{KEY_LEFT_SHIFT, 15}, {"\x1b[Z"}, {"\t"}},
        {{0, 28}, {"\r"}, {"\n"}},
        {{KEY_CTRL, 36}, {"\n"}, {"\r"}},
        {{0, 1}, {"\x1b"}, {}},
        {{0, 14}, {"\x7f", "\x1b\x7f"}, {"\b"}},
        {{KEY_CTRL, 35}, {"\b"}, {"\x7f"}},
        {{0, 78}, {"\x1bOk"}, {"+"}},
    };
    // Each case's sequences are built once, then checked against every listed byte string.
    for (const Case& c : cases) {
        const auto sequences = hot_key_sequences(c.key);
        for (const auto& bytes : c.in)
            EXPECT_TRUE(has(sequences, bytes)) << c.key.mask << "," << c.key.scan_code;
        for (const auto& bytes : c.out)
            EXPECT_FALSE(has(sequences, bytes)) << c.key.mask << "," << c.key.scan_code;
    }
}

TEST(ZentoResidentKeys, LockBitsAndKeysWithoutBytesAreNeverSeen) {
    // No form carries a lock bit, so a mask with one never passes the (state & mask) == mask test,
    // for any scan code 1..84.
    for (std::uint16_t lock : {KEY_SCROLL_LOCK, KEY_NUM_LOCK, KEY_CAPS_LOCK, KEY_INSERT})
        for (std::uint16_t scan = 1; scan <= 84; ++scan)
            EXPECT_TRUE(hot_key_sequences({static_cast<std::uint16_t>(lock | KEY_CTRL), scan}).empty());
    // These scan codes fall to the default branch of key_forms, which adds no form.
    for (int scan : {29, 42, 54, 56, 58, 69, 70, 84})
        EXPECT_TRUE(key_forms(static_cast<std::uint16_t>(scan)).empty()) << scan;
}

TEST(ZentoResidentKeys, EverySeenKeyHasItsOwnBytes) {
    // No two keys send the same bytes, so a hot key never fires on another key.
    std::vector<std::pair<std::string, int>> all;
    // Collects every form of every scan code 1..84 as (bytes, scan) pairs.
    for (std::uint16_t scan = 1; scan <= 84; ++scan)
        for (const KeyForm& form : key_forms(scan)) all.push_back({form.bytes, scan});
    // Sorting by bytes, then by scan code, puts equal byte strings side by side, so one pass over
    // neighbours finds every shared string.
    std::sort(all.begin(), all.end());
    for (std::size_t i = 1; i < all.size(); ++i) {
        // Equal bytes from the same scan code pass; only a string sent by two different keys
        // fails.
        if (all[i].first == all[i - 1].first) {
            EXPECT_EQ(all[i].second, all[i - 1].second) << "bytes shared by two keys";
        }
    }
}

}  // namespace
}  // namespace zento
