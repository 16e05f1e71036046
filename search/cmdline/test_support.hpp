// Test helpers for the builder: a temporary tree, a fake file system and a vector printer.
#pragma once

#include "dir_listing.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fyndex::cmdline::testing {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempTree {
public:
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cmdline-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
    }
    ~TempTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

    // Writes the bytes to the file, making its directories first.
    void write(const std::string& relative, const std::string& bytes) const {
        const auto full = root_ / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
    }
    void make_directory(const std::string& relative) const {
        std::filesystem::create_directories(root_ / relative);
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(root_ / relative); }

private:
    std::filesystem::path root_;
};

// Makes a directory the current one for the life of the object.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& directory)
        : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    ~CurrentDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }

private:
    std::filesystem::path saved_;
};

// A file system held in memory: directories with their names in a given order, and the paths
// that exist. Paths are written as the walk forms them ("." for the current directory,
// "src/a.c" for entries). A listed name with no path behind it has vanished since the listing.
class FakeDirectories : public DirectorySource {
public:
    // Lists the names under the directory in this order; "." and ".." are added in front.
    void add_directory(const std::string& directory, std::vector<std::string> names) {
        names.insert(names.begin(), {".", ".."});
        listings_[directory] = std::move(names);
        directories_.insert(directory);
    }
    void add_file(const std::string& path) { files_.insert(path); }
    void add_subdirectory(const std::string& path) { directories_.insert(path); }
    // The directory exists but cannot be read.
    void add_unreadable(const std::string& directory) { directories_.insert(directory); }

    bool read_names(const std::string& directory, std::vector<std::string>& names) override {
        auto found = listings_.find(directory);
        if (found == listings_.end()) return false;
        names = found->second;
        return true;
    }
    bool exists(const std::string& path) override {
        return files_.count(path) > 0 || directories_.count(path) > 0 || is_dot_entry(path);
    }
    bool is_directory(const std::string& path) override {
        return directories_.count(path) > 0 || is_dot_entry(path);
    }

private:
    static bool is_dot_entry(const std::string& path) {
        const auto slash = path.rfind('/');
        const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        return last == "." || last == "..";
    }

    std::map<std::string, std::vector<std::string>> listings_;
    std::set<std::string> directories_;
    std::set<std::string> files_;
};

// Shows a vector of arguments as ['a', 'b'] in failure messages.
inline std::string show(const std::vector<std::string>& words) {
    std::string text = "[";
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i) text += ", ";
        text += "'" + words[i] + "'";
    }
    return text + "]";
}

}  // namespace fyndex::cmdline::testing
