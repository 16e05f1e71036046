// Whole reads and writes on file descriptors.
#include "full_io.hpp"

#include <cerrno>
#include <unistd.h>

namespace dos {

bool write_all(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        // A short write advances p and writes the rest, and EINTR is retried. Any other error
        // returns false, with errno left by write.
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

ssize_t read_some(int fd, void* data, std::size_t n) {
    for (;;) {
        ssize_t r = ::read(fd, data, n);
        if (r >= 0 || errno != EINTR) return r;
    }
}

bool read_to_end(int fd, std::string& out) {
    // Reads in 64 KiB chunks appended to out; on an error, out keeps what was already appended.
    char chunk[65536];
    for (;;) {
        ssize_t r = read_some(fd, chunk, sizeof chunk);
        if (r < 0) return false;
        if (r == 0) return true;
        out.append(chunk, static_cast<std::size_t>(r));
    }
}

FdCloser::~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace dos
