// Pattern lists, pattern files and the Boyer-Moore tables of each pattern.
#include "pattern_set.hpp"

#include "dos_text.hpp"
#include "fatal.hpp"
#include "full_io.hpp"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace fyndex {

void build_tables(const unsigned char* text, std::ptrdiff_t length,
                  std::vector<std::uint32_t>& bad_char, std::vector<std::uint32_t>& good_suffix) {
    const std::ptrdiff_t m = length;
    std::vector<std::ptrdiff_t> f;
    try {
        f.resize(static_cast<std::size_t>(m));
    } catch (const std::bad_alloc&) {
        throw Fatal{"fyndex: can't allocate space\n"};
    }
    bad_char.assign(256, static_cast<std::uint32_t>(m));
    good_suffix.resize(static_cast<std::size_t>(m));
    auto gs_min = [&](std::ptrdiff_t at, std::ptrdiff_t value) {
        auto& entry = good_suffix[static_cast<std::size_t>(at)];
        entry = std::min(entry, static_cast<std::uint32_t>(value));
    };
    for (std::ptrdiff_t j = 0; j < m; ++j) {
        bad_char[text[j]] = static_cast<std::uint32_t>(m - 1 - j);
        good_suffix[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(2 * m - 1 - j);
    }
    if (m == 0) return;
    // Failure function of the reversed pattern (Knuth's construction of delta2).
    std::ptrdiff_t j = m - 1;
    std::ptrdiff_t t = m;
    while (j >= 0) {
        f[static_cast<std::size_t>(j)] = t;
        while (t < m && text[t] != text[j]) {
            gs_min(t, m - 1 - j);
            t = f[static_cast<std::size_t>(t)];
        }
        --j;
        --t;
    }
    for (std::ptrdiff_t k = 0; k <= t; ++k) gs_min(k, m + t - k);
    std::ptrdiff_t q = f[static_cast<std::size_t>(t)];
    while (q < m) {
        while (t < m) {
            gs_min(t, m + q - t);
            ++t;
        }
        q = f[static_cast<std::size_t>(q)];
    }
}

namespace {

// How common a byte is in text and source code: 0 for the most common, larger for rarer.
int byte_commonness_rank(unsigned char c) {
    static constexpr std::string_view by_frequency =
        " etaoinsrlcdhumpfgbyw_.,v()=;*0-1/\"2kx\tSETAIRNOCDLM#{}3<>4:P5[]'8F6B79U&jHGqzV|!WX+Y$K%JQZ?@~^`\\";
    std::size_t at = by_frequency.find(static_cast<char>(c));
    return at == std::string_view::npos ? 1000 - (c & 0x7F) : static_cast<int>(at);
}

// Picks the rarest byte of the pattern, and the rarest one of another value (or another
// position when all bytes are equal), as the matcher's two probes.
void choose_probes(PatternEntry& e) {
    const std::ptrdiff_t m = e.length;
    if (m == 0) return;
    std::ptrdiff_t first = m - 1;
    for (std::ptrdiff_t i = m - 1; i >= 0; --i)
        if (byte_commonness_rank(e.text[i]) > byte_commonness_rank(e.text[first])) first = i;
    std::ptrdiff_t second = first == 0 ? m - 1 : 0;
    for (std::ptrdiff_t i = m - 1; i >= 0; --i) {
        if (i == first) continue;
        bool i_differs = e.text[i] != e.text[first];
        bool second_differs = e.text[second] != e.text[first];
        if ((i_differs && !second_differs) ||
            (i_differs == second_differs && byte_commonness_rank(e.text[i]) > byte_commonness_rank(e.text[second])))
            second = i;
    }
    e.probe_first = first;
    e.probe_second = second;
}

// The start of the pattern's four bytes that are rarest in text together (by the sum of their
// ranks), for the filter that searches many patterns at once.
void choose_anchor(PatternEntry& e) {
    int best = -1;
    for (std::ptrdiff_t i = 0; i + 4 <= e.length; ++i) {
        int rank = 0;
        for (std::ptrdiff_t k = i; k < i + 4; ++k) rank += byte_commonness_rank(e.text[k]);
        if (rank > best) {
            best = rank;
            e.anchor = i;
        }
    }
}

}  // namespace

PatternEntry* make_pattern(PatternSet& set, const char* text) {
    PatternEntry* e = nullptr;
    try {
        set.owned.push_back(std::make_unique<PatternEntry>());
        e = set.owned.back().get();
        e->text = reinterpret_cast<const unsigned char*>(text);
        e->length = static_cast<std::ptrdiff_t>(std::strlen(text));
        e->bad_char.reserve(256);
        e->last_byte_step.reserve(256);
        e->second_last_step.reserve(256);
        e->good_suffix.reserve(static_cast<std::size_t>(e->length));
    } catch (const std::bad_alloc&) {
        throw Fatal{"fyndex: Out of memory\n"};
    }
    build_tables(e->text, e->length, e->bad_char, e->good_suffix);
    choose_probes(*e);
    choose_anchor(*e);
    if (e->length > 0) {
        e->last_byte_step.resize(256);
        for (int c = 0; c < 256; ++c)
            e->last_byte_step[static_cast<std::size_t>(c)] =
                std::max(e->bad_char[static_cast<std::size_t>(c)], e->good_suffix[static_cast<std::size_t>(e->length - 1)]);
        e->last_byte_step[e->text[e->length - 1]] = 0;
    }
    if (e->length > 1) {
        // A mismatch at position m - 2: the step is max(bad_char[c], good_suffix[m - 2]) - 1.
        const std::size_t j = static_cast<std::size_t>(e->length - 2);
        e->second_last_step.resize(256);
        for (std::size_t c = 0; c < 256; ++c)
            e->second_last_step[c] = std::max(e->bad_char[c], e->good_suffix[j]) - 1;
        if (e->length > 2) e->second_last_step[e->text[j]] = 0;
    }
    if (e->length >= 2 && e->length <= 64) {
        const auto m = static_cast<std::uint32_t>(e->length);
        for (unsigned c = 0; c < 256; ++c)
            if (e->last_byte_step[c] != m) e->stop_low[c >> 7][c & 15] |= static_cast<unsigned char>(1u << ((c >> 4) & 7));
        for (unsigned bit = 0; bit < 64; bit += m) e->stride_bits |= std::uint64_t{1} << bit;
        for (unsigned o = 0; o < 64; ++o) e->stride_to_next_word[o] = static_cast<unsigned char>(((63 - o) / m + 1) * m);
    }
    return e;
}

int add_patterns(PatternSet& set, std::string list) {
    char* c = nullptr;
    try {
        set.lists.push_back(std::move(list));
        c = set.lists.back().data();
    } catch (const std::bad_alloc&) {
        throw Fatal{"fyndex: Out of memory\n"};
    }
    int i = 0;
    while (*c != '\0') {
        char* nl = std::strchr(c, '\n');
        if (nl == nullptr || i == MAX_PATTERNS) break;
        *nl = '\0';
        set.entries[static_cast<std::size_t>(i++)] = make_pattern(set, c);
        c = nl + 1;
    }
    if (*c != '\0' && i < MAX_PATTERNS) set.entries[static_cast<std::size_t>(i++)] = make_pattern(set, c);
    set.count = i;
    return i;
}

namespace {

// Reads the whole text of a pattern file (room made at once for `expected` bytes); false on a
// read error. Throws Fatal when the text would exceed the limit or memory runs out first.
bool read_pattern_text(int fd, std::size_t expected, std::size_t size_limit, std::string& text) {
    const Fatal too_large{"fyndex: insufficient memory to store patterns\n"};
    dos::TextReader reader(fd);
    char chunk[65536];
    try {
        text.reserve(std::min(expected, size_limit));
        for (;;) {
            const ssize_t got = reader.read(chunk, sizeof chunk);
            if (got < 0) return false;
            if (got == 0) return true;
            const auto length = static_cast<std::size_t>(got);
            if (length > size_limit - text.size()) throw too_large;
            // Grown by doubling, but never reserved beyond the limit.
            if (text.size() + length > text.capacity())
                text.reserve(std::min(size_limit, std::max(2 * text.capacity(), text.size() + length)));
            text.append(chunk, length);
        }
    } catch (const std::bad_alloc&) {
        throw too_large;
    }
}

}  // namespace

int load_pattern_file(PatternSet& set, const std::string& path, std::size_t size_limit) {
    if (path.empty()) throw Fatal{"fyndex: no pattern file given\n"};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Fatal{"fyndex: can't open pattern file " + path + "\n"};
    const dos::FdCloser closer(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw Fatal{"fyndex: can't fstat " + path + "\n"};
    // A regular file's size decides emptiness; a device or pipe is read to its end whatever
    // it holds, as the console was read for as much as it gave.
    if (S_ISREG(st.st_mode) && st.st_size == 0) throw Fatal{"fyndex: pattern file is empty\n"};
    // On the host a directory opens but cannot be read: it is a file that cannot be opened.
    if (S_ISDIR(st.st_mode)) throw Fatal{"fyndex: can't open pattern file " + path + "\n"};
    std::string text;
    const std::size_t expected = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
    if (!read_pattern_text(fd, expected, size_limit, text)) throw Fatal{"fyndex: can't open pattern file " + path + "\n"};
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return add_patterns(set, std::move(text));
}

std::ptrdiff_t longest_pattern(const PatternSet& set) {
    std::ptrdiff_t longest = 0;
    for (int i = 0; i < set.count; ++i) longest = std::max(longest, set.entries[static_cast<std::size_t>(i)]->length);
    return longest;
}

}  // namespace fyndex
