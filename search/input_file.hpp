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
    // Standard input: handle 0, already open. It is read only as far as each load needs, as
    // others may read on from where the search stops.
    TextInput() : fd_(0), owned_(false), read_ahead_(false), regular_(is_regular_file(0)), reader_(0) {}
    ~TextInput() override;
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    // Opens a file read-only; false when it cannot be opened (a directory counts as such).
    static bool open(const std::string& path, std::unique_ptr<TextInput>& input);

    ssize_t read(char* dst, std::size_t cap) override { return reader_.read(dst, cap); }
    bool reads_ahead() const override { return read_ahead_; }
    bool never_waits() const override { return regular_; }
    const unsigned char* mapping(std::int64_t& size) override;
    void read_from(std::int64_t offset) override;
    bool mapping_cut_short() const override;
    void release(const unsigned char* below) override;

private:
    TextInput(int fd, bool regular) : fd_(fd), owned_(true), read_ahead_(regular), regular_(regular), reader_(fd) {}
    int fd_;
    bool owned_;
    bool read_ahead_;  // a regular file opened by the search
    bool regular_;     // a regular file
    dos::TextReader reader_;
    unsigned char* map_ = nullptr;  // the file's mapping with zeroed room behind it, or null
    std::size_t map_length_ = 0;
    unsigned char* released_ = nullptr;  // the mapping's memory before this has been given back
};

}  // namespace fyndex
