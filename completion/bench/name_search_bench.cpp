// Benchmark: completion searches over a directory of many names; prints the times.
//
// Usage: zento_search_bench [count]   (default 100000 names, made in a temporary directory)
#include "directory_lister.hpp"
#include "name_search.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Runs the same search five times and keeps the fastest, the least disturbed run; count receives
// the match count of the last run.
double milliseconds_of(zento::DirectoryLister& lister, const std::string& word,
                       unsigned long& count) {
    const int rounds = 5;
    // Starts at 1e9 ms so that the first round always replaces it.
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        count = zento::search_names(word, lister).match_count;
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const long names = argc > 1 ? std::atol(argv[1]) : 100000;
    std::string base = (std::filesystem::temp_directory_path() / "zento-bench-XXXXXX").string();
    if (mkdtemp(base.data()) == nullptr) {
        std::perror("zento_search_bench: mkdtemp");
        return 1;
    }
    for (long i = 0; i < names; ++i) {
        // Names are numbered from 1000000 upward, so they keep the same length until the count
        // passes 9000000. The words range from one matching nothing to "f", a prefix every made
        // name shares.
        const std::string path = base + "/file-" + std::to_string(1000000 + i) + ".dat";
        // Files are created empty; a file that fails to be created is skipped silently, so the
        // directory may hold fewer names than asked.
        const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        if (fd >= 0) close(fd);
    }
    zento::DirectoryLister lister(base);
    std::printf("directory of %ld names\n", names);
    for (const char* word : {"zzz", "file-1000042", "file-10000", "file-1", "f"}) {
        unsigned long count = 0;
        const double ms = milliseconds_of(lister, word, count);
        std::printf("  word %-14s %7lu matches  %8.2f ms (best of 5)\n", word, count, ms);
    }
    std::error_code ignored;
    // The error_code overload does not throw, so a failed cleanup is ignored.
    std::filesystem::remove_all(base, ignored);
    return 0;
}
