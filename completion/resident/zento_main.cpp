// ZENTO: file-name completion on a hot key for the shell's command line.
#include "zento_program.hpp"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string_view> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    return zento::run_zento(words);
}
