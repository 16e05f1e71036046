// The completion's directory search: match count, common prefix, match list, text to type.
#include "name_search.hpp"

#include <algorithm>
#include <queue>
#include <string>
#include <vector>

namespace zento {
namespace {

// Room always kept for the "...(N more)\t" mark: 20 digits is the longest count.
constexpr std::size_t MORE_MARK_RESERVE = 32;

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The tabs that follow a name in the match list.
std::string_view tabs_after(std::string_view entry_name) {
    return character_count(entry_name) < static_cast<std::size_t>(TAB_WIDTH) ? "\t\t" : "\t";
}

std::size_t shared_length(std::string_view a, std::string_view b) {
    const auto limit = std::min(a.size(), b.size());
    std::size_t n = 0;
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// Collects the names that begin with the typed name, in the order they are delivered.
class MatchCollector final : public NameSink {
public:
    explicit MatchCollector(std::string_view typed_name) : typed_name_(typed_name) {}

    void name(std::string_view entry_name) override {
        if (!entry_name.starts_with(typed_name_)) return;
        if (count_ == 0) {
            first_.assign(entry_name);
            prefix_length_ = entry_name.size();
        } else {
            prefix_length_ = shared_length(std::string_view(first_).substr(0, prefix_length_),
                                           entry_name);
        }
        ++count_;
        keep(entry_name);
    }

    // Fills the result from what was collected.
    void finish(SearchResult& result) {
        result.match_count = count_;
        // Never split a UTF-8 character: back up to the start of the one the cut fell into.
        while (prefix_length_ > 0 && prefix_length_ < first_.size() &&
               is_utf8_continuation(first_[prefix_length_]))
            --prefix_length_;
        result.common_prefix = first_.substr(0, prefix_length_);
        result.match_list = format_list();
    }

private:
    static std::size_t entry_size(std::string_view entry_name) {
        return entry_name.size() + tabs_after(entry_name).size();
    }

    // Keeps the list a prefix of the matches in byte order: a name is kept when it sorts before
    // every name left out, and the largest kept names give way while the list is too long.
    void keep(std::string_view entry_name) {
        if (omitted_ > 0 && entry_name >= first_omitted_) {
            ++omitted_;
            return;
        }
        kept_.emplace(entry_name);
        list_size_ += entry_size(entry_name);
        while (list_size_ > MATCH_LIST_CAPACITY - MORE_MARK_RESERVE) {
            list_size_ -= entry_size(kept_.top());
            first_omitted_ = kept_.top();
            kept_.pop();
            ++omitted_;
        }
    }

    std::string format_list() {
        std::vector<std::string> names;
        names.reserve(kept_.size());
        for (; !kept_.empty(); kept_.pop()) names.push_back(kept_.top());
        std::reverse(names.begin(), names.end());
        std::string list;
        list.reserve(list_size_ + MORE_MARK_RESERVE);
        for (const std::string& entry_name : names) {
            for (const char c : entry_name) {
                const auto byte = static_cast<unsigned char>(c);
                list += (byte < 0x20 || byte == 0x7F) ? '?' : c;
            }
            list += tabs_after(entry_name);
        }
        if (omitted_ > 0) list += "...(" + std::to_string(omitted_) + " more)\t";
        return list;
    }

    std::string_view typed_name_;
    unsigned long count_ = 0;
    std::string first_;
    std::size_t prefix_length_ = 0;
    std::priority_queue<std::string> kept_;  // the largest on top
    std::string first_omitted_;              // the smallest name left out, once one is
    std::size_t list_size_ = 0;
    unsigned long omitted_ = 0;
};

}  // namespace

std::size_t character_count(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !is_utf8_continuation(c); }));
}

SearchResult search_names(std::string_view word, DirectorySearch& directories) {
    SearchResult result;
    if (word.empty() || word.size() > PATTERN_CAPACITY) return result;
    const std::size_t slash = word.rfind('/');
    const std::string_view directory =
        slash == std::string_view::npos ? std::string_view() : word.substr(0, slash + 1);
    const std::string_view typed_name = word.substr(directory.size());

    MatchCollector collector(typed_name);
    result.listing_failed = directories.list(directory, collector) == ListingEnd::FAILED;
    collector.finish(result);

    const std::size_t n = shared_length(result.common_prefix, typed_name);
    result.text_to_type = result.common_prefix.substr(n);
    return result;
}

}  // namespace zento
