// MS-DOS text-mode translation for reading and writing.
#include "dos_text.hpp"

#include "full_io.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace dos {

namespace {

// Finds the first CR, then looks for Ctrl-Z only before it, so the earlier of the two wins. For
// "ab\x1a\r", the CR is at 3, the Ctrl-Z search covers 3 bytes and finds it at 2, so the result is
// 2. With neither byte present the result is n.
std::size_t first_special_plain(const char* p, std::size_t n) {
    const void* cr = std::memchr(p, '\r', n);
    std::size_t limit = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - p) : n;
    const void* eof = std::memchr(p, CTRL_Z, limit);
    return eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - p) : limit;
}

#if defined(__x86_64__)
// Both bytes in one pass, 64 bytes a round (the two passes of memchr read the text twice).
__attribute__((target("avx2"))) std::size_t first_special_avx2(const char* p, std::size_t n) {
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i eof = _mm256_set1_epi8(CTRL_Z);
    std::size_t i = 0;
    // Vectors scan only whole 64-byte blocks, so no load reaches past p + n; the tail of fewer
    // than 64 bytes goes to the plain scan below, offset by i.
    for (; i + 64 <= n; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
        const __m256i hit_a = _mm256_or_si256(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(a, eof));
        const __m256i hit_b = _mm256_or_si256(_mm256_cmpeq_epi8(b, cr), _mm256_cmpeq_epi8(b, eof));
        const __m256i any = _mm256_or_si256(hit_a, hit_b);
        if (_mm256_testz_si256(any, any)) continue;
        // Each movemask gives one bit per byte of its 32; shifting the second half up by 32 makes
        // bit k stand for byte i + k. The mask is nonzero because testz saw a hit, so ctz gives
        // the first CR or Ctrl-Z in the block.
        const std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(hit_a)) |
                                   (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hit_b))} << 32);
        return i + static_cast<std::size_t>(__builtin_ctzll(mask));
    }
    return i + first_special_plain(p + i, n - i);
}

// Evaluated once at static initialisation; first_special takes the vector path only when the CPU
// reports AVX2.
const bool has_avx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

std::size_t first_special(const char* p, std::size_t n) {
#if defined(__x86_64__)
    if (has_avx2) return first_special_avx2(p, n);
#endif
    return first_special_plain(p, n);
}

// A byte held back by the previous call goes first into dst[0], and fresh bytes follow it.
// Translation runs in place, and out never passes in, because each step writes at most one byte
// per byte consumed.
ssize_t TextReader::read(char* dst, std::size_t cap) {
    while (!ended_) {
        std::size_t start = 0;
        if (pending_ >= 0) {
            dst[0] = static_cast<char>(pending_);
            start = 1;
        }
        // With cap 1 and a byte pending, no fresh byte fits beside it, so the pending byte must be
        // decided on its own.
        if (start == cap) return deliver_pending_alone(dst);
        ssize_t got = read_some(fd_, dst + start, cap - start);
        if (got < 0) return -1;  // a pending byte stays pending
        // Cleared only after a successful read: the pending byte now sits in dst and is handled by
        // the loop below.
        pending_ = -1;
        std::size_t total = start + static_cast<std::size_t>(got);
        // A total of zero means no pending byte and the end of the descriptor.
        if (total == 0) {
            ended_ = true;
            return 0;
        }
        bool at_end = got == 0;
        // Bytes before the first CR or Ctrl-Z are already in place and unchanged, so both cursors
        // start there.
        std::size_t out = first_special(dst, total);
        std::size_t in = out;
        while (in < total) {
            char c = dst[in];
            if (c == CTRL_Z) {
                ended_ = true;
                break;
            }
            if (c == '\r') {
                // A CR at the end of a chunk, before end of input, cannot be decided yet; it is
                // held back and not counted in out. At end of input a final CR stays a lone CR, so
                // "a\r" delivers "a\r".
                if (in + 1 == total && !at_end) {
                    pending_ = '\r';  // its successor, still unread, decides
                    break;
                }
                // Only CR LF collapses to one LF; a CR followed by anything else falls through and
                // is copied as it is.
                if (in + 1 < total && dst[in + 1] == '\n') {
                    dst[out++] = '\n';
                    in += 2;
                    continue;
                }
            }
            dst[out++] = c;
            ++in;
        }
        if (at_end) ended_ = true;
        // If the chunk was a single held-back CR, out is 0 while input continues, so the loop
        // reads again instead of returning 0, which would mean end of input.
        if (out > 0 || ended_) return static_cast<ssize_t>(out);
    }
    return 0;
}

// With room for one byte only and a byte pending: decides that byte alone, peeking one raw
// byte past a pending CR.
ssize_t TextReader::deliver_pending_alone(char* dst) {
    // pending_ holds a raw byte value 0 to 255 here (stored through unsigned char), never -1.
    char c = static_cast<char>(pending_);
    if (c == CTRL_Z) {
        pending_ = -1;
        ended_ = true;
        return 0;
    }
    if (c != '\r') {
        pending_ = -1;
        dst[0] = c;
        return 1;
    }
    char next;
    // Peeks one raw byte to decide the CR; on a read error pending_ stays CR, so a later call can
    // retry.
    ssize_t r = read_some(fd_, &next, 1);
    if (r < 0) return -1;
    pending_ = -1;
    // dst[0] already holds the CR written by read. At end of input that lone CR is delivered. A
    // following LF replaces it with LF. Any other byte leaves the CR delivered and becomes
    // pending, to be decided on the next call, even if it is a CR or Ctrl-Z.
    if (r == 0) ended_ = true;
    else if (next == '\n') dst[0] = '\n';
    else pending_ = static_cast<unsigned char>(next);
    return 1;
}

// Applies the same rules as TextReader in one pass: a CR is dropped only when an LF follows, so a
// trailing CR is kept.
std::string from_dos_text(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == CTRL_Z) break;
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        out.push_back(c);
    }
    return out;
}

std::string to_dos_text(std::string_view text) {
    std::string out;
    // The reserve allows one extra CR per 32 bytes; more line feeds only make the string grow.
    out.reserve(text.size() + text.size() / 32);
    for (char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

bool read_text_file(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string raw;
    bool ok = read_to_end(fd, raw);
    // close may change errno, so the error from the read is saved and restored.
    int saved = errno;
    ::close(fd);
    if (!ok) {
        errno = saved;
        return false;
    }
    // out is assigned only on success; on failure the caller's string is untouched.
    out = from_dos_text(raw);
    return true;
}

void TextWriter::append_raw(std::string_view bytes) {
    buffer_.append(bytes);
    // The check runs after each append, so the buffer exceeds kFlushAt only by the last append.
    if (buffer_.size() >= kFlushAt) flush();
}

void TextWriter::write(std::string_view text) {
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos) {
            append_raw(text);
            return;
        }
        // The text before the LF skips the flush check; the append_raw of "\r\n" right after
        // checks the total. An existing CR is kept, so "\r\n" in the text goes out as "\r\r\n".
        buffer_.append(text.substr(0, nl));
        append_raw("\r\n");
        text.remove_prefix(nl + 1);
    }
}

void TextWriter::write_binary(std::string_view bytes) { append_raw(bytes); }

bool TextWriter::flush() {
    if (!buffer_.empty()) {
        // After a failure ok_ stays false, and buffered bytes are discarded unwritten. The buffer
        // is cleared either way so it cannot grow without bound.
        if (ok_ && !write_all(fd_, buffer_.data(), buffer_.size())) ok_ = false;
        buffer_.clear();
    }
    return ok_;
}

}  // namespace dos
