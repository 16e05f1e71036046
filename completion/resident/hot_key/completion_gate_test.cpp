// The request, the safe moment and the keys held while a request waits.
#include "completion_gate.hpp"

#include <gtest/gtest.h>

namespace zento {
namespace {

using namespace std::chrono_literals;

// Builds a plain-bytes event; HOT below is a press with no bytes.
TypedEvent bytes(std::string text) { return {TypedKind::BYTES, std::move(text)}; }
const TypedEvent HOT{TypedKind::HOT_KEY, {}};

TEST(ZentoResidentGate, KeysAfterTheHotKeyWaitForTheCompletion) {
    CompletionGate gate;
    const auto t0 = RelayClock::time_point{} + 1h;
    std::string to_shell;
    // The first HOT opens the request at t0. " x" and "y" are held, and the second HOT is
    // swallowed.
    gate.typed({bytes("cat autoe"), HOT, bytes(" x"), HOT, bytes("y")}, t0, to_shell);
    EXPECT_EQ(to_shell, "cat autoe");
    EXPECT_TRUE(gate.waiting());
    to_shell.clear();
    // Still waiting, so "z" joins the held bytes rather than to_shell.
    gate.typed({bytes("z")}, t0 + 5ms, to_shell);
    EXPECT_EQ(to_shell, "");
    EXPECT_EQ(gate.close(), " xyz");  // the second press came while waiting: dropped
    EXPECT_FALSE(gate.waiting());
}

TEST(ZentoResidentGate, RunsOnceTheSessionIsQuiet) {
    CompletionGate gate;
    const auto t0 = RelayClock::time_point{} + 1h;
    std::string to_shell;
    EXPECT_EQ(gate.check(t0, t0), Moment::WAIT);
    EXPECT_EQ(gate.due(t0), RelayClock::time_point::max());
    gate.typed({HOT}, t0, to_shell);
    // now t0+10ms is before t0+QUIET_TIME, and the give-up time is far off, so check returns WAIT.
    EXPECT_EQ(gate.check(t0 + 10ms, t0), Moment::WAIT);  // typed or echoed just now
    // min(t0+30ms, t0+1500ms).
    EXPECT_EQ(gate.due(t0), t0 + QUIET_TIME);
    // Output arrived 20 ms after the press: the quiet time counts from then.
    EXPECT_EQ(gate.check(t0 + QUIET_TIME, t0 + 20ms), Moment::WAIT);
    EXPECT_EQ(gate.due(t0 + 20ms), t0 + 20ms + QUIET_TIME);
    // t0+50ms reaches t0+20ms+30ms, so check returns RUN.
    EXPECT_EQ(gate.check(t0 + 20ms + QUIET_TIME, t0 + 20ms), Moment::RUN);
}

TEST(ZentoResidentGate, PressAfterAQuietSpellRunsAtOnce) {
    CompletionGate gate;
    const auto t0 = RelayClock::time_point{} + 1h;
    std::string to_shell;
    gate.typed({HOT}, t0 + 100ms, to_shell);
    // Activity last came at t0, so the session has been quiet since t0+30ms. The press at t0+100ms
    // runs at once, and due is already in the past.
    EXPECT_EQ(gate.check(t0 + 100ms, t0), Moment::RUN);
    EXPECT_EQ(gate.due(t0), t0 + QUIET_TIME);
}

TEST(ZentoResidentGate, GivesUpWhenOutputNeverPauses) {
    CompletionGate gate;
    const auto t0 = RelayClock::time_point{} + 1h;
    std::string to_shell;
    // The byte after the press is held, not passed to the shell.
    gate.typed({HOT, bytes("\x03")}, t0, to_shell);
    const auto late = t0 + GIVE_UP_TIME;
    // Activity 1ms earlier keeps it from being quiet, but now equals requested_+GIVE_UP_TIME, so
    // check returns GIVE_UP.
    EXPECT_EQ(gate.check(late, late - 1ms), Moment::GIVE_UP);
    // min(late-1ms+30ms, t0+1500ms) is late.
    EXPECT_EQ(gate.due(late - 1ms), late);
    EXPECT_EQ(gate.close(), "\x03");
}

}  // namespace
}  // namespace zento
