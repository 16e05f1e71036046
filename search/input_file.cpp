// Opening and closing of fyndex's input files, and the kind of its output.
#include "input_file.hpp"

#include "matcher.hpp"

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fyndex {

namespace {

// The mapping being searched. A file cut short while it is searched has no bytes behind its new
// end: touching them raises SIGBUS. The handler puts a page of zeros there and notes it, and the
// search then stops with a read error instead of being killed.
unsigned char* volatile mapped_begin = nullptr;
unsigned char* volatile mapped_end = nullptr;
volatile std::sig_atomic_t mapping_cut = 0;

void on_bus_error(int, siginfo_t* info, void*) {
    auto* at = static_cast<unsigned char*>(info->si_addr);
    if (at >= mapped_begin && at < mapped_end) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(at) & ~(page - 1));
        if (::mmap(start, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            mapping_cut = 1;
            return;
        }
    }
    ::signal(SIGBUS, SIG_DFL);  // not ours: the fault happens again and ends the program
}

}  // namespace

TextInput::~TextInput() {
    if (map_) {
        mapped_begin = nullptr;
        mapped_end = nullptr;
        ::munmap(map_, map_length_);
    }
    if (owned_) ::close(fd_);
}


// Mapped whole, over a reservation one page plus the padding longer, so that the bytes behind
// the file read as zeros instead of faulting. Only a file that the search reads ahead (one
// that nobody else reads) is mapped, and only once, before any read.
const unsigned char* TextInput::mapping(std::int64_t& size) {
    if (!read_ahead_ || map_) return nullptr;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size <= 0 || ::lseek(fd_, 0, SEEK_CUR) != 0) return nullptr;
    const auto length = static_cast<std::size_t>(st.st_size);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t reserved = length + page + static_cast<std::size_t>(MATCH_PADDING);
    void* region = ::mmap(nullptr, reserved, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return nullptr;
    if (::mmap(region, length, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd_, 0) == MAP_FAILED) {
        ::munmap(region, reserved);
        return nullptr;
    }
    map_ = static_cast<unsigned char*>(region);
    map_length_ = reserved;
    static const bool handled = [] {
        struct sigaction action {};
        action.sa_sigaction = on_bus_error;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, nullptr) == 0;
    }();
    (void)handled;
    mapping_cut = 0;
    mapped_begin = map_;
    mapped_end = map_ + reserved;
    released_ = map_;
    size = st.st_size;
    return map_;
}

bool TextInput::mapping_cut_short() const { return map_ && mapping_cut != 0; }

void TextInput::read_from(std::int64_t offset) {
    ::lseek(fd_, offset, SEEK_SET);
    reader_ = dos::TextReader(fd_);
}

// Gives back the pages behind the search in steps of 4 MB, so that what the search holds
// does not grow with the file (the file stays in the page cache).
void TextInput::release(const unsigned char* below) {
    constexpr std::ptrdiff_t STEP = std::ptrdiff_t{4} << 20;
    if (!map_) return;
    if (below < released_) {  // a search that starts again from an earlier point
        released_ = map_ + ((below - map_) & ~std::ptrdiff_t{4095});
        return;
    }
    if (below - released_ < STEP) return;
    const std::ptrdiff_t length = (below - released_) / STEP * STEP;
    ::madvise(released_, static_cast<std::size_t>(length), MADV_DONTNEED);
    released_ += length;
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
