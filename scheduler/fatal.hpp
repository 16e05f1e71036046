// The end of the program with a message: thrown where a failure happens, caught at the top level.
#pragma once

#include <string>

namespace sorvad {

// The top level writes `message` to standard error, flushes all output and exits with `status`.
// The usage text travels this way too, with status 0.
struct Fatal {
    std::string message;
    int status = 1;
};

}  // namespace sorvad
