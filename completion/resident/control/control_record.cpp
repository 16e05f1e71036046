// Encoding, decoding and handling the control record.
#include "control_record.hpp"

namespace zento {
namespace {

// This order fixes the wire layout: word i goes to bytes 2i and 2i+1, so the mask (word 5) sits at
// offset 10.
std::array<std::uint16_t, 8> words_of(const ControlRecord& r) {
    return {r.request,  r.sleeping,     r.sleeping_given,    r.beep,
            r.beep_given, r.hot_key_mask, r.hot_key_scan_code, r.hot_key_given};
}

bool is_flag(std::uint16_t word) { return word == 0 || word == 1; }

// Checks only what a running copy could send. A value is range-checked only when its given word is
// 1, so an ungiven mask of 999 passes.
bool well_formed(const ControlRecord& r) {
    // REQUEST_QUERY (2) is the highest request, so 3 and above are refused.
    if (r.request > REQUEST_QUERY) return false;
    if (!is_flag(r.sleeping_given) || !is_flag(r.beep_given) || !is_flag(r.hot_key_given))
        return false;
    if (r.sleeping_given && !is_flag(r.sleeping)) return false;
    if (r.beep_given && !is_flag(r.beep)) return false;
    if (r.hot_key_given &&
        (r.hot_key_mask > MAX_HOTKEY_MASK || r.hot_key_scan_code < MIN_HOTKEY_SCAN ||
         r.hot_key_scan_code > MAX_HOTKEY_SCAN))
        return false;
    return true;
}

}  // namespace

ControlBytes encode_control_record(const ControlRecord& record) {
    ControlBytes bytes{};
    const auto words = words_of(record);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Low byte first: 0x1234 goes out as 34h, 12h.
        bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    return bytes;
}

std::optional<ControlRecord> decode_control_record(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != CONTROL_RECORD_SIZE) return std::nullopt;
    auto word = [&](std::size_t i) {
        // Both bytes are promoted to int before the shift, so the high byte survives; the result
        // is cut back to 16 bits.
        return static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    };
    ControlRecord r;
    r.request = word(0);
    r.sleeping = word(1);
    r.sleeping_given = word(2);
    r.beep = word(3);
    r.beep_given = word(4);
    r.hot_key_mask = word(5);
    r.hot_key_scan_code = word(6);
    r.hot_key_given = word(7);
    // The whole record is filled before the check, so a bad value in any field refuses all of it.
    if (!well_formed(r)) return std::nullopt;
    return r;
}

Settings settings_in(const ControlRecord& record) {
    Settings s;
    s.sleeping = record.sleeping;
    s.beep = record.beep;
    s.hot_key.mask = record.hot_key_mask;
    s.hot_key.scan_code = record.hot_key_scan_code;
    return s;
}

// A removal returns before any settings are taken, so words given alongside `quit` are ignored. A
// refused removal forces sleeping to 1 and leaves the record as sent.
ControlAnswer handle_control(ControlRecord& record, Settings& settings, bool removal_allowed) {
    if (record.request == REQUEST_REMOVE) {
        if (removal_allowed) return {ControlAction::REMOVED, REMOVAL_DONE};
        settings.sleeping = 1;
        return {ControlAction::REFUSED, REMOVAL_REFUSED};
    }
    // Only words marked as given change the resident settings. The given words and the request
    // stay in the record as the sender set them.
    if (record.sleeping_given) settings.sleeping = record.sleeping;
    if (record.beep_given) settings.beep = record.beep;
    if (record.hot_key_given) {
        settings.hot_key.mask = record.hot_key_mask;
        settings.hot_key.scan_code = record.hot_key_scan_code;
    }
    // All four values are written back whether given or not, so the sender learns every resident
    // setting. That is how a query works.
    record.sleeping = settings.sleeping;
    record.beep = settings.beep;
    record.hot_key_mask = settings.hot_key.mask;
    record.hot_key_scan_code = settings.hot_key.scan_code;
    // The result word is 0 for a change or a query.
    return {ControlAction::ANSWERED, 0};
}

}  // namespace zento
