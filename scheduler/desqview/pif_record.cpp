// Encoding and decoding the 416-byte program information record.
#include "pif_record.hpp"

#include <cstring>

namespace sorvad {

namespace {

// The signature has no terminating NUL, so it takes exactly four bytes and is compared with memcmp
// over those four bytes.
constexpr char SIGNATURE[4] = {'S', 'V', 'P', 'F'};
constexpr std::uint16_t VERSION = 1;

// Stores the value little-endian, low byte first; for example 0x0103 becomes 03 01. The std::array
// index is unchecked, so offset + 1 must lie inside the record.
void put_word(PifBytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Reads a little-endian word through a raw pointer with no length check, so callers check that the
// bytes are long enough before calling it.
std::uint16_t get_word(const std::uint8_t* bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

bool has_nul(const std::string& text) { return text.find('\0') != std::string::npos; }

// A NUL-terminated text inside a field; none when the field holds no NUL.
std::optional<std::string> text_in_field(const std::uint8_t* field, std::size_t size) {
    // The search stops at the field's size, so a field without a NUL is refused rather than read
    // past its end.
    const void* end = std::memchr(field, 0, size);
    if (!end) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(field), static_cast<const std::uint8_t*>(end) - field);
}

}  // namespace

std::optional<PifBytes> encode_program_record(const ProgramRecord& record, std::string& error) {
    // A size equal to the field's size is refused because one byte must stay free for the
    // terminating NUL. A NUL inside the text would cut it short on decoding.
    if (record.program.empty() || record.program.size() >= PIF_PROGRAM_SIZE || has_nul(record.program)) {
        error = "program must have 1 to " + std::to_string(PIF_PROGRAM_SIZE - 1) + " bytes";
        return std::nullopt;
    }
    // The directory may be empty; only its length and NUL bytes are limited.
    if (record.directory.size() >= PIF_DIRECTORY_SIZE || has_nul(record.directory)) {
        error = "start directory must have at most " + std::to_string(PIF_DIRECTORY_SIZE - 1) + " bytes";
        return std::nullopt;
    }
    std::size_t parameter_bytes = 0;
    for (const std::string& parameter : record.parameters) {
        if (has_nul(parameter)) {
            error = "a parameter holds a NUL byte";
            return std::nullopt;
        }
        // Each parameter takes its length plus one NUL; for example {"-c", "", "x"} takes 3 + 1 +
        // 2 = 6 bytes.
        parameter_bytes += parameter.size() + 1;
    }
    // The count must fit the 16-bit word at offset 6. For example, 160 empty parameters fill the
    // field exactly and pass.
    if (parameter_bytes > PIF_PARAMETERS_SIZE || record.parameters.size() > 0xFFFF) {
        error = "parameters must fit in " + std::to_string(PIF_PARAMETERS_SIZE) + " bytes, one NUL after each";
        return std::nullopt;
    }
    // Zero-initialised, so padding, terminators and the reserved bytes 408 to 415 are already
    // zero, and the copies below need not write any NUL.
    PifBytes bytes{};
    std::memcpy(bytes.data(), SIGNATURE, sizeof SIGNATURE);
    put_word(bytes, 4, VERSION);
    put_word(bytes, 6, static_cast<std::uint16_t>(record.parameters.size()));
    std::memcpy(bytes.data() + PIF_PROGRAM_OFFSET, record.program.data(), record.program.size());
    std::memcpy(bytes.data() + PIF_DIRECTORY_OFFSET, record.directory.data(), record.directory.size());
    std::size_t at = PIF_PARAMETERS_OFFSET;
    for (const std::string& parameter : record.parameters) {
        std::memcpy(bytes.data() + at, parameter.data(), parameter.size());
        // Skipping one byte leaves the zero that ends this parameter.
        at += parameter.size() + 1;
    }
    return bytes;
}

std::optional<ProgramRecord> decode_program_record(const std::uint8_t* bytes, std::size_t length) {
    // The length is checked before any byte is read.
    if (length < PIF_SIZE || std::memcmp(bytes, SIGNATURE, sizeof SIGNATURE) != 0) return std::nullopt;
    if (get_word(bytes, 4) != VERSION) return std::nullopt;
    ProgramRecord record;
    auto program = text_in_field(bytes + PIF_PROGRAM_OFFSET, PIF_PROGRAM_SIZE);
    auto directory = text_in_field(bytes + PIF_DIRECTORY_OFFSET, PIF_DIRECTORY_SIZE);
    // An empty program is refused, as encoding refuses it; an empty directory is accepted.
    if (!program || program->empty() || !directory) return std::nullopt;
    record.program = *program;
    record.directory = *directory;
    std::size_t at = 0;
    for (std::uint16_t n = get_word(bytes, 6); n > 0; --n) {
        // Each search is bounded by the bytes left in the field. Zero bytes read back as empty
        // parameters, and once `at` reaches 160 the search has zero bytes and fails. So a count
        // larger than the field can hold is refused.
        auto parameter = text_in_field(bytes + PIF_PARAMETERS_OFFSET + at, PIF_PARAMETERS_SIZE - at);
        if (!parameter) return std::nullopt;
        at += parameter->size() + 1;
        record.parameters.push_back(std::move(*parameter));
    }
    return record;
}

}  // namespace sorvad
