// Reading a response file line by line in text mode, with continuation lines of any length.
#include "response_file.hpp"

#include "builder_error.hpp"
#include "dos_text.hpp"
#include "full_io.hpp"
#include "host_files.hpp"

#include <cerrno>

namespace fyndex::cmdline {

namespace {

// Hands out a text-mode file in pieces of at most a given size that stop after a newline, as
// the C library's fgets does.
class LineReader {
public:
    explicit LineReader(int fd) : text_(fd) {}

    // Appends at most `limit` characters to `out`, stopping after a newline; the count
    // appended, 0 when nothing could be read (end of input, or an error: see failed()).
    std::size_t read_line(std::string& out, std::size_t limit) {
        std::size_t appended = 0;
        while (appended < limit) {
            if (pos_ == pending_.size() && !fill()) break;
            const char c = pending_[pos_++];
            out += c;
            ++appended;
            if (c == '\n') break;
        }
        return appended;
    }

    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

private:
    bool fill() {
        if (error_ != 0 || text_.ended()) return false;
        pending_.resize(4096);
        const ssize_t got = text_.read(pending_.data(), pending_.size());
        if (got < 0) error_ = errno != 0 ? errno : EIO;
        pending_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        pos_ = 0;
        return got > 0;
    }

    dos::TextReader text_;
    std::string pending_;
    std::size_t pos_ = 0;
    int error_ = 0;
};

bool names_temporary_file(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && lower_ascii(name.substr(dot)) == ".tmp";
}

// Reads one argument (a line and its continuations) into the buffer; false at the end.
bool read_argument(LineReader& reader, std::string& buffer) {
    buffer.clear();
    if (reader.read_line(buffer, LINE_BUFFER_STEP - 1) == 0) return false;
    std::size_t search_from = 0;
    for (;;) {
        const std::size_t newline = buffer.find('\n', search_from);
        if (newline != std::string::npos) {
            if (newline > 0 && buffer[newline - 1] == '\\') {
                buffer[newline - 1] = '\n';  // continued: the text goes on after this LF
                buffer.resize(newline);
            } else {
                buffer.resize(newline);
                return true;
            }
        } else if (const std::size_t eof = buffer.find(dos::CTRL_Z, search_from); eof != std::string::npos) {
            buffer.resize(eof);
            return true;
        }
        // A long or continued line: grow by a step and read on behind the text.
        buffer.reserve(buffer.size() + LINE_BUFFER_STEP);
        search_from = buffer.size();
        if (reader.read_line(buffer, LINE_BUFFER_STEP - 1) == 0) return true;
    }
}

}  // namespace

void read_response_file(BuildContext& context, std::string_view word) {
    const std::string name(word.substr(word.empty() ? 0 : 1));
    int error = 0;
    const int fd = open_read_only(name, error);
    if (fd < 0) builder_error(error, OPEN_FAILURE_FORMAT, name);
    {
        const dos::FdCloser closer(fd);
        LineReader reader(fd);
        std::string buffer;
        buffer.reserve(LINE_BUFFER_STEP);
        while (read_argument(reader, buffer)) add_argument(context.arguments, buffer);
        if (reader.failed()) builder_error(reader.error(), READ_FAILURE_FORMAT, name);
    }
    // Where other users may create files, the word may be a name one of them made (a shell's
    // wildcard turns a file named "@x.tmp" into a word): the file is read but not deleted.
    if (names_temporary_file(name) && !directory_open_to_others(name)) remove_file(name);
}

}  // namespace fyndex::cmdline
