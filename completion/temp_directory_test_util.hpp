// Test helper: a temporary directory with files, removed again at the end of the test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace zento::testing {

// Copying is deleted so that exactly one object removes the directory it created.
class TempDirectory {
public:
    TempDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zento-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why the pattern is a mutable std::string;
        // if it fails, path_ stays empty.
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDirectory() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing; nothing is removed when
        // creation failed.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return path_; }

    // Writes a one-byte file; the temporary stream is closed at the end of the expression.
    void add_file(const std::string& name) const { std::ofstream(path_ + "/" + name) << "x"; }
    void add_directory(const std::string& name) const {
        std::filesystem::create_directories(path_ + "/" + name);
    }

private:
    std::string path_;
};

}  // namespace zento::testing
