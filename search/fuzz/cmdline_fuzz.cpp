// libFuzzer target: arbitrary bytes as a command tail, a pattern and a name, and a response file.
#include "build_arguments.hpp"
#include "builder_error.hpp"
#include "match_name.hpp"
#include "response_file.hpp"
#include "test_support.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

using namespace fyndex::cmdline;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string first = input.substr(0, split);
    const std::string second = split == std::string::npos ? "" : input.substr(split + 1);

    match_name(second, first);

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
        build_arguments("fyndex", CommandTail{TailPiece{tail}}, environment, dirs);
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
        }
        std::remove(path.c_str());
    }
    return 0;
}
