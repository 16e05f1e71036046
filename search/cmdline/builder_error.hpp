// Failures of the argument builder: the "stdargv" messages and status 1.
#pragma once

#include <string>
#include <string_view>

namespace fyndex::cmdline {

// Carries a fatal builder message out to the program's entry, which prints it on standard
// error and ends with BUILDER_FAILURE_STATUS.
struct BuilderFailure {
    std::string message;
};

inline constexpr int BUILDER_FAILURE_STATUS = 1;
inline constexpr const char* BUILDER_NAME = "stdargv";
inline constexpr const char* NO_MEMORY_FORMAT = "%s: %s\n";

// The system's text for an error code: "Not enough core" for ENOMEM, else strerror's text.
std::string error_text(int error_code);

// Fills each "%s" of the format in turn with "stdargv", the error text and the name, and
// throws the result as a BuilderFailure (the entry prints it and ends with status 1).
[[noreturn]] void builder_error(int error_code, std::string_view format, std::string_view name);

}  // namespace fyndex::cmdline
