// The line editor and the mask characters: overwrite-only editing of a fixed-length field.
#include <algorithm>
#include <string>

#include "form.hpp"
#include "toolkit.hpp"

namespace tamvedit {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The smallest j with pos < j <= n whose preceding character is a blank and which is the end
// or the start of a word; -1 when there is none.
int next_word_start(const std::string& text, int pos, int n) {
    // Example: in "AB CD" from 0 with n = 5, j = 3 is the first whose left neighbour is a blank
    // and which is not itself blank, so 3; in "AB  " only j = 4 = n qualifies.
    for (int j = pos + 1; j <= n; ++j) {
        if (text[static_cast<std::size_t>(j - 1)] == ' ' && (j == n || text[static_cast<std::size_t>(j)] != ' '))
            return j;
    }
    return -1;
}

int previous_word_start(const std::string& text, int pos) {
    // Scanning starts at pos - 1, so from a word's first letter the cursor goes to the previous
    // word; in "A BC D" from 5 it stops at 2, and with no letter after a blank it returns 0.
    for (int j = pos - 1; j >= 1; --j) {
        if (text[static_cast<std::size_t>(j)] != ' ' && text[static_cast<std::size_t>(j - 1)] == ' ') return j;
    }
    return 0;
}

// Removes `count` characters at `pos`, blanks entering at the end so the length stays.
void remove_chars(std::string& text, int pos, int count) {
    text.erase(static_cast<std::size_t>(pos), static_cast<std::size_t>(count));
    text.append(static_cast<std::size_t>(count), ' ');
}

}  // namespace

// Returns whether typed fits mask_char and writes the form to store into stored only on
// acceptance, stored being allowed to be null; Y and ! store upper case, # and * take a blank but
// 9 does not, and any other mask character refuses everything.
bool mask_accepts(char mask_char, char typed, char* stored) {
    bool ok = false;
    char out = typed;
    switch (mask_char) {
    case '#': ok = is_digit(typed) || typed == ' ' || typed == '.'; break;
    case '*': ok = is_digit(typed) || typed == ' ' || typed == '.' || typed == '*'; break;
    case '9': ok = is_digit(typed) || typed == '.'; break;
    case 'A': ok = is_letter(typed); break;
    case 'Y': ok = typed == 'y' || typed == 'Y' || typed == 'n' || typed == 'N'; out = to_upper(typed); break;
    case '!': ok = typed >= 32 && typed <= 126; out = to_upper(typed); break;
    case 'X': ok = typed >= 32 && typed <= 126; break;
    default: ok = false; break;
    }
    if (ok && stored != nullptr) *stored = out;
    return ok;
}

void edit_line(int row, int col, int length, std::string& buffer, std::string_view mask) {
    // The edited length is the smallest of length, the buffer size and a nonempty mask's size, and
    // the buffer is cut to it, so a mask shorter than the text also cuts the text.
    int n = std::min(length, static_cast<int>(buffer.size()));
    if (!mask.empty()) n = std::min(n, static_cast<int>(mask.size()));
    n = std::max(n, 0);
    buffer.resize(static_cast<std::size_t>(n));
    put_at(row, col, buffer);
    int pos = 0;
    // Deletions shift the tail, so it is repainted from the changed position to the end.
    auto redraw_from = [&](int from) { put_at(row, col + from, std::string_view(buffer).substr(static_cast<std::size_t>(from))); };

    for (;;) {
        console().move_cursor(row, col + pos);
        int key = read_key();
        // Only printable ASCII is typed; larger codes such as CP437 letters fall through to the
        // switch and are ignored.
        if (key >= 32 && key <= 126) {
            char stored = 0;
            char mask_char = mask.empty() ? 'X' : mask[static_cast<std::size_t>(pos)];
            if (n > 0 && mask_accepts(mask_char, static_cast<char>(key), &stored)) {
                buffer[static_cast<std::size_t>(pos)] = stored;
                put_char_at(row, col + pos, stored);
                // The cursor stays on the last position, so further typing overwrites that
                // character again.
                if (pos < n - 1) ++pos;
            }
            continue;
        }
        switch (key) {
        case KEY_BACKSPACE:
        case KEY_CTRL_BACKSPACE:
            if (pos > 0) {
                --pos;
                remove_chars(buffer, pos, 1);
                redraw_from(pos);
            }
            break;
        case KEY_CTRL_G:
        case KEY_DELETE:
            if (n > 0) {
                remove_chars(buffer, pos, 1);
                redraw_from(pos);
            }
            break;
        case KEY_CTRL_S:
        case KEY_LEFT:
            if (pos > 0) --pos;
            break;
        case KEY_CTRL_D:
        case KEY_RIGHT:
            if (pos < n - 1) ++pos;
            break;
        case KEY_CTRL_A:
            // From position 1 previous_word_start would give 0; this guard keeps the cursor at 1.
            if (pos > 1) pos = previous_word_start(buffer, pos);
            break;
        case KEY_CTRL_F:
            if (pos < n - 1) {
                int j = next_word_start(buffer, pos, n);
                // When only blanks follow, j equals n, and the cursor goes to the last position
                // only if the last two characters are blank, so "AB " leaves it at 0; pos < n - 1
                // makes n - 2 a valid index.
                if (j >= 0 && j < n)
                    pos = j;
                else if (j == n && buffer[static_cast<std::size_t>(n - 2)] == ' ')
                    pos = n - 1;
            }
            break;
        case KEY_CTRL_T:
            if (pos < n - 1) {
                int j = next_word_start(buffer, pos, n);
                if (j >= 0) {
                    // Removes from pos up to the next word start, so the rest of the word and its
                    // blanks go; when only blanks follow, j is n and everything from pos is
                    // cleared. Example: "AB CD EF" at 3 gives j = 6 and "AB EF   ".
                    remove_chars(buffer, pos, j - pos);
                    redraw_from(pos);
                }
            }
            break;
        case KEY_CTRL_Y:
            // Blanks are written whatever the mask, even where the mask would refuse a blank.
            buffer.assign(static_cast<std::size_t>(n), ' ');
            pos = 0;
            redraw_from(0);
            break;
        case KEY_ENTER:
        case KEY_CTRL_J:
        case KEY_ESC:
            return;
        case KEY_CTRL_E:
        case KEY_UP:
            // Up and Ctrl-E both end with last_key Ctrl-E, so callers see one code for each
            // direction.
            last_key = KEY_CTRL_E;
            return;
        case KEY_CTRL_X:
        case KEY_DOWN:
            last_key = KEY_CTRL_X;
            return;
        default:
            break;
        }
    }
}

}  // namespace tamvedit
