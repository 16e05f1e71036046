// Test support: records every message box and prompt that is up while a key is read.
#pragma once

#include "screen/test_console.hpp"
#include "screen/text.hpp"

#include <string>
#include <vector>

namespace tamvedit {

// Each entry is the box's inner text, trimmed, prefixed "!" when tones sounded since the
// previous key (an alert) and "" otherwise (a plain message or a prompt with its answer).
struct MessageLog {
    std::vector<std::string> entries;
    std::size_t tones_seen = 0;

    explicit MessageLog(TestConsole& tc) {
        tc.keys.observer = [this, &tc](const ScreenImage& screen, int, int) {
            std::size_t tones = tc.speaker.tones.size();
            std::string top = screen.text(12);
            std::size_t left = top.find(static_cast<char>(213));
            if (left != std::string::npos) {
                std::string middle = screen.text(13);
                std::size_t right = middle.find(static_cast<char>(179), left + 1);
                std::string inner = middle.substr(left + 1, right - left - 1);
                entries.push_back((tones > tones_seen ? "!" : "") + trim_both(inner));
            }
            tones_seen = tones;
        };
    }
};

}  // namespace tamvedit
