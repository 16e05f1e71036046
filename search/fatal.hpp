// A failure that ends fyndex with status 2, carrying its exact message for standard error.
#pragma once

#include <string>

namespace fyndex {

// Thrown where a fatal failure happens; the driver prints `message` as it stands and ends the
// run with status 2 (after flushing what was already printed).
struct Fatal {
    std::string message;
};

}  // namespace fyndex
