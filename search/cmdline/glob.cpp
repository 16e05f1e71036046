// The wildcard walk: one directory level at a time, matching lowered names, keeping stored ones.
#include "glob.hpp"

#include "builder_error.hpp"
#include "match_name.hpp"

#include <algorithm>
#include <cerrno>
#include <new>

namespace fyndex::cmdline {

namespace {

constexpr const char* PATTERN_CHARS = "?*[\\";

// Whether the head begins with a drive letter that is a wildcard: "*:", "?:" or a bracket
// class (a backslash inside protects the next character) directly followed by ':'.
bool has_drive_wildcard(std::string_view head) {
    if (head.size() < 2) return false;
    if ((head[0] == '*' || head[0] == '?') && head[1] == ':') return true;
    if (head[0] != '[') return false;
    for (std::size_t i = 1; i < head.size(); ++i) {
        if (head[i] == '\\') {
            ++i;
        } else if (head[i] == ']') {
            return i + 1 < head.size() && head[i + 1] == ':';
        }
    }
    return false;
}

// The word with every backslash that stands before '?', '*' or '[' removed.
std::string remove_escapes(std::string_view word) {
    std::string text;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '\\' && i + 1 < word.size() &&
            (word[i + 1] == '?' || word[i + 1] == '*' || word[i + 1] == '[')) {
            ++i;
        }
        text += word[i];
    }
    return text;
}

}  // namespace

void glob_dir(DirectorySource& source, std::string_view head, std::string_view tail,
              MatchList& matches) {
    // The host has no drive letters, so a drive wildcard finds no drive.
    if (has_drive_wildcard(head)) return;
    std::string directory = ".";
    std::string prefix;
    std::string_view file_pattern = head;
    if (const std::size_t slash = head.rfind('/'); slash != std::string_view::npos) {
        directory = slash == 0 ? std::string("/") : std::string(head.substr(0, slash));
        prefix = head.substr(0, slash + 1);
        file_pattern = head.substr(slash + 1);
    }
    // Only the component being matched is lowered: the directory part is a path as stored.
    const std::string pattern = lower_ascii(file_pattern);
    auto listing = open_listing(source, directory);
    if (!listing) return;
    while (const DirEntry* entry = next_entry(*listing)) {
        if (!entry->lowered.empty() && entry->lowered[0] == '.' &&
            (pattern.empty() || pattern[0] != '.'))
            continue;
        if (!match_name(entry->lowered, pattern)) continue;
        std::string path = prefix + entry->stored;
        if (tail.empty()) {
            if (source.exists(path)) add_argument(matches, path);
            continue;
        }
        if (!source.is_directory(path)) continue;
        path += '/';
        const std::size_t special = tail.find_first_of(PATTERN_CHARS);
        if (special == std::string_view::npos) {
            path += tail;
            if (source.exists(path)) add_argument(matches, path);
            continue;
        }
        const std::size_t cut = tail.find('/', special);
        path += tail.substr(0, cut);
        glob_dir(source, path, cut == std::string_view::npos ? "" : tail.substr(cut + 1), matches);
    }
    close_listing(listing);
}

void glob_split(DirectorySource& source, std::string_view pattern, MatchList& matches) {
    const std::size_t special = pattern.find_first_of(PATTERN_CHARS);
    if (special == std::string_view::npos) {
        if (source.exists(std::string(pattern))) add_argument(matches, pattern);
        return;
    }
    const std::size_t cut = pattern.find('/', special);
    glob_dir(source, pattern.substr(0, cut),
             cut == std::string_view::npos ? "" : pattern.substr(cut + 1), matches);
}

int glob_word(DirectorySource& source, std::string_view word, MatchList& matches) {
    try {
        glob_split(source, word, matches);
        if (matches.count() == 0) add_argument(matches, remove_escapes(word));
        if (matches.count() > 1) {
            // Byte order of the lowered paths, as DOS sorted its lowercase names; the stored
            // form breaks ties between names that differ only in case.
            std::vector<std::pair<std::string, std::string>> keyed;
            keyed.reserve(matches.count());
            for (auto& path : matches.strings) keyed.emplace_back(lower_ascii(path), std::move(path));
            std::sort(keyed.begin(), keyed.end());
            for (std::size_t i = 0; i < keyed.size(); ++i)
                matches.strings[i] = std::move(keyed[i].second);
        }
        add_argument(matches, std::nullopt);
        return 0;
    } catch (const std::bad_alloc&) {
        return -2;
    }
}

void expand_word(BuildContext& context, std::string_view word) {
    if (word.find_first_of(WILDCARD_CHARS) == std::string_view::npos) {
        add_argument(context.arguments, word);
        return;
    }
    MatchList matches;
    if (glob_word(context.directories, word, matches) != 0)
        builder_error(ENOMEM, NO_MEMORY_FORMAT, "");
    for (const auto& path : matches.strings) add_argument(context.arguments, path);
}

}  // namespace fyndex::cmdline
