// One crontab line as the scheduler keeps it: five bit sets, flags, command text, program list.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace sorvad {

inline constexpr std::uint8_t WDAY_ANY = 0x01;
inline constexpr std::uint8_t MDAY_ANY = 0x02;
inline constexpr std::uint8_t MONTH_ANY = 0x04;
inline constexpr std::uint8_t CHAIN = 0x08;

// One program information file to start; nodes keep the order of the command text.
struct ProgramNode {
    std::unique_ptr<ProgramNode> next;
    std::string path;
};

// Value v of a field is bit (v mod 8) of byte (v div 8).
template <std::size_t N>
bool bit_is_set(const std::array<std::uint8_t, N>& set, int v) {
    if (v < 0 || static_cast<std::size_t>(v) / 8 >= N) return false;
    return (set[static_cast<std::size_t>(v) / 8] >> (v % 8)) & 1;
}

struct CrontabEntry {
    std::int64_t next_run = 0;  // calendar seconds; 64-bit so that 2038 passes
    std::string command_text;
    CrontabEntry* link = nullptr;
    std::unique_ptr<ProgramNode> programs;
    std::array<std::uint8_t, 8> minutes{};
    std::array<std::uint8_t, 3> hours{};
    std::array<std::uint8_t, 4> month_days{};
    std::array<std::uint8_t, 2> months{};
    std::array<std::uint8_t, 1> week_days{};
    std::uint8_t flags = 0;
};

}  // namespace sorvad
