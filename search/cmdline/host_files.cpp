// open and unlink for response files, and who may write where one lies.
#include "host_files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fyndex::cmdline {

// The open is retried while a signal interrupts it. On failure -1 is returned and error holds the
// final errno; on success error is 0. O_CLOEXEC keeps the descriptor out of started programs.
int open_read_only(const std::string& path, int& error) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    error = fd < 0 ? errno : 0;
    return fd;
}

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool directory_open_to_others(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "lists/my list" gives "lists", a bare name gives ".", and "/x" gives "/".
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    // A directory that cannot be examined counts as writable by others.
    if (::stat(directory.c_str(), &st) != 0) return true;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace fyndex::cmdline
