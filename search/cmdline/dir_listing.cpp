// Opening, walking and closing a directory listing.
#include "dir_listing.hpp"

namespace fyndex::cmdline {

// Bytes outside A-Z, including those of multibyte characters, are kept as they are, so a lowered
// name always has the same length as its stored one.
std::string lower_ascii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

std::optional<DirListing> open_listing(DirectorySource& source, std::string_view directory) {
    if (directory.empty()) return std::nullopt;
    std::string name(directory);
    // Only one trailing separator is dropped, so "sub/" lists "sub" and "sub//" becomes "sub/". A
    // lone "/" is kept because its size is 1.
    if (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    // A missing name or a file gives none here, before any read of names is tried.
    if (!source.is_directory(name)) return std::nullopt;
    std::vector<std::string> stored;
    if (!source.read_names(name, stored)) return std::nullopt;
    DirListing listing;
    listing.names.reserve(stored.size());
    for (auto& entry : stored) {
        // The lowered copy is made before the entry is moved into the listing; the other order
        // would lower an emptied string.
        std::string lowered = lower_ascii(entry);
        listing.names.push_back(DirEntry{std::move(entry), std::move(lowered)});
    }
    return listing;
}

// The returned pointer points into the listing's names, so it is valid only while the listing
// lives.
const DirEntry* next_entry(DirListing& listing) {
    if (listing.next >= listing.names.size()) return nullptr;
    return &listing.names[listing.next++];
}

// Resetting frees the names, so pointers handed out by next_entry must not be used afterwards.
void close_listing(std::optional<DirListing>& listing) { listing.reset(); }

}  // namespace fyndex::cmdline
