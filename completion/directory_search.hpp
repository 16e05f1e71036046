// The directory-search service the completion asks for the names in a directory.
#pragma once

#include <string_view>

namespace zento {

// Receives the names of one directory listing, one call per name.
class NameSink {
public:
    virtual ~NameSink() = default;
    virtual void name(std::string_view entry_name) = 0;
};

enum class ListingEnd {
    COMPLETE,  // every name was delivered
    FAILED,    // the directory could not be opened, or reading stopped part way
};

// Lists a directory. `directory` is the word's directory part as typed: empty for the base
// directory, relative to the base directory, or absolute. Every entry is delivered, "." and
// ".." and dot names included, in the order the file system keeps them. On a failure the names
// delivered so far still count.
class DirectorySearch {
public:
    virtual ~DirectorySearch() = default;
    virtual ListingEnd list(std::string_view directory, NameSink& sink) = 0;
};

}  // namespace zento
