// The host's program information record: 416 bytes that say which program to start and how.
//
// Layout (offsets in bytes; numbers little-endian; texts NUL-padded):
//     0   4  signature "SVPF"
//     4   2  layout version, 1
//     6   2  number of parameters
//     8 128  program: a path, or a name looked up in PATH (at most 127 bytes)
//   136 112  start directory; empty for the scheduler's current directory (at most 111 bytes)
//   248 160  parameters, each ended by a NUL byte, one after the other
//   408   8  reserved, zero
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sorvad {

inline constexpr std::size_t PIF_SIZE = 416;
inline constexpr std::size_t PIF_PROGRAM_OFFSET = 8;
inline constexpr std::size_t PIF_PROGRAM_SIZE = 128;
inline constexpr std::size_t PIF_DIRECTORY_OFFSET = 136;
inline constexpr std::size_t PIF_DIRECTORY_SIZE = 112;
inline constexpr std::size_t PIF_PARAMETERS_OFFSET = 248;
inline constexpr std::size_t PIF_PARAMETERS_SIZE = 160;

struct ProgramRecord {
    std::string program;
    std::vector<std::string> parameters;
    std::string directory;
};

using PifBytes = std::array<std::uint8_t, PIF_SIZE>;

// The record's bytes, or an error text when a field does not fit or holds a NUL byte.
std::optional<PifBytes> encode_program_record(const ProgramRecord& record, std::string& error);

// The record read back, or none when the bytes are not such a record.
std::optional<ProgramRecord> decode_program_record(const std::uint8_t* bytes, std::size_t length);

}  // namespace sorvad
