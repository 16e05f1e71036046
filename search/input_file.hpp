// fyndex's inputs (files and standard input, read in DOS text mode) and the kind of its output.
#pragma once

#include "stream_search.hpp"

#include "dos_text.hpp"

#include <string>

namespace fyndex {

// Whether a descriptor is a regular file (standard output into a file rather than a terminal
// or pipe).
bool is_regular_file(int fd);

// An open input read through text mode; closes the descriptor it opened.
class TextInput : public InputSource {
public:
    // Standard input: handle 0, already open.
    TextInput() : fd_(0), owned_(false), regular_(is_regular_file(0)), reader_(0) {}
    ~TextInput() override;
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    // Opens a file read-only; false when it cannot be opened (a directory counts as such).
    static bool open(const std::string& path, std::unique_ptr<TextInput>& input);

    ssize_t read(char* dst, std::size_t cap) override { return reader_.read(dst, cap); }
    bool reads_ahead() const override { return regular_; }

private:
    TextInput(int fd, bool regular) : fd_(fd), owned_(true), regular_(regular), reader_(fd) {}
    int fd_;
    bool owned_;
    bool regular_;
    dos::TextReader reader_;
};

}  // namespace fyndex
