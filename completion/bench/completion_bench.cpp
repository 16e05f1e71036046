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

struct Timing {
    double screen_ms;  // the screen caught up and read
    double total_ms;   // and the completion step done
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Medians over `rounds` requests; `typed` gets the text the completion typed.
Timing completion_ms(const std::string& base, const std::string& word, std::string& typed) {
    const int rounds = 7;
    std::string output;
    for (int i = 0; i < 2000; ++i) output += "output line " + std::to_string(i) + " of a command\r\n";
    std::vector<double> screen_times, total_times;
    for (int i = 0; i < rounds; ++i) {
        zento::ScreenFollower screen(25, 80);
        screen.feed(output);
        screen.feed("$ cat " + word);
        const auto start = std::chrono::steady_clock::now();
        const zento::ScreenSnapshot shot = screen.snapshot();
        const auto read = std::chrono::steady_clock::now();
        zento::DirectoryLister lister(base);
        Silent speaker;
        zento::CompletionState state;
        const zento::CompletionResult result =
            zento::completion_step(shot, lister, speaker, zento::Settings{}, state);
        const auto done = std::chrono::steady_clock::now();
        screen_times.push_back(std::chrono::duration<double, std::milli>(read - start).count());
        total_times.push_back(std::chrono::duration<double, std::milli>(done - start).count());
        typed = result.typed;
    }
    return {median(screen_times), median(total_times)};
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
        const Timing t = completion_ms(base, word, typed);
        std::printf("  word %-14s typed %-8s %8.2f ms (screen %.2f ms; medians of 7)\n", word,
                    ("'" + typed + "'").c_str(), t.total_ms, t.screen_ms);
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return 0;
}
