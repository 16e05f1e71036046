// fyndex: prints the lines of text files that contain any of up to 100 fixed strings.
#include "driver.hpp"
#include "host_tail.hpp"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The program's own builder makes the argument vector from the command tail (quotes,
    // variables, response files, wildcards); its failures end the run with status 1.
    std::vector<std::string> args;
    if (const int status = fyndex::cmdline::build_host_arguments(argc, argv, args); status != 0)
        return status;
    return fyndex::fyndex_main(args);
}
