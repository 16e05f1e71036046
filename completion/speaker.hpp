// The speaker the completion sounds its tones on.
#pragma once

namespace zento {

class Speaker {
public:
    virtual ~Speaker() = default;
    // Sounds a tone of `hertz` for `milliseconds`.
    virtual void tone(unsigned hertz, unsigned milliseconds) = 0;
};

// Tones of the completion step.
inline constexpr unsigned NO_MATCH_TONE_HZ = 200;
inline constexpr unsigned NO_MATCH_TONE_MS = 10;
inline constexpr unsigned SEVERAL_MATCHES_TONE_HZ = 400;
inline constexpr unsigned SEVERAL_MATCHES_TONE_MS = 20;

}  // namespace zento
