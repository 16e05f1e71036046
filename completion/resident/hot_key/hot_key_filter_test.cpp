// The hot-key filter: bytes in, passed bytes and hot-key presses out.
#include "hot_key_filter.hpp"

#include "hot_key_keys.hpp"

#include <gtest/gtest.h>

#include <random>

namespace zento {
namespace {

// Events written as text: bytes as they are, each hot-key press as "<HOT>".
std::string render(const std::vector<TypedEvent>& events) {
    std::string text;
    for (const TypedEvent& e : events) text += e.kind == TypedKind::HOT_KEY ? "<HOT>" : e.bytes;
    return text;
}

std::string run(HotKey key, std::string_view input, bool quiet_at_end = true) {
    HotKeyFilter filter;
    filter.set_sequences(hot_key_sequences(key));
    std::vector<TypedEvent> events;
    filter.feed(input, events);
    if (quiet_at_end) filter.quiet(events);
    return render(events);
}

using namespace std::string_literals;
using namespace std::string_view_literals;

TEST(ZentoResidentFilter, FindsTheHotKeyInTypedBytes) {
    const HotKey ctrl_space{KEY_CTRL, 57};
    const HotKey f1{0, 59};
    const HotKey alt_x{KEY_ALT, 45};
    const HotKey esc{0, 1};
    const HotKey shift_a{KEY_LEFT_SHIFT, 30};
    struct Case {
        HotKey key;
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {ctrl_space, "cat autoe\0"s, "cat autoe<HOT>"},
        {ctrl_space, "a\0b\0"s, "a<HOT>b<HOT>"},
        {ctrl_space, "a b", "a b"},
        {ctrl_space, "\x1b\0"s, "<HOT>"},  // Ctrl+Alt+Space has Ctrl too
        {ctrl_space, "\x1b[200~a\0b\x1b[201~\0"s, "\x1b[200~a\0b\x1b[201~<HOT>"s},
        {f1, "x\x1bOPy", "x<HOT>y"},
        {f1, "\x1b[11~\x1b[1;2P", "<HOT><HOT>"},
        {f1, "\x1bOQ\x1b[12~", "\x1bOQ\x1b[12~"},
        {f1, "\x1b[1;2Q", "\x1b[1;2Q"},
        {alt_x, "\x1bx\x1bX", "<HOT><HOT>"},
        {alt_x, "x\x1b[A", "x\x1b[A"},
        {esc, "\x1b", "<HOT>"},
        {esc, "\x1b[A", "\x1b[A"},
        {esc, "\x1b\x1b", "<HOT><HOT>"},
        {shift_a, "aAb", "a<HOT>b"},
        {shift_a, "\x1bOA\x1b[1;2A", "\x1bOA\x1b[1;2A"},  // cursor keys end in 'A' but are not it
        {shift_a, "\x1b[200~A\x1b[201~A", "\x1b[200~A\x1b[201~<HOT>"},
        {ctrl_space, "\x1b[12\x01x\0"s, "\x1b[12\x01x<HOT>"s},  // a broken sequence ends early
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.key, c.input), c.expected) << "input: " << ::testing::PrintToString(c.input);
}

TEST(ZentoResidentFilter, HoldsOnlyWhatMayStillBeTheHotKey) {
    HotKeyFilter filter;
    filter.set_sequences(hot_key_sequences({0, 59}));  // F1
    std::vector<TypedEvent> events;
    filter.feed("ab\x1bO", events);
    EXPECT_EQ(render(events), "ab");
    EXPECT_TRUE(filter.key_open());
    filter.feed("Q", events);
    EXPECT_EQ(render(events), "ab\x1bOQ");
    EXPECT_FALSE(filter.key_open());

    events.clear();
    filter.feed("\x1b", events);
    EXPECT_EQ(render(events), "");
    filter.quiet(events);  // a lone Esc after a pause is the Esc key, passed on
    EXPECT_EQ(render(events), "\x1b");
}

// A link that pauses inside a paste mark: the paste still begins and ends there.
TEST(ZentoResidentFilter, PasteMarksCutByAPause) {
    HotKeyFilter filter;
    filter.set_sequences(hot_key_sequences({KEY_CTRL, 57}));  // Ctrl+Space
    std::vector<TypedEvent> events;
    for (std::string_view piece : {"\x1b[20"sv, "0~a\0b\x1b"sv, "[20"sv, "1~\0"sv}) {
        filter.feed(piece, events);
        filter.quiet(events);
        EXPECT_FALSE(filter.key_open());  // a further pause would change nothing: no timer
    }
    EXPECT_EQ(render(events), "\x1b[200~a\0b\x1b[201~<HOT>"s);
    EXPECT_FALSE(filter.in_paste());
    // A paste whose end mark is lost ends when the session gives up waiting for it.
    events.clear();
    filter.feed("\x1b[200~a\0\x1b[20"s, events);
    filter.quiet(events);
    ASSERT_TRUE(filter.in_paste());
    filter.end_paste(events);
    filter.feed("\0"s, events);
    EXPECT_EQ(render(events), "\x1b[200~a\0\x1b[20<HOT>"s);
    // Esc [ before a pause is still a key of its own (here Alt+[, the hot key).
    events.clear();
    filter.set_sequences(hot_key_sequences({KEY_ALT, 26}));
    filter.feed("\x1b[", events);
    filter.quiet(events);
    filter.feed("x", events);
    EXPECT_EQ(render(events), "<HOT>x");
}

TEST(ZentoResidentFilter, ChunkBoundariesDoNotMatter) {
    std::mt19937 random(7);
    const std::string alphabet = "ab \x1b[O1;5P~\x7f"s + '\0';
    for (HotKey key : {HotKey{KEY_CTRL, 57}, HotKey{0, 59}, HotKey{KEY_CTRL, 59}, HotKey{0, 25}}) {
        for (int round = 0; round < 200; ++round) {
            std::string input;
            for (int i = 0; i < 40; ++i) input += alphabet[random() % alphabet.size()];
            const std::string whole = run(key, input);
            HotKeyFilter filter;
            filter.set_sequences(hot_key_sequences(key));
            std::vector<TypedEvent> events;
            for (std::size_t i = 0; i < input.size();) {
                const std::size_t n = 1 + random() % 5;
                filter.feed(std::string_view(input).substr(i, n), events);
                i += n;
            }
            filter.quiet(events);
            ASSERT_EQ(render(events), whole) << ::testing::PrintToString(input);
        }
    }
}

TEST(ZentoResidentFilter, PassesEverythingUnchangedWithoutSequences) {
    std::mt19937 random(11);
    std::string input;
    for (int i = 0; i < 5000; ++i) input += static_cast<char>(random() & 0xFF);
    HotKeyFilter filter;  // asleep or removed: no sequences
    std::vector<TypedEvent> events;
    filter.feed(input, events);
    filter.quiet(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bytes, input);
    EXPECT_EQ(run({KEY_CTRL, 57}, "x\0y"s), "x<HOT>y");
}

}  // namespace
}  // namespace zento
