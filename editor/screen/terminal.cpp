// The ncursesw terminal backend: draws the in-memory screen, reads and decodes raw key bytes,
// rings the bell, and always gives the terminal back (normal end, exit(), fatal signals).
#include "terminal.hpp"

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "cp437.hpp"
#include "key_decoder.hpp"
#include "size_message.hpp"
#include "terminal_colours.hpp"

// Included last: curses defines KEY_* macros that clash with the toolkit's key codes, which this
// file therefore does not use.
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace tamvedit {

namespace {

// Bytes of an escape sequence arrive together; a lone Esc is known after this long.
constexpr int kEscapeDelayMs = 100;
constexpr int kPasteDelayMs = 1000;

// What a fatal-signal handler needs to restore the terminal, kept where it can reach it
// without allocating.
struct RestoreData {
    termios saved{};
    bool have_saved = false;
    char reset[256] = {};
    std::size_t reset_length = 0;
};
RestoreData restore_data;
volatile std::sig_atomic_t resize_pending = 0;
Terminal* active_terminal = nullptr;

constexpr std::array<int, 9> kFatalSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                           SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, kFatalSignals.size()> previous_fatal{};
struct sigaction previous_winch{};

void restore_terminal_raw() {
    if (restore_data.reset_length > 0) {
        ssize_t ignored = ::write(STDOUT_FILENO, restore_data.reset, restore_data.reset_length);
        (void)ignored;
    }
    if (restore_data.have_saved) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &restore_data.saved);
}

extern "C" void on_fatal_signal(int signal_number) {
    restore_terminal_raw();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

extern "C" void on_window_change(int) { resize_pending = 1; }

extern "C" void close_active_terminal_at_exit() {
    if (active_terminal != nullptr) active_terminal->close();
}

void install_signal_handlers() {
    struct sigaction fatal {};
    fatal.sa_handler = on_fatal_signal;
    sigemptyset(&fatal.sa_mask);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], &fatal, &previous_fatal[i]);
    struct sigaction winch {};
    winch.sa_handler = on_window_change;
    sigemptyset(&winch.sa_mask);
    sigaction(SIGWINCH, &winch, &previous_winch);
}

void restore_signal_handlers() {
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], &previous_fatal[i], nullptr);
    sigaction(SIGWINCH, &previous_winch, nullptr);
}

bool has_capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    return value != nullptr && value != reinterpret_cast<char*>(-1);
}

void append_reset(const char* value) {
    std::size_t length = std::strlen(value);
    if (restore_data.reset_length + length >= sizeof restore_data.reset) return;
    std::memcpy(restore_data.reset + restore_data.reset_length, value, length);
    restore_data.reset_length += length;
}

void append_capability(const char* name) {
    if (has_capability(name)) append_reset(tigetstr(const_cast<char*>(name)));
}

// Pasted text comes between marks (bracketed paste), so that it is typed, never taken for
// commands; terminals that do not know the mode ignore it.
constexpr const char* kPasteMarksOn = "\x1b[?2004h";
constexpr const char* kPasteMarksOff = "\x1b[?2004l";

void write_raw(const char* bytes) {
    ssize_t ignored = ::write(STDOUT_FILENO, bytes, std::strlen(bytes));
    (void)ignored;
}

bool terminal_size(int* rows, int* cols) {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
    *rows = size.ws_row;
    *cols = size.ws_col;
    return true;
}

// Makes the C library's character type UTF-8, which ncursesw needs to draw the PC's frame
// characters; the terminal is taken to be a UTF-8 terminal.
void use_utf8_locale() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The screen's last cell, when blank, goes out as a no-break space (code page 437's 255, which
// looks the same). curses leaves trailing blanks to an erase in the current background, and an
// erased cell holds no character: terminals differ in what they show and report for it (tmux's
// capture-pane ends the row before it), so the status row's last cell could keep the terminal's
// own colours. A character there curses writes itself, without scrolling the screen.
std::uint8_t shown_character(int row, int col, std::uint8_t ch) {
    return row == SCREEN_ROWS - 1 && col == SCREEN_COLS - 1 && ch == ' ' ? 0xFF : ch;
}

}  // namespace

struct Terminal::State {
    SCREEN* screen = nullptr;
    ColourScheme scheme = ColourScheme::MONOCHROME;
    ScreenImage shown;
    bool shown_valid = false;
    bool too_small = false;
    std::string pending;  // bytes read but not yet decoded
    bool in_paste = false;        // between the marks of pasted text
    bool paste_line_ended = false;  // the pasted text's first line has ended

    bool pasted_key_typed(int key);

    void setup_colours();
    attr_t attributes_of(std::uint8_t attr, short* pair) const;
    void draw_cell(int row, int col, const Cell& cell);
    void show(const ScreenImage& image, int cursor_row, int cursor_col);
    void show_too_small(int rows, int cols);
    void handle_resize();
    int wait_for_bytes(int timeout_ms);
};

void Terminal::State::setup_colours() {
    if (!has_colors() || start_color() == ERR) return;
    const ColourScheme wanted = choose_colour_scheme(COLORS, COLOR_PAIRS);
    if (wanted == ColourScheme::MONOCHROME || assume_default_colors(COLOR_WHITE, COLOR_BLACK) == ERR) return;
    for (short pair = 1; pair < pairs_used(wanted); ++pair) {
        int fg = 0, bg = 0;
        pair_colours(wanted, pair, &fg, &bg);
        if (init_pair(pair, curses_colour(fg), curses_colour(bg)) == ERR) return;
    }
    scheme = wanted;
}

attr_t Terminal::State::attributes_of(std::uint8_t attr, short* pair) const {
    const CellLook look = look_of(scheme, attr);
    *pair = look.pair;
    attr_t attrs = A_NORMAL;
    if (look.bold) attrs |= A_BOLD;
    if (look.blink) attrs |= A_BLINK;
    if (look.reverse) attrs |= A_REVERSE;
    if (look.underline) attrs |= A_UNDERLINE;
    return attrs;
}

void Terminal::State::draw_cell(int row, int col, const Cell& cell) {
    wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(shown_character(row, col, cell.ch))), L'\0'};
    short pair = 0;
    attr_t attrs = attributes_of(cell.attr, &pair);
    cchar_t out;
    setcchar(&out, text, attrs, pair, nullptr);
    mvadd_wch(row, col, &out);
}

void Terminal::State::show(const ScreenImage& image, int cursor_row, int cursor_col) {
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col)
            if (!shown_valid || !(image.at(row, col) == shown.at(row, col))) draw_cell(row, col, image.at(row, col));
    shown = image;
    shown_valid = true;
    move(cursor_row, cursor_col);
    curs_set(1);
    refresh();
}

void Terminal::State::show_too_small(int rows, int cols) {
    attrset(A_NORMAL);
    erase();
    // (term.h makes `lines` a name of its own.)
    const std::vector<std::string> message = size_message_lines(rows, cols);
    for (std::size_t i = 0; i < message.size(); ++i) mvaddstr(static_cast<int>(i), 0, message[i].c_str());
    move(0, 0);
    refresh();
    shown_valid = false;
}

void Terminal::State::handle_resize() {
    resize_pending = 0;
    int rows = 0, cols = 0;
    if (!terminal_size(&rows, &cols)) return;
    resize_term(rows, cols);
    too_small = rows < SCREEN_ROWS || cols < SCREEN_COLS;
    clear();
    shown_valid = false;
    if (too_small) show_too_small(rows, cols);
}

// Returns 1 when bytes were read, 0 on timeout, -1 when input has ended, -2 when interrupted.
int Terminal::State::wait_for_bytes(int timeout_ms) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&fd, 1, timeout_ms);
    if (ready < 0) return errno == EINTR ? -2 : -1;
    if (ready == 0) return 0;
    char bytes[256];
    ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (count < 0) return errno == EINTR || errno == EAGAIN ? -2 : -1;
    if (count == 0) return -1;
    pending.append(bytes, static_cast<std::size_t>(count));
    return 1;
}

Terminal::Terminal() = default;
Terminal::~Terminal() { close(); }

bool Terminal::open(std::string* error) {
    auto fail = [error](std::string text) {
        if (error != nullptr) *error = std::move(text);
        return false;
    };
    if (open_) return true;
    if (active_terminal != nullptr) return fail("tamvedit: the terminal is already in use");
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        return fail("tamvedit: standard input and output must be a terminal");
    int rows = 0, cols = 0;
    if (!terminal_size(&rows, &cols)) return fail("tamvedit: cannot read the terminal's size");
    if (rows < SCREEN_ROWS || cols < SCREEN_COLS) return fail("tamvedit: " + size_message(rows, cols));

    use_utf8_locale();
    restore_data.have_saved = ::tcgetattr(STDIN_FILENO, &restore_data.saved) == 0;
    // Our own window-change handler goes in first, so that curses does not install its own.
    install_signal_handlers();
    auto state = std::make_unique<State>();
    state->screen = newterm(nullptr, stdout, stdin);
    if (state->screen == nullptr) {
        restore_signal_handlers();
        return fail("tamvedit: cannot use this terminal (check TERM)");
    }
    if (!has_capability("cup")) {
        endwin();
        delscreen(state->screen);
        restore_signal_handlers();
        return fail("tamvedit: this terminal cannot place the cursor (check TERM)");
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    state->setup_colours();
    restore_data.reset_length = 0;
    append_capability("sgr0");
    append_capability("cnorm");
    append_capability("rmcup");
    append_reset(kPasteMarksOff);
    write_raw(kPasteMarksOn);

    static bool exit_hook = false;
    if (!exit_hook) exit_hook = std::atexit(close_active_terminal_at_exit) == 0;
    active_terminal = this;
    state_ = std::move(state);
    open_ = true;
    return true;
}

void Terminal::close() {
    if (!open_) return;
    open_ = false;
    active_terminal = nullptr;
    endwin();
    write_raw(kPasteMarksOff);
    delscreen(state_->screen);
    state_.reset();
    restore_signal_handlers();
    if (restore_data.have_saved) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &restore_data.saved);
    restore_data.reset_length = 0;
}

// Whether a decoded key goes to the editor. Pasted text is typed only as far as its first
// line goes and only as characters: a pasted line end or control key never confirms a prompt
// or gives a command.
bool Terminal::State::pasted_key_typed(int key) {
    if (key == KEY_PASTE_BEGIN || key == KEY_PASTE_END) {
        in_paste = key == KEY_PASTE_BEGIN;
        paste_line_ended = false;
        return false;
    }
    if (!in_paste) return true;
    // (curses' key names are in scope here: the console's codes are spelt out.)
    if (key == '\r' || key == '\n') paste_line_ended = true;
    const bool character = key >= ' ' && key != 0x7F && key < 256;  // 256 up: extended keys
    return !paste_line_ended && character;
}

int Terminal::next_key(const ScreenImage& screen, int cursor_row, int cursor_col) {
    if (!open_) throw std::logic_error("tamvedit: keys read from a terminal that is not open");
    State& s = *state_;
    bool timed_out = false;
    for (;;) {
        if (resize_pending) s.handle_resize();
        if (!s.too_small) s.show(screen, cursor_row, cursor_col);
        DecodedKey decoded = decode_key(s.pending, timed_out);
        timed_out = false;
        if (decoded.status != DecodedKey::Status::need_more) {
            s.pending.erase(0, decoded.consumed);
            // Keys typed while the screen cannot be shown are dropped.
            if (decoded.status == DecodedKey::Status::key && !s.too_small && s.pasted_key_typed(decoded.key))
                return decoded.key;
            continue;
        }
        // Within pasted text a slow link may pause inside the end mark: the rest of a sequence
        // is awaited longer there, and a paste whose end mark never came ends after a pause.
        const int delay = s.in_paste ? kPasteDelayMs : kEscapeDelayMs;
        int result = s.wait_for_bytes(s.pending.empty() && !s.in_paste ? -1 : delay);
        if (result == 0 && s.pending.empty()) s.in_paste = false;
        if (result == 0) timed_out = true;
        if (result == -1) {
            // The terminal has gone (hang-up or end of input): nobody is left to answer.
            close();
            std::exit(1);
        }
    }
}

void Terminal::sound(int, int milliseconds) {
    if (!open_) return;
    beep();
    napms(milliseconds);
}

}  // namespace tamvedit
