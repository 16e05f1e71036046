// The key table: scan codes of the 84-key keyboard and the bytes a terminal sends for them.
#include "hot_key_keys.hpp"

#include <array>
#include <string_view>

namespace zento {
namespace {

constexpr char ESC = '\x1b';

// Character keys: scan code, the character unshifted and shifted (the same when Shift changes
// nothing the terminal shows).
struct CharKey {
    std::uint16_t scan;
    char plain;
    char shifted;
};

constexpr std::array<CharKey, 48> CHAR_KEYS{{
    {2, '1', '!'},  {3, '2', '@'},  {4, '3', '#'},  {5, '4', '$'},  {6, '5', '%'},
    {7, '6', '^'},  {8, '7', '&'},  {9, '8', '*'},  {10, '9', '('}, {11, '0', ')'},
    {12, '-', '_'}, {13, '=', '+'}, {16, 'q', 'Q'}, {17, 'w', 'W'}, {18, 'e', 'E'},
    {19, 'r', 'R'}, {20, 't', 'T'}, {21, 'y', 'Y'}, {22, 'u', 'U'}, {23, 'i', 'I'},
    {24, 'o', 'O'}, {25, 'p', 'P'}, {26, '[', '{'}, {27, ']', '}'}, {30, 'a', 'A'},
    {31, 's', 'S'}, {32, 'd', 'D'}, {33, 'f', 'F'}, {34, 'g', 'G'}, {35, 'h', 'H'},
    {36, 'j', 'J'}, {37, 'k', 'K'}, {38, 'l', 'L'}, {39, ';', ':'}, {40, '\'', '"'},
    {41, '`', '~'}, {43, '\\', '|'}, {44, 'z', 'Z'}, {45, 'x', 'X'}, {46, 'c', 'C'},
    {47, 'v', 'V'}, {48, 'b', 'B'}, {49, 'n', 'N'}, {50, 'm', 'M'}, {51, ',', '<'},
    {52, '.', '>'}, {53, '/', '?'}, {57, ' ', ' '},
}};

// Control bytes a key sends with Ctrl. Ctrl+I, Ctrl+M and Ctrl+[ are the bytes of Tab, Enter
// and Esc, which those keys own; Ctrl with digits sends nothing of its own on most terminals.
// Returns -1 for none.
int ctrl_byte(const CharKey& key) {
    if (key.plain >= 'a' && key.plain <= 'z') {
        if (key.plain == 'i' || key.plain == 'm') return -1;
        return key.plain - 'a' + 1;
    }
    switch (key.plain) {
    case ' ': return 0x00;
    case '\\': return 0x1c;
    case ']': return 0x1d;
    case '6': return 0x1e;
    case '-': return 0x1f;
    default: return -1;
    }
}

// Key with xterm's modifier parameter: CSI 1;m final or CSI n;m ~, m = 1 + Shift + 2 Alt + 4 Ctrl.
std::uint16_t state_of_modifier(int m) {
    const int bits = m - 1;
    std::uint16_t state = 0;
    if (bits & 1) state |= SEEN_SHIFT;
    if (bits & 2) state |= KEY_ALT;
    if (bits & 4) state |= KEY_CTRL;
    return state;
}

// Forms of a cursor or function key: its plain sequences, then the modified CSI forms.
// `modified_lead` is the CSI parameter before ';' ("1" for letter-final keys, "15" for F5...).
void add_csi_key(std::vector<KeyForm>& forms, std::initializer_list<std::string_view> plain,
                 std::string_view modified_lead, char final_byte) {
    for (std::string_view p : plain) forms.push_back({0, std::string(p)});
    for (int m = 2; m <= 8; ++m) {
        std::string seq = "\x1b[";
        seq += modified_lead;
        seq += ';';
        seq += static_cast<char>('0' + m);
        seq += final_byte;
        forms.push_back({state_of_modifier(m), seq});
    }
}

void add_char_key(std::vector<KeyForm>& forms, const CharKey& key) {
    const std::string plain(1, key.plain);
    forms.push_back({0, plain});
    forms.push_back({KEY_ALT, std::string{ESC} + plain});
    if (key.shifted != key.plain) {
        const std::string shifted(1, key.shifted);
        forms.push_back({SEEN_SHIFT, shifted});
        forms.push_back({static_cast<std::uint16_t>(SEEN_SHIFT | KEY_ALT), std::string{ESC} + shifted});
    }
    const int ctrl = ctrl_byte(key);
    if (ctrl != -1) {
        const std::string c(1, static_cast<char>(ctrl));
        forms.push_back({KEY_CTRL, c});
        forms.push_back({static_cast<std::uint16_t>(KEY_CTRL | KEY_ALT), std::string{ESC} + c});
    }
}

}  // namespace

std::vector<KeyForm> key_forms(std::uint16_t scan_code) {
    std::vector<KeyForm> forms;
    for (const CharKey& key : CHAR_KEYS)
        if (key.scan == scan_code) {
            add_char_key(forms, key);
            return forms;
        }
    switch (scan_code) {
    case 1: forms = {{0, "\x1b"}}; break;  // Alt+Esc is not told apart from two presses
    case 14: forms = {{0, "\x7f"}, {KEY_ALT, "\x1b\x7f"}}; break;  // Ctrl+H owns the byte 08h
    case 15: forms = {{0, "\t"}, {SEEN_SHIFT, "\x1b[Z"}, {KEY_ALT, "\x1b\t"}}; break;
    case 28: forms = {{0, "\r"}, {KEY_ALT, "\x1b\r"}}; break;
    case 55: forms = {{0, "\x1bOj"}}; break;
    case 74: forms = {{0, "\x1bOm"}}; break;
    case 78: forms = {{0, "\x1bOk"}}; break;
    case 59: add_csi_key(forms, {"\x1bOP", "\x1b[11~"}, "1", 'P'); break;
    case 60: add_csi_key(forms, {"\x1bOQ", "\x1b[12~"}, "1", 'Q'); break;
    case 61: add_csi_key(forms, {"\x1bOR", "\x1b[13~"}, "1", 'R'); break;
    case 62: add_csi_key(forms, {"\x1bOS", "\x1b[14~"}, "1", 'S'); break;
    case 63: add_csi_key(forms, {"\x1b[15~"}, "15", '~'); break;
    case 64: add_csi_key(forms, {"\x1b[17~"}, "17", '~'); break;
    case 65: add_csi_key(forms, {"\x1b[18~"}, "18", '~'); break;
    case 66: add_csi_key(forms, {"\x1b[19~"}, "19", '~'); break;
    case 67: add_csi_key(forms, {"\x1b[20~"}, "20", '~'); break;
    case 68: add_csi_key(forms, {"\x1b[21~"}, "21", '~'); break;
    case 71: add_csi_key(forms, {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}, "1", 'H'); break;
    case 72: add_csi_key(forms, {"\x1b[A", "\x1bOA"}, "1", 'A'); break;
    case 73: add_csi_key(forms, {"\x1b[5~"}, "5", '~'); break;
    case 75: add_csi_key(forms, {"\x1b[D", "\x1bOD"}, "1", 'D'); break;
    case 76: add_csi_key(forms, {"\x1b[E", "\x1bOE"}, "1", 'E'); break;
    case 77: add_csi_key(forms, {"\x1b[C", "\x1bOC"}, "1", 'C'); break;
    case 79: add_csi_key(forms, {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}, "1", 'F'); break;
    case 80: add_csi_key(forms, {"\x1b[B", "\x1bOB"}, "1", 'B'); break;
    case 81: add_csi_key(forms, {"\x1b[6~"}, "6", '~'); break;
    case 82: add_csi_key(forms, {"\x1b[2~"}, "2", '~'); break;
    case 83: add_csi_key(forms, {"\x1b[3~"}, "3", '~'); break;
    default: break;  // Ctrl, Shift, Alt, the locks and SysReq send no bytes of their own
    }
    return forms;
}

std::vector<std::string> hot_key_sequences(const HotKey& hot_key) {
    std::vector<std::string> sequences;
    for (const KeyForm& form : key_forms(hot_key.scan_code))
        if ((form.state & hot_key.mask) == hot_key.mask) sequences.push_back(form.bytes);
    return sequences;
}

}  // namespace zento
