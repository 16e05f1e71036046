// fyndex: prints the lines of text files that contain any of up to 100 fixed strings.
#include "driver.hpp"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return fyndex::fyndex_main(args);
}
