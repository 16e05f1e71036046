// Benchmark: one completion as the resident session runs it (the screen model caught up after a
// burst of output, the snapshot, the search, the typing queue) in a directory of many names.
//
// Usage: zento_completion_bench [count]   (default 100000 names, made in a temporary directory)
#include "directory_lister.hpp"
#include "engine.hpp"
#include "screen_follower.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class Silent final : public zento::Speaker {
public:
    void tone(unsigned, unsigned) override {}
};

// Milliseconds from the request to the text queued, median of `rounds`; `typed` gets the text.
double completion_ms(const std::string& base, const std::string& word, std::string& typed) {
    const int rounds = 7;
    std::string output;
    for (int i = 0; i < 2000; ++i) output += "output line " + std::to_string(i) + " of a command\r\n";
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        zento::ScreenFollower screen(25, 80);
        screen.feed(output);
        screen.feed("$ cat " + word);
        const auto start = std::chrono::steady_clock::now();
        zento::DirectoryLister lister(base);
        Silent speaker;
        zento::CompletionState state;
        const zento::CompletionResult result =
            zento::completion_step(screen.snapshot(), lister, speaker, zento::Settings{}, state);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
        typed = result.typed;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const long names = argc > 1 ? std::atol(argv[1]) : 100000;
    std::string base = (std::filesystem::temp_directory_path() / "zento-completion-XXXXXX").string();
    if (::mkdtemp(base.data()) == nullptr) {
        std::perror("zento_completion_bench: mkdtemp");
        return 1;
    }
    for (long i = 0; i < names; ++i) {
        const std::string path = base + "/file-" + std::to_string(1000000 + i) + ".dat";
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        if (fd >= 0) ::close(fd);
    }
    std::printf("completion in a directory of %ld names (screen caught up, snapshot, search)\n",
                names);
    for (const char* word : {"zzz", "file-1000042", "file-10000", "file-1"}) {
        std::string typed;
        const double ms = completion_ms(base, word, typed);
        std::printf("  word %-14s typed %-10s %8.2f ms (median of 7)\n", word,
                    ("'" + typed + "'").c_str(), ms);
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return 0;
}
