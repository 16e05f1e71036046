// Directory reading and path tests on the host, each system call wrapped once here.
#include "host_directories.hpp"

#include <dirent.h>
#include <sys/stat.h>

namespace fyndex::cmdline {

bool HostDirectories::read_names(const std::string& directory, std::vector<std::string>& names) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return false;
    // readdir, unlike std::filesystem, hands out '.' and '..', which '.*' must find.
    try {
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    } catch (...) {
        ::closedir(dir);
        throw;
    }
    ::closedir(dir);
    return true;
}

bool HostDirectories::exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool HostDirectories::is_directory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace fyndex::cmdline
