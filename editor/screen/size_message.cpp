// The too-small message and its wrapping by words.
#include "size_message.hpp"

#include "console.hpp"

namespace tamvedit {

namespace {

std::string size_text(int rows, int cols) { return std::to_string(cols) + " x " + std::to_string(rows); }

// The message's words; a size such as "60 x 20" is one word.
std::vector<std::string> message_words(int rows, int cols) {
    return {"The", "terminal", "is", size_text(rows, cols) + ";", "tamvedit", "needs", "at", "least",
            size_text(SCREEN_ROWS, SCREEN_COLS) + "."};
}

// Greedy wrapping: as many words on a line as fit with one blank between them.
void wrap_words(const std::vector<std::string>& words, std::size_t width, std::vector<std::string>& lines) {
    std::string line;
    for (std::string word : words) {
        if (!line.empty() && line.size() + 1 + word.size() <= width) {
            line += ' ' + word;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        while (word.size() > width) {
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        line = word;
    }
    if (!line.empty()) lines.push_back(line);
}

}  // namespace

std::string size_message(int rows, int cols) {
    std::string text;
    for (const std::string& word : message_words(rows, cols)) text += (text.empty() ? "" : " ") + word;
    return text;
}

std::vector<std::string> size_message_lines(int rows, int cols) {
    std::vector<std::string> lines;
    if (rows < 1 || cols < 1) return lines;
    const auto width = static_cast<std::size_t>(cols);
    wrap_words(message_words(rows, cols), width, lines);
    wrap_words({"Please", "enlarge", "the", "window."}, width, lines);
    if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
    return lines;
}

}  // namespace tamvedit
