// The host's file system for the wildcard walk: opendir/readdir, lstat and stat.
#pragma once

#include "dir_listing.hpp"

namespace fyndex::cmdline {

class HostDirectories : public DirectorySource {
public:
    bool read_names(const std::string& directory, std::vector<std::string>& names) override;
    bool exists(const std::string& path) override;
    bool is_directory(const std::string& path) override;
};

}  // namespace fyndex::cmdline
