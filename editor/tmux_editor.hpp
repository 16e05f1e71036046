// Test support: the built tamvedit in a real terminal, a tmux server on its own socket in a
// temporary directory; keys sent with send-keys, the screen read back with capture-pane.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tamvedit_e2e {

inline std::string run_output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

inline bool tmux_available() { return std::system("tmux -V >/dev/null 2>&1 </dev/null") == 0; }

// The characters of a captured UTF-8 line from column col on, count of them (cells are one
// column wide: the editor shows only code page 437 characters).
inline std::string columns(const std::string& line, int col, int count) {
    std::string out;
    int column = -1;
    for (unsigned char c : line) {
        if ((c & 0xC0) != 0x80) ++column;
        if (column >= col + count) break;
        if (column >= col) out.push_back(static_cast<char>(c));
    }
    return out;
}

// One cell of a pane captured with its attributes: the character (UTF-8) and the terminal's
// colour numbers (-1 for the terminal's default; 8-15 the bright colours).
struct ShownCell {
    std::string ch;
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool reverse = false;
    bool underline = false;
};

// Reads the select-graphic-rendition parameters tmux writes in `capture-pane -e`.
inline void apply_sgr(const std::string& params, ShownCell& pen) {
    std::vector<int> p;
    std::stringstream in(params);
    for (std::string item; std::getline(in, item, ';');) p.push_back(item.empty() ? 0 : std::stoi(item));
    if (p.empty()) p.push_back(0);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0) pen = ShownCell{};
        else if (v == 1) pen.bold = true;
        else if (v == 22) pen.bold = false;
        else if (v == 4) pen.underline = true;
        else if (v == 24) pen.underline = false;
        else if (v == 7) pen.reverse = true;
        else if (v == 27) pen.reverse = false;
        else if (v >= 30 && v <= 37) pen.fg = v - 30;
        else if (v == 39) pen.fg = -1;
        else if (v >= 40 && v <= 47) pen.bg = v - 40;
        else if (v == 49) pen.bg = -1;
        else if (v >= 90 && v <= 97) pen.fg = v - 90 + 8;
        else if (v >= 100 && v <= 107) pen.bg = v - 100 + 8;
        else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
            (v == 38 ? pen.fg : pen.bg) = p[i + 2];
            i += 2;
        }
    }
}

// The rows of a `capture-pane -e` text as cells; cells past what tmux wrote are absent.
inline std::vector<std::vector<ShownCell>> parse_cells(const std::string& captured) {
    std::vector<std::vector<ShownCell>> rows(1);
    ShownCell pen;
    for (std::size_t i = 0; i < captured.size();) {
        const unsigned char c = static_cast<unsigned char>(captured[i]);
        if (c == '\n') {
            rows.emplace_back();
            ++i;
        } else if (c == 0x1b && i + 1 < captured.size() && captured[i + 1] == '[') {
            std::size_t end = captured.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
            if (end == std::string::npos) break;
            if (captured[end] == 'm') apply_sgr(captured.substr(i + 2, end - i - 2), pen);
            i = end + 1;
        } else {
            std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            ShownCell cell = pen;
            cell.ch = captured.substr(i, length);
            rows.back().push_back(cell);
            i += length;
        }
    }
    return rows;
}

class TmuxEditor {
public:
    // `environment`: assignments put before the program (as "TERM=vt100 ").
    TmuxEditor(const std::string& dir, const std::string& program, const std::string& environment = "",
               int cols = 80, int rows = 25)
        : socket_("tamvedit-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++sessions_)) {
        std::string command = "cd '" + dir + "' && " + environment + "'" + program + "'; echo EXIT=\\$?; exec sleep 600";
        std::string line = tmux() + " -f /dev/null new-session -d -x " + std::to_string(cols) + " -y " +
                           std::to_string(rows) + " \"" + command + "\" </dev/null >/dev/null 2>&1";
        started_ = std::system(line.c_str()) == 0;
    }
    ~TmuxEditor() {
        std::system((tmux() + " kill-server >/dev/null 2>&1 </dev/null").c_str());
        std::filesystem::remove(socket_path());
    }
    TmuxEditor(const TmuxEditor&) = delete;
    TmuxEditor& operator=(const TmuxEditor&) = delete;

    bool started() const { return started_; }
    void keys(const std::string& keys) {
        std::system((tmux() + " send-keys " + keys + " </dev/null").c_str());
    }
    void literal(const std::string& text) {
        std::system((tmux() + " send-keys -l '" + text + "' </dev/null").c_str());
    }
    void resize(int cols, int rows) {
        std::system((tmux() + " resize-window -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
                     " </dev/null >/dev/null 2>&1")
                        .c_str());
    }
    // Pastes text as a terminal does: between bracketed-paste marks when the program asked for
    // them.
    void paste(const std::string& text, const std::string& scratch_file) {
        std::ofstream(scratch_file, std::ios::binary) << text;
        std::system((tmux() + " load-buffer -b pasted '" + scratch_file + "' </dev/null").c_str());
        std::system((tmux() + " paste-buffer -p -d -b pasted </dev/null").c_str());
    }
    // The screen's rows (at least 25); with `attributes`, with the escape sequences of their
    // attributes.
    std::vector<std::string> capture(bool attributes = false) {
        std::vector<std::string> lines;
        std::istringstream in(captured(attributes));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        if (lines.size() < 25) lines.resize(25);
        return lines;
    }
    std::vector<std::vector<ShownCell>> capture_cells() { return parse_cells(captured(true)); }
    // Polls the screen until text stands at (row, col), or gives up after ten seconds.
    std::vector<std::string> wait_at(int row, int col, const std::string& text) {
        std::vector<std::string> screen;
        if (!poll(false, screen, [&](const std::vector<std::string>& shown) {
                return columns(shown[static_cast<std::size_t>(row)], col, static_cast<int>(text.size())) == text;
            }))
            ADD_FAILURE() << "not shown at (" << row << ", " << col << "): " << text << "\nscreen:\n" << dump(screen);
        return screen;
    }
    // Polls until some row contains text.
    std::vector<std::string> wait_for(const std::string& text) {
        std::vector<std::string> screen;
        if (!poll(false, screen, [&](const std::vector<std::string>& shown) { return shows(shown, text); }))
            ADD_FAILURE() << "never shown: " << text << "\nscreen:\n" << dump(screen);
        return screen;
    }
    // Polls until row `row`, captured with its attributes' escape sequences, contains text;
    // returns that row.
    std::string wait_in_row_with_attributes(int row, const std::string& text) {
        const auto at = static_cast<std::size_t>(row);
        std::vector<std::string> screen;
        if (!poll(true, screen, [&](const std::vector<std::string>& shown) {
                return shown[at].find(text) != std::string::npos;
            }))
            ADD_FAILURE() << "row " << row << " never showed " << text << ": " << screen[at];
        return screen[at];
    }
    // Polls until no row contains text (a message box's frame, "╒", once it has closed).
    void wait_gone(const std::string& text) {
        std::vector<std::string> screen;
        if (!poll(false, screen, [&](const std::vector<std::string>& shown) { return !shows(shown, text); }))
            ADD_FAILURE() << "still shown: " << text << "\nscreen:\n" << dump(screen);
    }
    // Leaves from the job list, answering No to "Save changes?" (asked once a form was opened).
    void leave_without_saving() {
        keys("Escape");
        wait_for("Ok to exit?  N");
        keys("y Enter");
        wait_for("Save changes?  Y");
        keys("n Enter");
        wait_for("EXIT=0");
    }
    // Leaves from the job list, answering Yes to "Save changes?" and dismissing "Changes Saved.".
    void leave_saving() {
        keys("Escape");
        wait_for("Ok to exit?  N");
        keys("y Enter Enter");
        wait_for("Changes Saved.");
        keys("Enter");
        wait_for("EXIT=0");
    }
    static std::string dump(const std::vector<std::string>& screen) {
        std::string out;
        for (const std::string& l : screen) out += l + "\n";
        return out;
    }

private:
    std::string captured(bool attributes) {
        return run_output(tmux() + (attributes ? " capture-pane -e -p" : " capture-pane -p") + " </dev/null 2>/dev/null");
    }
    static bool shows(const std::vector<std::string>& screen, const std::string& text) {
        for (const std::string& l : screen)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Captures the screen every 30 ms until `done` holds for it, for at most ten seconds; false
    // when it never did. `screen` is left with the last capture.
    template <class Done>
    bool poll(bool attributes, std::vector<std::string>& screen, const Done& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            screen = capture(attributes);
            if (done(screen)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    // A socket path of the test's own, removed afterwards (a named server leaves its file behind).
    std::string socket_path() const { return (std::filesystem::temp_directory_path() / socket_).string(); }
    std::string tmux() const { return "tmux -S " + socket_path(); }
    static inline int sessions_ = 0;
    std::string socket_;
    bool started_ = false;
};

// A new temporary directory, holding TAMVIK.SCH with `schedule` when that is not empty.
inline std::string directory_with(const std::string& schedule) {
    char name[] = "/tmp/tamvedit-e2e-XXXXXX";
    if (mkdtemp(name) == nullptr) return "";
    if (!schedule.empty()) std::ofstream(std::string(name) + "/TAMVIK.SCH", std::ios::binary) << schedule;
    return name;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace tamvedit_e2e
