// fyndex_reference: fyndex with the Boyer-Moore search done one alignment at a time, for the
// benchmark and tests to compare fyndex's output with (arguments are taken as they are).
#include "driver.hpp"
#include "matcher.hpp"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    fyndex::set_matcher_path(fyndex::MatcherPath::step_by_step);
    return fyndex::fyndex_main(std::vector<std::string>(argv, argv + argc));
}
