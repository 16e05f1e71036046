// The hot-key filter over typed bytes.
#include "hot_key_filter.hpp"

namespace zento {
namespace {

constexpr char ESC = '\x1b';
// end_key compares whole keys against these two marks to switch paste_ on and off.
constexpr std::string_view PASTE_START = "\x1b[200~";
constexpr std::string_view PASTE_END = "\x1b[201~";

// Appends to the last BYTES event when there is one, so a run of passed bytes forms a single
// event. An empty view adds nothing.
void emit_bytes(std::string_view bytes, std::vector<TypedEvent>& events) {
    if (bytes.empty()) return;
    if (events.empty() || events.back().kind != TypedKind::BYTES)
        events.push_back({TypedKind::BYTES, {}});
    events.back().bytes.append(bytes);
}

bool in_range(char c, int low, int high) {
    // The cast through unsigned char makes bytes 0x80 and above compare as 128..255 rather than as
    // negative values.
    const int v = static_cast<unsigned char>(c);
    return v >= low && v <= high;
}

}  // namespace

void HotKeyFilter::set_sequences(std::vector<std::string> sequences) {
    sequences_ = std::move(sequences);
}

void HotKeyFilter::feed(std::string_view typed, std::vector<TypedEvent>& events) {
    // All state lives in the members, so input split into chunks at any point yields the same
    // events as one whole feed.
    for (char byte : typed) step(byte, events);
}

void HotKeyFilter::quiet(std::vector<TypedEvent>& events) {
    if (state_ == State::GROUND) return;
    // A paste mark cut by a pause (a slow link) is still that mark: its key stays open, so that
    // the paste is seen to begin or end, while its bytes go on now. Outside a paste only a
    // prefix longer than Esc [ counts, so that Esc and Alt+[ stay keys of their own.
    const std::string_view mark = paste_ ? PASTE_END : PASTE_START;
    // "\x1b[20" before a pause has more than 2 bytes and starts PASTE_START: its held bytes go
    // out, and the key stays open in CSI so a later "0~" completes the mark. "\x1b[" alone falls
    // through to end_key and can be Alt+[.
    if (!key_overlong_ && (paste_ || key_.size() > 2) && mark.starts_with(key_)) {
        emit_bytes(held_, events);
        held_.clear();
        released_ = true;
        kept_over_pause_ = true;
        return;
    }
    end_key(events);
}

void HotKeyFilter::end_paste(std::vector<TypedEvent>& events) {
    // The open key is ended while paste_ is still set, so it cannot count as the hot key.
    if (state_ != State::GROUND) end_key(events);
    paste_ = false;
}

void HotKeyFilter::step(char byte, std::vector<TypedEvent>& events) {
    switch (state_) {
    case State::GROUND:
        start_key(byte, events);
        return;
    case State::ESCAPE:
        // '[' and 'O' open CSI and SS3. A second Esc ends the first as a key of its own
        // ("\x1b\x1b" is two presses). Any other byte completes an Esc+byte key.
        if (byte == '[') {
            state_ = State::CSI;
            extend(byte, events);
        } else if (byte == 'O') {
            state_ = State::SS3;
            extend(byte, events);
        } else if (byte == ESC) {
            end_key(events);
            start_key(byte, events);
        } else {
            extend(byte, events);
            end_key(events);
        }
        return;
    case State::CSI:
        // 0x20..0x3F are parameter and intermediate bytes that keep the sequence open; 0x40..0x7E
        // is the final byte that ends it.
        if (in_range(byte, 0x20, 0x3F)) {
            extend(byte, events);
        } else if (in_range(byte, 0x40, 0x7E)) {
            extend(byte, events);
            end_key(events);
        } else {  // a broken sequence ends before this byte, which starts a key of its own
            end_key(events);
            start_key(byte, events);
        }
        return;
    case State::SS3:
        // An SS3 key takes exactly one printable byte after Esc O.
        if (in_range(byte, 0x20, 0x7E)) {
            extend(byte, events);
            end_key(events);
        } else {
            end_key(events);
            start_key(byte, events);
        }
        return;
    }
}

void HotKeyFilter::start_key(char byte, std::vector<TypedEvent>& events) {
    key_.clear();
    key_overlong_ = false;
    held_.clear();
    released_ = false;
    kept_over_pause_ = false;
    // Only Esc opens a key of several bytes; any other byte is a one-byte key and ends at once.
    state_ = byte == ESC ? State::ESCAPE : State::GROUND;
    extend(byte, events);
    if (state_ == State::GROUND) end_key(events);
}

void HotKeyFilter::extend(char byte, std::vector<TypedEvent>& events) {
    // Past KEY_BYTES_KEPT bytes, key_overlong_ keeps the key from matching a sequence or a paste
    // mark.
    if (key_.size() < KEY_BYTES_KEPT)
        key_.push_back(byte);
    else
        key_overlong_ = true;
    // Once the key is known not to be hot, its later bytes pass straight through.
    if (released_) {
        emit_bytes(std::string_view(&byte, 1), events);
        return;
    }
    held_.push_back(byte);
    // Held bytes are flushed as soon as key_ is no prefix of any sequence. With F1, "\x1bO" is a
    // prefix of "\x1bOP", but "\x1bOQ" is not, so all three bytes go out.
    if (!may_become_hot()) {
        emit_bytes(held_, events);
        held_.clear();
        released_ = true;
    }
}

bool HotKeyFilter::may_become_hot() const {
    if (paste_ || key_overlong_) return false;
    for (const std::string& sequence : sequences_)
        if (std::string_view(sequence).starts_with(key_)) return true;
    return false;
}

void HotKeyFilter::end_key(std::vector<TypedEvent>& events) {
    state_ = State::GROUND;
    bool hot = false;
    // Only an exact match of a key never released counts, and never inside a paste.
    if (!released_ && !paste_ && !key_overlong_)
        for (const std::string& sequence : sequences_)
            if (sequence == key_) hot = true;
    if (hot)
        events.push_back({TypedKind::HOT_KEY, {}});
    else
        emit_bytes(held_, events);
    // The paste state changes after the hot-key test, so the mark itself is never the hot key
    // while a paste is open.
    if (!key_overlong_) {
        if (key_ == PASTE_START) paste_ = true;
        if (key_ == PASTE_END) paste_ = false;
    }
    held_.clear();
    key_.clear();
    key_overlong_ = false;
    released_ = false;
    kept_over_pause_ = false;
}

}  // namespace zento
