// Crontab line parser: the order of its checks decides which error a faulty line reports.
#include "crontab_parser.hpp"

#include "fatal.hpp"

#include <cstring>
#include <new>
#include <vector>

namespace sorvad {

namespace {

// Only blanks and tabs end a date field, so a field may hold any other character.
constexpr std::string_view FIELD_SEPARATORS = " \t";
constexpr std::string_view NAME_SPACE = " \t\r\n\v\f";
// Marks an escaped character in encoded text; the byte after it gets its top bit set, so a ';' or
// ':' behind a backslash no longer matches as itself.
constexpr unsigned char ESCAPE_MARK = 0xFF;

bool is_space(char c) { return NAME_SPACE.find(c) != std::string_view::npos; }

// Reads a decimal number the way the old C library did: blanks, a sign, digits, and whatever
// follows ignored; the result wraps to a signed 16-bit value.
int read_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Kept in 16 unsigned bits, so "65536" reads as 0; text with no digits reads as 0, which is
    // why "5-" gets an upper bound of 0.
    std::uint16_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(text[i] - '0'));
    if (negative) value = static_cast<std::uint16_t>(0u - value);
    return static_cast<std::int16_t>(value);
}

// Splits at any of the separators, skipping empty pieces (as strtok does).
std::vector<std::string_view> split_skipping_empty(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Separators at either end or in a row yield no piece: ",,4," gives only "4", and ","
        // gives none.
        std::size_t start = text.find_first_not_of(separators, pos);
        if (start == std::string_view::npos) break;
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) end = text.size();
        pieces.push_back(text.substr(start, end - start));
        pos = end;
    }
    return pieces;
}

// Callers check v against the maximum first; the set must hold at least maximum/8+1 bytes, as each
// array of the entry does.
void set_bit(std::uint8_t* set, int v) { set[v / 8] = static_cast<std::uint8_t>(set[v / 8] | (1u << (v % 8))); }

bool in_bounds(int v, int maximum) { return v >= 0 && v <= maximum; }

// Forms the path of one name by the path rule; escapes are resolved in the finished path.
std::string form_path(std::string_view encoded_name, const std::string& pif_directory) {
    std::string resolved_name(encoded_name);
    resolve_escapes(resolved_name);
    std::string path;
    // The rule looks at the resolved name, so an escaped ':' counts, but the path is built from
    // the encoded name and resolved once: "\\d\\:x" resolves to "d:x", giving "d:x-pif.dvp".
    if (resolved_name.find_first_of(":\\/") != std::string::npos)
        path = std::string(encoded_name) + "-pif.dvp";
    else
        path = pif_directory + std::string(encoded_name) + "-pif.dvp";
    resolve_escapes(path);
    return path;
}

}  // namespace

int parse_date_field(std::string_view text, std::uint8_t* set, std::size_t set_size, int maximum) {
    std::memset(set, 0, set_size);
    if (text.find('*') != std::string_view::npos) {
        std::memset(set, 0xFF, set_size);
        return maximum;
    }
    int count = 0;
    for (std::string_view item : split_skipping_empty(text, ",")) {
        std::size_t dash = item.find('-');
        if (dash != std::string_view::npos) {
            // Only the first dash splits: in "1-3-5", read_number stops at the second dash, giving
            // 1 to 3; an empty side reads 0, so "-5" means 0 to 5.
            int a = read_number(item.substr(0, dash));
            int b = read_number(item.substr(dash + 1));
            if (!in_bounds(a, maximum) || !in_bounds(b, maximum) || a > b) return -1;
            for (int v = a; v <= b; ++v) set_bit(set, v);
            // Each item adds its own size, so a value named twice counts twice: "1-3,2" returns 4.
            count += b - a + 1;
        } else {
            int v = read_number(item);
            if (!in_bounds(v, maximum)) return -1;
            set_bit(set, v);
            ++count;
        }
    }
    // 0 only when splitting left no item, as for ",".
    return count;
}

std::string encode_escapes(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            encoded.push_back(text[i]);
        } else if (i + 1 < text.size()) {
            encoded.push_back(static_cast<char>(ESCAPE_MARK));
            encoded.push_back(static_cast<char>(static_cast<unsigned char>(text[++i]) | 0x80u));
        }
    }
    return encoded;
}

void resolve_escapes(std::string& text) {
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size(); ++in) {
        if (static_cast<unsigned char>(text[in]) != ESCAPE_MARK) {
            text[out++] = text[in];
        } else if (in + 1 < text.size()) {
            text[out++] = static_cast<char>(static_cast<unsigned char>(text[++in]) & 0x7Fu);
        }
    }
    text.resize(out);
}

int build_program_list(CrontabEntry& entry, std::string_view command_text, const ParseContext& context) {
    // Encoding comes before splitting, so an escaped ';' does not separate programs.
    std::string encoded = encode_escapes(command_text);
    std::vector<std::string_view> pieces = split_skipping_empty(encoded, ";");
    if (pieces.empty()) return -1;
    std::unique_ptr<ProgramNode>* tail = &entry.programs;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        if (n > 0) entry.flags |= CHAIN;
        std::string_view name = pieces[n];
        while (!name.empty() && is_space(name.front())) name.remove_prefix(1);
        // Leading blanks are trimmed and trailing ones stay in the name; a piece of only blanks,
        // as in "A; ;B", rejects the text.
        if (name.empty()) return -1;
        std::string path = form_path(name, context.pif_directory);
        // Each piece is probed when it is reached, so a missing file is reported before a later
        // blank piece or any date field is checked.
        if (!context.file_exists(path)) throw Fatal{"File '" + path + "' not found\n", 1};
        *tail = std::make_unique<ProgramNode>();
        (*tail)->path = std::move(path);
        // tail always points at the empty link at the end, so nodes keep the order of the pieces.
        tail = &(*tail)->next;
    }
    return 0;
}

std::unique_ptr<CrontabEntry> parse_crontab_line(std::string_view line, const ParseContext& context) try {
    auto entry = std::make_unique<CrontabEntry>();
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    // The line is split here rather than by split_skipping_empty because pos must stop at the
    // fifth field's own end, where the command text begins.
    while (fields.size() < 5) {
        std::size_t start = line.find_first_not_of(FIELD_SEPARATORS, pos);
        if (start == std::string_view::npos) return nullptr;
        std::size_t end = line.find_first_of(FIELD_SEPARATORS, start);
        if (end == std::string_view::npos) end = line.size();
        fields.push_back(line.substr(start, end - start));
        pos = end;
    }
    // pos is the separator that ends the fifth field; the command text is everything after it.
    if (pos + 1 >= line.size()) return nullptr;
    // Only the one separator after the fifth field is consumed; further blanks stay in the command
    // text, as in "  WP;TX".
    entry->command_text = std::string(line.substr(pos + 1));
    // The program list comes before the date fields, so a missing file throws Fatal even when the
    // minute field is out of range.
    if (build_program_list(*entry, entry->command_text, context) < 0) return nullptr;
    // The star flags come from the raw field text.
    if (fields[4].find('*') != std::string_view::npos) entry->flags |= WDAY_ANY;
    if (fields[2].find('*') != std::string_view::npos) entry->flags |= MDAY_ANY;
    if (fields[3].find('*') != std::string_view::npos) entry->flags |= MONTH_ANY;
    // 0 (no item) or -1 (out of bounds) rejects the line; day and month 0 are within their maxima
    // and pass.
    if (parse_date_field(fields[0], entry->minutes.data(), entry->minutes.size(), 59) <= 0) return nullptr;
    if (parse_date_field(fields[1], entry->hours.data(), entry->hours.size(), 23) <= 0) return nullptr;
    if (parse_date_field(fields[2], entry->month_days.data(), entry->month_days.size(), 31) <= 0) return nullptr;
    if (parse_date_field(fields[3], entry->months.data(), entry->months.size(), 12) <= 0) return nullptr;
    if (parse_date_field(fields[4], entry->week_days.data(), entry->week_days.size(), 6) <= 0) return nullptr;
    return entry;
} catch (const std::bad_alloc&) {
    // Only a failed allocation becomes Fatal here; a Fatal from the probe passes through
    // unchanged.
    throw Fatal{"No memory for crontab\n", 1};
}

}  // namespace sorvad
