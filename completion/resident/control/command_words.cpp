// Reading ZENTO's command words.
#include "command_words.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace zento {
namespace {

// Folds only 'A'..'Z'; every other byte passes through unchanged.
char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `word` is lowered, so `name` must be given in lowercase; "SLEEP" matches "sleep".
bool word_is(std::string_view word, std::string_view name) {
    if (word.size() != name.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower_ascii(word[i]) != name[i]) return false;
    return true;
}

}  // namespace

std::uint16_t number_word(std::string_view word) {
    // strtoll needs a terminated string, which a string_view does not guarantee.
    const std::string text(word);
    // The number's long is 32 bits wide: beyond that it saturates, as the reading does there.
    const long long value = std::clamp<long long>(std::strtoll(text.c_str(), nullptr, 10), INT32_MIN, INT32_MAX);
    // Non-numeric text reads as 0. The 16-bit cast keeps the low bits, so "70000" gives 4464 and
    // "-1" gives 65535.
    return static_cast<std::uint16_t>(value);
}

// Words apply in order, so a later sleep/awake or beep/nobeep overrides an earlier one. An unknown
// word or a bad hot key returns at once with an empty record, dropping what earlier words set.
CommandLine read_command_words(std::span<const std::string_view> words) {
    CommandLine line;
    line.words_given = !words.empty();
    ControlRecord& r = line.record;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (word_is(word, "quit")) {
            r.request = REQUEST_REMOVE;
        } else if (word_is(word, "awake") || word_is(word, "sleep")) {
            r.sleeping = word_is(word, "sleep") ? 1 : 0;
            r.sleeping_given = 1;
        } else if (word_is(word, "beep") || word_is(word, "nobeep")) {
            r.beep = word_is(word, "beep") ? 1 : 0;
            r.beep_given = 1;
        } else if (word_is(word, "hotkey")) {
            // A missing number reads as 0 and is still range-checked. Adding 2 to `i` may pass the
            // end, which just ends the loop.
            const std::uint16_t mask = i + 1 < words.size() ? number_word(words[i + 1]) : 0;
            const std::uint16_t scan = i + 2 < words.size() ? number_word(words[i + 2]) : 0;
            i += 2;
            if (mask > MAX_HOTKEY_MASK) return {CommandOutcome::BAD_MASK, ControlRecord{}, true};
            if (scan < MIN_HOTKEY_SCAN || scan > MAX_HOTKEY_SCAN)
                return {CommandOutcome::BAD_SCAN, ControlRecord{}, true};
            r.hot_key_mask = mask;
            r.hot_key_scan_code = scan;
            r.hot_key_given = 1;
        } else {
            // Any word not recognised above makes the whole line a usage error.
            return {CommandOutcome::USAGE, ControlRecord{}, true};
        }
    }
    return line;
}

}  // namespace zento
