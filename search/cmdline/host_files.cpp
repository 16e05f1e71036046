// open, close and unlink for response files.
#include "host_files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fyndex::cmdline {

int open_read_only(const std::string& path, int& error) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    error = fd < 0 ? errno : 0;
    return fd;
}

void close_file(int fd) { ::close(fd); }

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace fyndex::cmdline
