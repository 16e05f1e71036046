// What one run of the argument builder works with: environment, file system and the vector.
#pragma once

#include "arg_vector.hpp"
#include "dir_listing.hpp"
#include "environment.hpp"

namespace fyndex::cmdline {

struct BuildContext {
    const Environment& environment;
    DirectorySource& directories;
    ArgVector& arguments;
};

}  // namespace fyndex::cmdline
