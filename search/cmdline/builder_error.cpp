// Formatting of the builder's fatal messages.
#include "builder_error.hpp"

#include <cerrno>
#include <cstring>

namespace fyndex::cmdline {

// ENOMEM gets its own wording; every other code takes strerror's text.
std::string error_text(int error_code) {
    if (error_code == ENOMEM) return "Not enough core";
    return std::strerror(error_code);
}

void builder_error(int error_code, std::string_view format, std::string_view name) {
    const std::string text = error_text(error_code);
    const std::string_view fills[] = {BUILDER_NAME, text, name};
    std::string message;
    std::size_t next_fill = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Each "%s" takes the next fill in turn: program name, error text, then name. After three
        // fills, or for a '%' not followed by 's', the bytes are copied as written. With
        // NO_MEMORY_FORMAT and ENOMEM the result is "stdargv: Not enough core\n", and the name
        // goes unused.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next_fill < 3) {
            message += fills[next_fill++];
            ++i;
        } else {
            message += format[i];
        }
    }
    throw BuilderFailure{message};
}

}  // namespace fyndex::cmdline
