// Opening and closing of fyndex's input files, and the kind of its output.
#include "input_file.hpp"

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fyndex {

TextInput::~TextInput() {
    if (owned_) ::close(fd_);
}

bool TextInput::open(const std::string& path, std::unique_ptr<TextInput>& input) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // DOS could not open a directory as a file; on the host it opens but cannot be read.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    input.reset(new TextInput(fd, S_ISREG(st.st_mode)));
    return true;
}

bool is_regular_file(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace fyndex
