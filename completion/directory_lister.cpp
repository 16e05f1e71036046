// Lists a directory with opendir/readdir for the completion's search.
#include "directory_lister.hpp"

#include <dirent.h>

#include <cerrno>
#include <utility>

namespace zento {

DirectoryLister::DirectoryLister(std::string base_directory) : base_(std::move(base_directory)) {}

ListingEnd DirectoryLister::list(std::string_view directory, NameSink& sink) {
    std::string path;
    if (!directory.empty() && directory.front() == '/') {
        path.assign(directory);
    } else {
        path = base_.empty() ? std::string(".") : base_;
        if (!directory.empty()) {
            if (path.back() != '/') path += '/';
            path += directory;
        }
    }
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return ListingEnd::FAILED;
    ListingEnd end = ListingEnd::COMPLETE;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (entry == nullptr) {
            if (errno != 0) end = ListingEnd::FAILED;
            break;
        }
        sink.name(entry->d_name);
    }
    closedir(dir);
    return end;
}

}  // namespace zento
