// Directory listings for the wildcard walk, read whole through a narrow host interface.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fyndex::cmdline {

// What the wildcard walk needs of the file system.
class DirectorySource {
public:
    virtual ~DirectorySource() = default;
    // Every name of the directory ('.' and '..' included) in the order the host gives them;
    // false when it cannot be read.
    virtual bool read_names(const std::string& directory, std::vector<std::string>& names) = 0;
    // Whether an entry of that path exists (a dangling link counts).
    virtual bool exists(const std::string& path) = 0;
    // Whether the path is a directory (links followed).
    virtual bool is_directory(const std::string& path) = 0;
};

// One name of a listing: as stored (what the argument gets, so that it opens) and with A-Z
// lowered (what the pattern is matched against, as on DOS).
struct DirEntry {
    std::string stored;
    std::string lowered;
};

// The names of one directory, read completely when opened, and the next one to hand out.
struct DirListing {
    std::vector<DirEntry> names;
    std::size_t next = 0;
};

// A-Z to a-z; other bytes unchanged.
std::string lower_ascii(std::string_view text);

// Lists a directory; none when the name is empty, missing, not a directory or unreadable.
std::optional<DirListing> open_listing(DirectorySource& source, std::string_view directory);

// The next name of the listing, or none at its end.
const DirEntry* next_entry(DirListing& listing);

void close_listing(std::optional<DirListing>& listing);

}  // namespace fyndex::cmdline
