// Turns one crontab line into a crontab entry: date fields, escapes, program list, path rule.
#pragma once

#include "crontab_entry.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sorvad {

// Answers whether a program information file exists at a path when the line is parsed.
using FileProbe = std::function<bool(const std::string& path)>;

// Everything the parser needs from start-up: the PIF directory (ends in '/') and the probe.
struct ParseContext {
    std::string pif_directory;
    FileProbe file_exists;
};

// Zeroes the set and fills it from a field; returns the number of values allowed (item by
// item), `maximum` for a field holding '*', -1 for an item out of bounds. 0 or less: invalid.
int parse_date_field(std::string_view text, std::uint8_t* set, std::size_t set_size, int maximum);

// Marks escaped characters: a backslash and the character after it become 0xFF and that
// character with its top bit set. A lone backslash at the very end is dropped.
std::string encode_escapes(std::string_view text);

// Replaces every 0xFF byte and the byte after it by that byte with its top bit cleared.
void resolve_escapes(std::string& text);

// Fills entry.programs (and CHAIN) from the command text; -1 when the text is invalid.
// Throws Fatal "File '%s' not found" for a missing program information file.
int build_program_list(CrontabEntry& entry, std::string_view command_text, const ParseContext& context);

// Parses one line (without its newline); none when the line is invalid. Throws Fatal for a
// missing program information file or when memory runs out.
std::unique_ptr<CrontabEntry> parse_crontab_line(std::string_view line, const ParseContext& context);

}  // namespace sorvad
