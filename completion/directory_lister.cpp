// Lists a directory with opendir/readdir for the completion's search.
#include "directory_lister.hpp"

#include <dirent.h>

#include <cerrno>
#include <utility>

namespace zento {

DirectoryLister::DirectoryLister(std::string base_directory, std::string home_directory)
    : base_(std::move(base_directory)), home_(std::move(home_directory)) {}

// An absolute directory is used as it is. For "~/" with a home directory set, the "~" is replaced
// by home, dropping the slash too when home already ends in one: home "/home/u" and "~/src" give
// "/home/u/src". Anything else is joined to the base with one slash, and an empty directory gives
// the base itself.
std::string DirectoryLister::path_of(std::string_view directory) const {
    if (!directory.empty() && directory.front() == '/') return std::string(directory);
    if (!home_.empty() && directory.starts_with("~/")) {
        const std::string_view rest = directory.substr(home_.back() == '/' ? 2 : 1);
        return home_ + std::string(rest);
    }
    // An empty base yields "", which opendir cannot open, so a relative directory then lists as
    // FAILED.
    if (base_.empty()) return "";
    std::string path = base_;
    if (!directory.empty()) {
        if (path.back() != '/') path += '/';
        path += directory;
    }
    return path;
}

ListingEnd DirectoryLister::list(std::string_view directory, NameSink& sink) {
    DIR* dir = opendir(path_of(directory).c_str());  // "" (no base) opens nothing
    if (dir == nullptr) return ListingEnd::FAILED;
    ListingEnd end = ListingEnd::COMPLETE;
    for (;;) {
        // readdir returns null both at the end and on an error; clearing errno before each call is
        // the only way to tell them apart.
        errno = 0;
        const dirent* entry = readdir(dir);
        if (entry == nullptr) {
            if (errno != 0) end = ListingEnd::FAILED;
            break;
        }
        sink.name(entry->d_name);
    }
    // The directory is closed on both outcomes; names delivered before a failure stay with the
    // sink.
    closedir(dir);
    return end;
}

}  // namespace zento
