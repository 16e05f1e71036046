// Log appends with fcntl F_OFD_SETLK on byte 0 (retried for a short while), and the network file
// system test with fstatfs.
#include "log_file.hpp"

#include "full_io.hpp"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace sorvad {

namespace {

bool set_byte_lock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Another scheduler holds the byte only while it appends one record, so a short hold is
// waited out; a lock still taken after LOCK_WAIT counts as a lock failure.
bool take_byte_lock(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + LOCK_WAIT;
    for (;;) {
        if (set_byte_lock(fd, F_WRLCK)) return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(LOCK_RETRY_STEP);
    }
}

}  // namespace

LogWrite append_log_record(const std::string& path, std::string_view bytes, bool locked) {
    if (!locked) {
        int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd < 0) return LogWrite::open_failed;
        bool written = dos::write_all(fd, bytes.data(), bytes.size());
        close(fd);
        return written ? LogWrite::ok : LogWrite::open_failed;
    }
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return LogWrite::lock_failed;
    if (!take_byte_lock(fd)) {
        close(fd);
        return LogWrite::lock_failed;
    }
    bool written = dos::write_all(fd, bytes.data(), bytes.size());
    set_byte_lock(fd, F_UNLCK);
    close(fd);
    return written ? LogWrite::ok : LogWrite::open_failed;
}

bool is_remote_file(int fd) {
    struct statfs info {};
    if (fstatfs(fd, &info) != 0) return false;
    switch (static_cast<std::uint32_t>(info.f_type)) {
        case 0x6969u:      // NFS
        case 0x517Bu:      // SMB
        case 0xFF534D42u:  // CIFS
        case 0xFE534D42u:  // SMB2
        case 0x564Cu:      // NCP
        case 0x01021997u:  // 9P
        case 0x5346414Fu:  // AFS
        case 0x6B414653u:  // kAFS
        case 0x73757245u:  // Coda
        case 0x00C36400u:  // Ceph
        case 0x47504653u:  // GPFS
        case 0x0BD00BD0u:  // Lustre
            return true;
        default:
            return false;
    }
}

}  // namespace sorvad
