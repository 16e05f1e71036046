// The foreground process's directory through /proc.
#include "foreground_directory.hpp"

#include <unistd.h>

namespace zento {

std::string foreground_directory(int master, pid_t shell) {
    const pid_t group = ::tcgetpgrp(master);
    if (group > 0) {
        const std::string path = "/proc/" + std::to_string(group) + "/cwd";
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return "/proc/" + std::to_string(shell) + "/cwd";
}

}  // namespace zento
