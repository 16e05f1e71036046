// MS-DOS text mode on the host: CR LF in, LF out; LF out, CR LF on the wire; Ctrl-Z ends input.
//
// Every program reads its text files and standard input through TextReader and writes its text
// files and standard streams through TextWriter (or to_dos_text), so that files keep DOS line
// ends and DOS peers can read them. Binary mode is simply the raw descriptor.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace dos {

inline constexpr char CTRL_Z = 0x1A;

// Position of the first byte that text mode changes (a CR or Ctrl-Z) in [p, p + n), or n when
// there is none: text mode delivers the bytes before it as they are.
std::size_t first_special(const char* p, std::size_t n);

// Reads a descriptor in text mode: a CR LF pair arrives as LF, a lone CR stays, and a Ctrl-Z
// byte ends the input (nothing after it is ever delivered). Does not own the descriptor.
class TextReader {
public:
    explicit TextReader(int fd) : fd_(fd) {}

    // Fills up to cap bytes (cap >= 1); returns the count delivered, 0 at end of input, -1 on a
    // read error (errno set). Like a DOS read, it may deliver fewer bytes than asked.
    ssize_t read(char* dst, std::size_t cap);

    // True once a Ctrl-Z or the end of the descriptor has been reached.
    bool ended() const { return ended_; }

private:
    ssize_t deliver_pending_alone(char* dst);

    int fd_;
    int pending_ = -1;  // a raw byte read but not yet decoded (a CR waiting for its successor)
    bool ended_ = false;
};

// Translates a whole text in text mode at once (CR LF -> LF, stops at Ctrl-Z).
std::string from_dos_text(std::string_view raw);

// Translates text for output: every LF becomes CR LF.
std::string to_dos_text(std::string_view text);

// Reads a whole file in text mode; returns false (errno set) when it cannot be opened or read.
bool read_text_file(const std::string& path, std::string& out);

// Buffered text-mode writer on a descriptor it does not own. Errors are sticky: once a write
// has failed, ok() is false and later writes are dropped.
class TextWriter {
public:
    explicit TextWriter(int fd) : fd_(fd) {}
    ~TextWriter() { flush(); }
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    void write(std::string_view text);
    void put(char c) { write(std::string_view(&c, 1)); }
    // Writes bytes untranslated (binary), after what is buffered.
    void write_binary(std::string_view bytes);
    bool flush();
    bool ok() const { return ok_; }
    int fd() const { return fd_; }

private:
    void append_raw(std::string_view bytes);

    int fd_;
    bool ok_ = true;
    std::string buffer_;
    static constexpr std::size_t kFlushAt = 32768;
};

}  // namespace dos
