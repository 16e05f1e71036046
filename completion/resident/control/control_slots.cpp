// Control slots as Unix sockets in a private per-user, per-terminal directory.
#include "control_slots.hpp"

#include "process_table.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace zento {
namespace {

// sun_path must also hold the terminating NUL. A path of sizeof sun_path characters or more is
// refused rather than cut short.
std::optional<sockaddr_un> address_of(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// For example, slot 3 gives "<dir>/63".
std::string slot_path(const std::string& terminal_dir, int slot) {
    return terminal_dir + "/" + slot_name(slot);
}

std::string lock_path(const std::string& terminal_dir) { return terminal_dir + "/lock"; }

// Reads exactly n bytes unless the peer closes, fails or is silent for `timeout_ms`.
bool read_exact_within(int fd, void* data, std::size_t n, int timeout_ms) {
    char* p = static_cast<char*>(data);
    // The timeout bounds each wait for data, not the whole read. An interrupted poll waits the
    // full timeout again.
    while (n > 0) {
        pollfd pfd{fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, timeout_ms);
        if (ready < 0 && errno == EINTR) continue;
        // 0 from poll is a timeout, and so is failure.
        if (ready <= 0) return false;
        const ssize_t got = ::recv(fd, p, n, 0);
        if (got < 0 && errno == EINTR) continue;
        // 0 from recv means the peer closed before all n bytes came.
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool send_all(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE failure instead of a SIGPIPE that would
        // end the process.
        const ssize_t sent = ::send(fd, p, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        p += sent;
        n -= static_cast<std::size_t>(sent);
    }
    return true;
}

// A directory of `uid` that no other user can read, enter or write.
bool is_private_directory(const struct stat& st, uid_t uid) {
    // 077 covers every group and other permission bit; any one of them set makes the directory not
    // private.
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 077) == 0;
}

// Calls `each` for every directory of `path` below `root`, outermost first; stops at the first
// false. False when `path` does not lie below `root`.
template <typename Each>
bool for_each_below(const std::string& root, const std::string& path, Each each) {
    // The root itself is never passed to `each`. For root "/home/u" and path "/home/u/.zento/h",
    // the first slash after the prefix gives "/home/u/.zento". The next find returns npos, and
    // substr(0, npos) gives the whole path, after which the loop returns true.
    const std::string prefix = root == "/" ? "/" : root + "/";
    if (!path.starts_with(prefix) || path.size() == prefix.size()) return false;
    for (std::size_t end = path.find('/', prefix.size());; end = path.find('/', end + 1)) {
        if (!each(path.substr(0, end))) return false;
        if (end == std::string::npos) return true;
    }
}

// NO_LISTENER counts as a free slot; IN_USE slots are skipped.
enum class Connect { CONNECTED, NO_LISTENER, IN_USE };

Connect connect_slot(const std::string& path, int timeout_ms, int& fd) {
    struct stat st {};
    // lstat does not follow a link, so a link at a slot's name is IN_USE. A missing name is free,
    // and any other failure is IN_USE.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Connect::NO_LISTENER : Connect::IN_USE;
    if (!S_ISSOCK(st.st_mode)) return Connect::IN_USE;
    const auto address = address_of(path);
    if (!address) return Connect::IN_USE;
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Connect::IN_USE;
    // Milliseconds split into seconds and microseconds: 1500 ms becomes {1, 500000}. The send
    // timeout stays on the descriptor, so it also bounds exchange_record's sends on the connection
    // search_slots hands out.
    timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0)
        return Connect::CONNECTED;
    const int e = errno;
    ::close(fd);
    fd = -1;
    // ECONNREFUSED is a socket file nobody listens on (stale), so the slot is free and
    // listen_on_slot will replace it. ENOENT means the name went away after the lstat.
    return (e == ECONNREFUSED || e == ENOENT) ? Connect::NO_LISTENER : Connect::IN_USE;
}

}  // namespace

std::string slot_name(int slot) {
    char name[8];
    // The slot number plus 60h, in hex: slot 0 is "60" and slot 7 is "67".
    std::snprintf(name, sizeof name, "%x", FIRST_SLOT_NUMBER + slot);
    return name;
}

ControlDirectory control_directory(uid_t uid) {
    // The longest slot path below ZENTO's directory: "/tty-<major>-<minor>/67", the device
    // numbers at their widest. A directory too long for a socket's address is not used: no slot
    // could be made or reached in it.
    constexpr std::size_t SLOT_PATH_BELOW = sizeof "/tty-4095-1048575/67";
    // SLOT_PATH_BELOW is a sizeof, so it already counts the NUL that sun_path must hold.
    const auto fits = [](const std::string& path) {
        return path.size() + SLOT_PATH_BELOW <= sizeof(sockaddr_un{}.sun_path);
    };
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The runtime directory is used only when it is absolute and the slot paths below it fit;
    // otherwise the home directory is used.
    if (runtime && runtime[0] == '/' && fits(std::string(runtime) + "/zento"))
        return {runtime, std::string(runtime) + "/zento"};

    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
        home = env;
    } else {
        passwd entry{}, *found = nullptr;
        // When the entry needs more than this buffer, getpwuid_r fails and home stays empty, so
        // there is no control directory.
        std::vector<char> buffer(16384);
        if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    char host[256] = {};
    // Passing one byte less than the zero-filled buffer keeps the name NUL-terminated even if it
    // is truncated. A name containing '/' would add a directory level, so "localhost" is used
    // instead.
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0' || std::strchr(host, '/'))
        std::strcpy(host, "localhost");
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    const std::string path = (home == "/" ? "" : home) + "/.zento/" + host;
    // An empty path means there is no control directory; the root is still returned.
    if (home.empty() || !fits(path)) return {home, ""};
    return {home, path};
}

std::string terminal_directory(const std::string& control_dir, dev_t terminal) {
    if (control_dir.empty()) return "";
    // Device numbers in decimal: major 136, minor 2 gives "tty-136-2".
    return control_dir + "/tty-" + std::to_string(major(terminal)) + "-" +
           std::to_string(minor(terminal));
}

dev_t controlling_terminal() {
    const auto self = ProcTable().process(::getpid());
    // 0 also when the process table has no entry for this process.
    return self ? self->terminal : 0;
}

bool ensure_private_directory(const std::string& path, uid_t uid, std::string& error) {
    // EEXIST is accepted here; the lstat below then checks what was already there, which may be a
    // link or another user's directory.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        error = "cannot examine " + path + ": " + std::strerror(errno);
        return false;
    }
    // A directory with any group or other permission is refused, not repaired.
    if (!is_private_directory(st, uid)) {
        error = path + " is not a private directory of this user";
        return false;
    }
    return true;
}

bool ensure_private_directories(const std::string& root, const std::string& path, uid_t uid,
                                std::string& error) {
    if (path.empty()) {
        error = "no directory for control slots (no home directory, or its name is too long)";
        return false;
    }
    // Outermost first, so each parent exists before its child is made. The loop stops at the first
    // failure, with `error` naming that directory.
    return for_each_below(root, path, [&](const std::string& directory) {
        return ensure_private_directory(directory, uid, error);
    });
}

bool private_directories_exist(const std::string& root, const std::string& path, uid_t uid) {
    return !path.empty() && for_each_below(root, path, [&](const std::string& directory) {
        struct stat st {};
        return ::lstat(directory.c_str(), &st) == 0 && is_private_directory(st, uid);
    });
}

bool peer_allowed(uid_t peer, uid_t own) { return peer == own; }

std::optional<uid_t> peer_user(int socket_fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED gives the credentials the peer had when it connected.
    if (::getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

int lock_terminal_directory(const std::string& terminal_dir) {
    // O_NOFOLLOW refuses a link in place of the lock file.
    const int fd =
        ::open(lock_path(terminal_dir).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    // Blocks until the lock is held, retrying after a signal; any other failure gives -1.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return -1;
        }
    }
    struct stat st {};
    // A link count of 0 means give_up_slot unlinked the file while this copy waited, so the
    // directory is gone or going.
    if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {  // removed with its directory meanwhile
        ::close(fd);
        return -1;
    }
    return fd;
}

// free_slot is the lowest slot with no listener, even when a resident copy answers on a later
// slot. IN_USE slots leave no trace.
SlotSearch search_slots(const std::string& terminal_dir, uid_t own, int answer_ms) {
    SlotSearch search;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        int fd = -1;
        const Connect c = connect_slot(slot_path(terminal_dir, slot), answer_ms, fd);
        if (c == Connect::NO_LISTENER) {
            if (search.free_slot < 0) search.free_slot = slot;
            continue;
        }
        if (c == Connect::IN_USE) continue;
        const auto peer = peer_user(fd);
        // Exactly five bytes, compared as a fixed-length view, so no NUL is needed.
        char answer[SIGNATURE.size()];
        // The peer is checked before anything is read, so a socket of another user is closed
        // unread.
        if (peer && peer_allowed(*peer, own) &&
            read_exact_within(fd, answer, sizeof answer, answer_ms) &&
            std::string_view(answer, sizeof answer) == SIGNATURE) {
            // The matching descriptor is left open for the caller; every other one opened in the
            // loop is closed.
            search.resident_slot = slot;
            search.connection = fd;
            return search;
        }
        ::close(fd);
    }
    return search;
}

int listen_on_slot(const std::string& terminal_dir, int slot) {
    const std::string path = slot_path(terminal_dir, slot);
    const auto address = address_of(path);
    if (!address) return -1;
    struct stat st {};
    // Only an existing socket is removed. Any other file at the name stays, bind then fails and
    // the result is -1.
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(fd, SLOT_COUNT) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void give_up_slot(const std::string& terminal_dir, int slot, int listener) {
    ::unlink(slot_path(terminal_dir, slot).c_str());
    if (listener >= 0) ::close(listener);

    // The lock is taken after this copy's own socket is gone, so its own slot does not count
    // below.
    const int lock = lock_terminal_directory(terminal_dir);
    if (lock < 0) return;
    // Another copy's slot keeps the directory (a live copy is not disturbed by a connection to
    // tell it from a stale socket); so does anything else in it, since rmdir then fails.
    bool slot_left = false;
    for (int other = 0; other < SLOT_COUNT && !slot_left; ++other) {
        struct stat st {};
        slot_left = ::lstat(slot_path(terminal_dir, other).c_str(), &st) == 0;
    }
    // The lock file is unlinked before rmdir, because rmdir works only on an empty directory. A
    // copy waiting in lock_terminal_directory then sees a link count of 0 and retries.
    if (!slot_left && ::unlink(lock_path(terminal_dir).c_str()) == 0) ::rmdir(terminal_dir.c_str());
    ::close(lock);
}

bool exchange_record(int connection, ControlRecord& record, std::uint16_t& result, int answer_ms) {
    const ControlBytes request = encode_control_record(record);
    if (!send_all(connection, request.data(), request.size())) return false;
    // 18 bytes: the result word, low byte first, then the 16-byte record.
    std::uint8_t answer[2 + CONTROL_RECORD_SIZE];
    if (!read_exact_within(connection, answer, sizeof answer, answer_ms)) return false;
    // `result` and `record` are set only after the reply decodes, so on false both keep their
    // earlier values.
    const auto reply = decode_control_record(std::span<const std::uint8_t>(answer + 2, CONTROL_RECORD_SIZE));
    if (!reply) return false;
    result = static_cast<std::uint16_t>(answer[0] | (answer[1] << 8));
    record = *reply;
    return true;
}

bool send_signature(int connection) {
    return send_all(connection, SIGNATURE.data(), SIGNATURE.size());
}

std::optional<ControlRecord> read_request(int connection, int answer_ms) {
    std::uint8_t bytes[CONTROL_RECORD_SIZE];
    if (!read_exact_within(connection, bytes, sizeof bytes, answer_ms)) return std::nullopt;
    // Bytes that arrive in full but do not form a valid record also give nothing.
    return decode_control_record(bytes);
}

bool send_answer(int connection, std::uint16_t result, const ControlRecord& record) {
    std::uint8_t answer[2 + CONTROL_RECORD_SIZE];
    // Same little-endian order as the record's words.
    answer[0] = static_cast<std::uint8_t>(result & 0xFF);
    answer[1] = static_cast<std::uint8_t>(result >> 8);
    const ControlBytes bytes = encode_control_record(record);
    std::memcpy(answer + 2, bytes.data(), bytes.size());
    return send_all(connection, answer, sizeof answer);
}

std::optional<ControlAction> answer_connection(int connection, Settings& settings, uid_t own,
                                               bool removal_allowed,
                                               const std::function<void()>& remove,
                                               int answer_ms) {
    const auto peer = peer_user(connection);
    // The signature goes only to a peer of the same user; any other peer gets nothing.
    if (!peer || !peer_allowed(*peer, own) || !send_signature(connection)) return std::nullopt;
    auto request = read_request(connection, answer_ms);
    if (!request) return std::nullopt;
    const ControlAnswer answer = handle_control(*request, settings, removal_allowed);
    // `remove` runs before the answer is sent. The reply still goes out on the connection that was
    // already accepted.
    if (answer.action == ControlAction::REMOVED) remove();
    // A failed send is ignored, so a change or removal stands even when the peer never receives
    // the answer.
    send_answer(connection, answer.result, *request);
    return answer.action;
}

}  // namespace zento
