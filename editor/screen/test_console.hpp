// Headless console parts for tests: a scripted key source and a speaker that records tones.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console.hpp"

namespace tamvedit {

// Thrown when a test's script has no key left: the code under test wanted more keys than given.
struct KeysExhausted : std::runtime_error {
    KeysExhausted() : std::runtime_error("scripted key source ran out of keys") {}
};

// Hands out the keys given, in order. An optional observer sees the screen before each key,
// so a test can check what was shown while a prompt waited.
class ScriptedKeys : public KeySource {
public:
    ScriptedKeys() = default;
    explicit ScriptedKeys(std::vector<int> keys) : keys_(keys.begin(), keys.end()) {}
    void add(int key) { keys_.push_back(key); }
    void add(std::initializer_list<int> keys) { keys_.insert(keys_.end(), keys); }
    // Adds each character of the text as a key.
    void type(std::string_view text) {
        for (char c : text) keys_.push_back(static_cast<unsigned char>(c));
    }
    std::size_t remaining() const { return keys_.size(); }
    int next_key(const ScreenImage& screen, int row, int col) override {
        if (observer) observer(screen, row, col);
        if (keys_.empty()) throw KeysExhausted();
        int key = keys_.front();
        keys_.pop_front();
        return key;
    }
    std::function<void(const ScreenImage&, int, int)> observer;

private:
    std::deque<int> keys_;
};

struct ToneRecord {
    int frequency;
    int milliseconds;
    friend bool operator==(const ToneRecord&, const ToneRecord&) = default;
};

class RecordingSpeaker : public Speaker {
public:
    void sound(int frequency, int milliseconds) override { tones.push_back({frequency, milliseconds}); }
    std::vector<ToneRecord> tones;
};

// A console with a scripted key source and a recording speaker, installed as the toolkit's
// console on construction.
struct TestConsole {
    ScriptedKeys keys;
    RecordingSpeaker speaker;
    Console console{keys, speaker};
    TestConsole();
    const ScreenImage& screen() const { return console.screen(); }
};

}  // namespace tamvedit
