// File-system and memory queries of the host that the scheduler needs at start-up.
#pragma once

#include <cstdint>
#include <string>

namespace sorvad {

// True when something exists at the path.
bool file_exists(const std::string& path);

// Opens a file for reading (close-on-exec); -1 when it cannot be opened or is a directory.
int open_for_reading(const std::string& path);

// The home directory: HOME, else the password database, else "/".
std::string home_directory();

// An informative figure of the memory still available (MemAvailable, else free pages).
std::uint64_t available_memory();

}  // namespace sorvad
