// The 16-byte control record between a running copy and the resident copy, and its handler.
#pragma once

#include "settings.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace zento {

inline constexpr std::size_t CONTROL_RECORD_SIZE = 16;

// Values of the request word.
inline constexpr std::uint16_t REQUEST_CHANGE = 0;
inline constexpr std::uint16_t REQUEST_REMOVE = 1;
inline constexpr std::uint16_t REQUEST_QUERY = 2;

// Eight 16-bit words; the words at offsets 2, 6, 10 and 12 are the owning copy's settings.
struct ControlRecord {
    std::uint16_t request = REQUEST_CHANGE;
    std::uint16_t sleeping = 0;
    std::uint16_t sleeping_given = 0;
    std::uint16_t beep = 1;
    std::uint16_t beep_given = 0;
    std::uint16_t hot_key_mask = KEY_CTRL;
    std::uint16_t hot_key_scan_code = SCAN_SPACE_BAR;
    std::uint16_t hot_key_given = 0;

    friend bool operator==(const ControlRecord&, const ControlRecord&) = default;
};

using ControlBytes = std::array<std::uint8_t, CONTROL_RECORD_SIZE>;

// Little-endian words, in field order.
ControlBytes encode_control_record(const ControlRecord& record);

// The record in `bytes`, or nothing when it is not exactly 16 bytes or not a record a running
// copy could send (request other than 0..2, a given word other than 0 or 1, a given value out
// of its range).
std::optional<ControlRecord> decode_control_record(std::span<const std::uint8_t> bytes);

// The settings the record carries at offsets 2, 6, 10 and 12.
Settings settings_in(const ControlRecord& record);

// Result word of a removal request.
inline constexpr std::uint16_t REMOVAL_REFUSED = 0;
inline constexpr std::uint16_t REMOVAL_DONE = 1;

enum class ControlAction { ANSWERED, REMOVED, REFUSED };

struct ControlAnswer {
    ControlAction action = ControlAction::ANSWERED;
    std::uint16_t result = 0;  // for a removal: REMOVAL_DONE or REMOVAL_REFUSED; else 0
};

// The resident copy's control handler. A removal request removes (when allowed) or puts the copy
// to sleep; a change or query takes the given settings and writes the resident copy's settings
// back into the record's words at offsets 2, 6, 10 and 12.
ControlAnswer handle_control(ControlRecord& record, Settings& settings, bool removal_allowed);

}  // namespace zento
