// The host file calls the response-file reader needs, each wrapped once.
#pragma once

#include <string>

namespace fyndex::cmdline {

// Opens a file read-only; the descriptor, or -1 with the error code in `error`.
int open_read_only(const std::string& path, int& error);

// Deletes a file; false when it could not be deleted.
bool remove_file(const std::string& path);

// Whether users other than its owner may create entries in the directory that holds `path`
// (true also when that cannot be told).
bool directory_open_to_others(const std::string& path);

}  // namespace fyndex::cmdline
