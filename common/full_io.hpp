// Whole reads and writes on file descriptors that survive short transfers and EINTR, and a
// descriptor closed at the end of its scope.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace dos {

// Writes all n bytes; returns false (errno set) on the first real error.
bool write_all(int fd, const void* data, std::size_t n);

// Reads once, retrying on EINTR; returns the byte count, 0 at end of input, -1 on error.
ssize_t read_some(int fd, void* data, std::size_t n);

// Reads until end of input; returns false (errno set) on error.
bool read_to_end(int fd, std::string& out);

// Closes a descriptor (when one is open, not negative) at the end of its scope, however that
// ends.
class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser();
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int fd_;
};

}  // namespace dos
