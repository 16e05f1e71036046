// The real directory-search service: opendir/readdir relative to a base directory.
#pragma once

#include "directory_search.hpp"

#include <string>

namespace zento {

// Lists directories relative to base_directory (normally the foreground process's current
// directory, such as "/proc/<pid>/cwd"); absolute directories are used as they are. When a home
// directory is given, a directory beginning "~/" is taken inside it, as a shell would. An empty
// base means that no current directory is known: a relative directory then fails to list.
class DirectoryLister final : public DirectorySearch {
public:
    explicit DirectoryLister(std::string base_directory, std::string home_directory = {});
    ListingEnd list(std::string_view directory, NameSink& sink) override;

private:
    std::string path_of(std::string_view directory) const;

    std::string base_;
    std::string home_;
};

}  // namespace zento
