// Case-blind existence test on the host's file system.
#include "host_files.hpp"

#include <dirent.h>
#include <string_view>
#include <sys/stat.h>

namespace tamvedit {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (up(a[i]) != up(b[i])) return false;
    return true;
}

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The entry of dir named part, in its stored case: part itself when it exists so, else the
// first entry equal to it ignoring case; empty when there is none.
std::string stored_name(const std::string& dir, const std::string& part) {
    if (part == "." || part == ".." || exists(dir + part)) return part;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return {};
    std::string found;
    while (dirent* entry = readdir(d)) {
        if (same_ignoring_case(entry->d_name, part)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

}  // namespace

bool file_exists_ignoring_case(const std::string& name) {
    if (name.empty()) return false;
    std::string path = name[0] == '/' ? "/" : "";
    std::size_t pos = 0;
    while (pos < name.size()) {
        std::size_t end = name.find('/', pos);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty()) continue;
        std::string stored = stored_name(path, part);
        if (stored.empty()) return false;
        path += stored;
        if (end < name.size()) path += '/';
    }
    return exists(path);
}

}  // namespace tamvedit
