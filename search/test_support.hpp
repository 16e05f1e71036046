// Helpers for fyndex's tests: a literal Boyer-Moore model, in-memory inputs, captured output.
#pragma once

#include "dos_text.hpp"
#include "full_io.hpp"
#include "matcher.hpp"
#include "pattern_set.hpp"
#include "stream_search.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace fyndex::testing {

// The Boyer-Moore search step by step as first written: compare from the pattern's end,
// shift by the larger table entry; `resume` after a failure is the next alignment to try.
inline bool find_next_model(PatternEntry& e, const unsigned char* buffer, std::ptrdiff_t last) {
    const std::ptrdiff_t m = e.length;
    std::ptrdiff_t p = e.resume;
    std::ptrdiff_t s = m - 1;
    for (;;) {
        if (last - p < s) {
            e.resume = p + s - m + 1;
            return false;
        }
        p += s;
        std::ptrdiff_t j = m - 1;
        for (;;) {
            if (buffer[p] == e.text[j]) {
                if (j == 0) {
                    e.resume = p + m;
                    return true;
                }
                --p;
                --j;
                continue;
            }
            s = std::max(e.bad_char[buffer[p]], e.good_suffix[static_cast<std::size_t>(j)]);
            break;
        }
    }
}

// Leftmost occurrence of `pattern` in text that begins at or after `from`, or npos.
inline std::size_t naive_find(const std::string& text, const std::string& pattern, std::size_t from) {
    for (std::size_t i = from; i + pattern.size() <= text.size(); ++i)
        if (text.compare(i, pattern.size(), pattern) == 0) return i;
    return std::string::npos;
}

// A buffer holding `text` with the padding the matcher needs behind it.
inline std::vector<unsigned char> padded(const std::string& text) {
    std::vector<unsigned char> bytes(text.size() + MATCH_PADDING, 0xAA);
    std::copy(text.begin(), text.end(), bytes.begin());
    return bytes;
}

// Every entry's resume point, noted at the start of each buffer load (equal neighbours
// merged), as the search notes its exact ones.
inline void note_resumes(const PatternSet& set, ResumeTrace& trace) {
    std::vector<std::ptrdiff_t> now;
    for (int i = 0; i < set.count; ++i) now.push_back(set.entries[static_cast<std::size_t>(i)]->resume);
    if (trace.empty() || trace.back() != now) trace.push_back(std::move(now));
}

// Input from a string, delivered `chunk` bytes at most per read.
class StringSource : public InputSource {
public:
    explicit StringSource(std::string text, std::size_t chunk = 1 << 20, bool ahead = false)
        : text_(std::move(text)), chunk_(chunk), ahead_(ahead) {}
    ssize_t read(char* dst, std::size_t cap) override {
        std::size_t n = std::min({cap, chunk_, text_.size() - at_});
        std::memcpy(dst, text_.data() + at_, n);
        at_ += n;
        return static_cast<ssize_t>(n);
    }
    bool reads_ahead() const override { return ahead_; }
    std::size_t consumed() const { return at_; }

private:
    std::string text_;
    std::size_t chunk_;
    bool ahead_;
    std::size_t at_ = 0;
};

// Standard output replaced by an in-memory file.
class CapturedOutput {
public:
    CapturedOutput() : fd_(::memfd_create("fyndex-out", 0)), writer_(std::make_unique<dos::TextWriter>(fd_)) {}
    ~CapturedOutput() {
        writer_.reset();
        ::close(fd_);
    }
    dos::TextWriter& writer() { return *writer_; }
    std::string text() {
        writer_->flush();
        std::string out;
        ::lseek(fd_, 0, SEEK_SET);
        dos::read_to_end(fd_, out);
        return out;
    }

private:
    int fd_;
    std::unique_ptr<dos::TextWriter> writer_;
};

// Runs search_stream on `input` with the given patterns (a newline-separated list) and
// settings; returns the status and the text written (in its DOS form).
struct StreamResult {
    int status = 0;
    std::string out;
    std::int64_t match_count = 0;
    ResumeTrace resumes;  // every entry's resume at the start of each load
};

// The same over any source (a file opened as fyndex opens one, for instance).
// Without `trace_resumes`, the search may take the ways that keep no resume points (a lone
// pattern through a mapped file).
inline StreamResult run_stream_from(const std::string& patterns, InputSource& source, RunSettings settings = {},
                                    std::ptrdiff_t stage_buffers = 32, bool trace_resumes = true) {
    PatternSet set;
    add_patterns(set, patterns);
    SearchBuffer buffer(longest_pattern(set), stage_buffers);
    CapturedOutput output;
    RunState run;
    run.settings = settings;
    run.out = &output.writer();
    StreamResult result;
    result.status = search_stream(set, source, buffer, run, trace_resumes ? &result.resumes : nullptr);
    result.out = output.text();
    result.match_count = run.match_count;
    return result;
}

inline StreamResult run_stream(const std::string& patterns, const std::string& input, RunSettings settings = {},
                               std::size_t chunk = 1 << 20, bool ahead = false, std::ptrdiff_t stage_buffers = 32) {
    StringSource source(input, chunk, ahead);
    return run_stream_from(patterns, source, settings, stage_buffers);
}

// ---- a straightforward model of what is printed under -n ----

struct Generated {
    std::vector<std::string> patterns;
    std::string input;  // as it arrives (after text mode)
};

inline std::string joined(const std::vector<std::string>& patterns) {
    std::string list;
    for (const auto& p : patterns) list += p + "\n";
    return list;
}

// The printed records in the order the window scan gives within one window: pass k hands on
// the k-th line of every pattern in index order.
inline std::vector<std::string> model_records(const Generated& g, bool whole_line) {
    std::vector<std::vector<std::string>> per_pattern(g.patterns.size());
    std::size_t start = 0;
    while (start < g.input.size()) {
        std::size_t nl = g.input.find('\n', start);
        std::size_t end = nl == std::string::npos ? g.input.size() : nl + 1;
        std::string line = g.input.substr(start, end - start);
        std::string bare = nl == std::string::npos ? line : line.substr(0, line.size() - 1);
        for (std::size_t i = 0; i < g.patterns.size(); ++i) {
            if (bare.find(g.patterns[i]) == std::string::npos) continue;
            bool accepted = !whole_line || bare == g.patterns[i];
            std::string record = std::to_string(end) + ": " + bare + "\r\n";
            per_pattern[i].push_back(accepted ? record : std::string());
        }
        start = end;
    }
    std::vector<std::string> records;
    for (std::size_t k = 0;; ++k) {
        bool any = false;
        for (const auto& lines : per_pattern) {
            if (k >= lines.size()) continue;
            any = true;
            if (!lines[k].empty()) records.push_back(lines[k]);
        }
        if (!any) return records;
    }
}

// The whole stream search as first written, one alignment at a time: 8192-byte loads, the
// window up to the last newline, passes over the patterns in index order, the kept tail from
// the line of the earliest resume point. Gives the records printed under -n, in order, and
// the resume trace. Lines must be short enough for the buffer (no line in pieces).
struct ModelStream {
    std::vector<std::string> records;
    ResumeTrace resumes;
};

inline ModelStream model_stream(const std::vector<std::string>& patterns, const std::string& input, bool whole_line) {
    PatternSet set;
    add_patterns(set, joined(patterns));
    std::vector<PatternEntry*> entries(set.entries.begin(), set.entries.begin() + set.count);
    ModelStream model;
    std::string buf;
    std::size_t at = 0;
    std::int64_t base = 0;
    for (;;) {
        note_resumes(set, model.resumes);
        const std::size_t got = std::min<std::size_t>(8192 - buf.size(), input.size() - at);
        buf.append(input, at, got);
        at += got;
        const auto data = reinterpret_cast<const unsigned char*>(buf.data());
        std::ptrdiff_t last = static_cast<std::ptrdiff_t>(buf.size()) - 1;
        if (got != 0 && buf.rfind('\n') != std::string::npos) last = static_cast<std::ptrdiff_t>(buf.rfind('\n'));
        for (bool found = true; found;) {
            found = false;
            for (PatternEntry* e : entries) {
                const bool hit = e->length == 0 ? e->resume <= last : find_next_model(*e, data, last);
                if (!hit) continue;
                found = true;
                const std::ptrdiff_t match_start = e->resume - e->length;
                const std::size_t nl_before = match_start == 0 ? std::string::npos : buf.rfind('\n', static_cast<std::size_t>(match_start - 1));
                const std::ptrdiff_t start = nl_before == std::string::npos ? 0 : static_cast<std::ptrdiff_t>(nl_before) + 1;
                std::ptrdiff_t end = static_cast<std::ptrdiff_t>(buf.find('\n', static_cast<std::size_t>(match_start)));
                const bool has_newline = end >= 0 && end <= last;
                if (!has_newline) end = last;
                e->resume = end + 1;
                const std::string bare = buf.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start + (has_newline ? 0 : 1)));
                if (!whole_line || static_cast<std::ptrdiff_t>(bare.size()) == e->length)
                    model.records.push_back(std::to_string(base + end + 1) + ": " + bare + "\r\n");
            }
        }
        if (got == 0) return model;
        std::ptrdiff_t earliest = static_cast<std::ptrdiff_t>(buf.size()) - 1;
        for (PatternEntry* e : entries) earliest = std::min(earliest, e->resume);
        const std::size_t nl = buf.rfind('\n', static_cast<std::size_t>(earliest));
        const std::ptrdiff_t tail = nl == std::string::npos ? earliest : static_cast<std::ptrdiff_t>(nl) + 1;
        buf.erase(0, static_cast<std::size_t>(tail));
        for (PatternEntry* e : entries) e->resume = std::max<std::ptrdiff_t>(e->resume - tail, 0);
        base += tail;
    }
}

inline std::vector<std::string> split_records(const std::string& out) {
    std::vector<std::string> records;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find("\r\n", start) + 2;
        records.push_back(out.substr(start, end - start));
        start = end;
    }
    return records;
}

}  // namespace fyndex::testing
