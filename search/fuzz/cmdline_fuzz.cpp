// libFuzzer target: arbitrary bytes as a command tail, a pattern and a name, and a response file.
// Checks what the matcher keeps for any name and pattern, and reads the response file against
// its lines read the simple way.
#include "build_arguments.hpp"
#include "builder_error.hpp"
#include "dos_text.hpp"
#include "match_name.hpp"
#include "response_file.hpp"
#include "test_support.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace fyndex::cmdline;

namespace {

void check_match_name(const std::string& name, const std::string& pattern) {
    std::string escaped;
    for (char c : name) escaped += {'\\', c};
    if (!match_name(name, "*") || !match_name(name, escaped)) std::abort();
    if (match_name(name + "x", escaped) || (!name.empty() && match_name(name.substr(1), escaped))) std::abort();
    if (name.find_first_of("*?[\\") == std::string::npos && !match_name(name, name)) std::abort();
    // A star in front or behind only widens a pattern.
    if (match_name(name, pattern) && (!match_name(name, "*" + pattern) || !match_name(name, pattern + "*")))
        std::abort();
}

// The arguments of a response file: its lines in text mode, a line ending in a backslash going
// on after an LF in place of the backslash, and nothing after a last line end.
std::vector<std::string> response_lines(std::string_view raw) {
    const std::string text = dos::from_dos_text(raw);
    std::vector<std::string> lines;
    std::string current;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended) end = text.size();
        current.append(text, start, end - start);
        start = end + 1;
        if (ended && !current.empty() && current.back() == '\\') {
            current.back() = '\n';
            if (start < text.size()) continue;
        }
        lines.push_back(current);
        current.clear();
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string first = input.substr(0, split);
    const std::string second = split == std::string::npos ? "" : input.substr(split + 1);

    check_match_name(second, first);

    const EnvironmentBlock environment({"HOME=/h", "A=$A", "E="});
    testing::FakeDirectories dirs;
    dirs.add_directory(".", {"a.txt", "B.TXT", "sub", ".x"});
    dirs.add_directory("sub", {"c.txt"});
    dirs.add_file("a.txt");
    dirs.add_file("B.TXT");
    dirs.add_subdirectory("sub");
    dirs.add_file("sub/c.txt");
    std::string tail = first;
    std::erase(tail, '@');  // response files are fuzzed below, from a known file
    try {
        const ArgVector built = build_arguments("fyndex", CommandTail{TailPiece{tail}}, environment, dirs);
        if (built.count() == 0 || built.strings[0] != "fyndex" || !built.terminated) std::abort();
    } catch (const BuilderFailure&) {
    }

    static const std::string path = "/tmp/cmdline-fuzz-" + std::to_string(::getpid());
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(second.data(), 1, second.size(), file);
        std::fclose(file);
        ArgVector arguments;
        BuildContext context{environment, dirs, arguments};
        try {
            read_response_file(context, "@" + path);
        } catch (const BuilderFailure&) {
            std::abort();  // the file is there and readable
        }
        if (arguments.strings != response_lines(second)) std::abort();
        std::remove(path.c_str());
    }
    return 0;
}
