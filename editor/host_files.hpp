// File-system questions the editor asks of the host.
#pragma once

#include <string>

namespace tamvedit {

// True when a file of that name exists, each part of the path matched ignoring letter case
// (as the DOS file system did); relative names start at the current directory.
bool file_exists_ignoring_case(const std::string& name);

}  // namespace tamvedit
