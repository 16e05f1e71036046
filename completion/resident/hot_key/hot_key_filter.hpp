// Finds the hot key in the bytes typed on the terminal: passed bytes and hot-key presses out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zento {

enum class TypedKind { BYTES, HOT_KEY };

// Typed input in order: bytes to pass on, or one press of the hot key (its bytes swallowed).
struct TypedEvent {
    TypedKind kind = TypedKind::BYTES;
    std::string bytes;

    friend bool operator==(const TypedEvent&, const TypedEvent&) = default;
};

// Splits typed bytes into keys (a byte; Esc and a byte; an Esc [ ... or Esc O ... sequence) and
// swallows each key whose bytes are one of the hot-key sequences. Bytes that may still become the
// hot key are held back until the key is complete; every other byte passes at once and in order.
// Inside a bracketed paste (Esc [200~ ... Esc [201~) nothing is a hot key. Handed the quiet
// moment instead of reading a clock: a lone Esc is a key of its own only once the input pauses.
class HotKeyFilter {
public:
    // The sequences that are the hot key; none while asleep or removed.
    void set_sequences(std::vector<std::string> sequences);

    void feed(std::string_view typed, std::vector<TypedEvent>& events);

    // The input has paused: a key still open (Esc, Esc O, a cut-off sequence) ends here; a
    // paste mark cut off by the pause goes on (its bytes are passed on now).
    void quiet(std::vector<TypedEvent>& events);

    // A paste whose end mark never came (the typing has long paused): it ends here, with any
    // key still open.
    void end_paste(std::vector<TypedEvent>& events);

    // A key is open that a pause would end: call quiet() after a short pause with no input.
    bool key_open() const { return state_ != State::GROUND && !kept_over_pause_; }
    bool in_paste() const { return paste_; }

private:
    enum class State { GROUND, ESCAPE, CSI, SS3 };

    void step(char byte, std::vector<TypedEvent>& events);
    void start_key(char byte, std::vector<TypedEvent>& events);
    void extend(char byte, std::vector<TypedEvent>& events);
    void end_key(std::vector<TypedEvent>& events);
    bool may_become_hot() const;

    static constexpr std::size_t KEY_BYTES_KEPT = 16;  // longer keys are never hot nor paste marks

    std::vector<std::string> sequences_;
    State state_ = State::GROUND;
    std::string key_;          // the open key's bytes (up to KEY_BYTES_KEPT)
    bool key_overlong_ = false;
    std::string held_;         // bytes of the open key not yet passed on
    bool released_ = false;    // the open key is known not to be the hot key
    bool kept_over_pause_ = false;  // the open key, a cut-off paste mark, outlasted a pause
    bool paste_ = false;
};

}  // namespace zento
