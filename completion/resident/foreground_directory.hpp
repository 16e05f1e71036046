// The current directory of the terminal's foreground process, where a completion searches.
#pragma once

#include <string>
#include <sys/types.h>

namespace zento {

// "/proc/<group>/cwd" for the foreground process group of the terminal whose master is
// `master`, or "/proc/<shell>/cwd" when the group's leader cannot be read.
std::string foreground_directory(int master, pid_t shell);

}  // namespace zento
