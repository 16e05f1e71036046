// The executable field's check and the base name it measures.
#include "executable_check.hpp"

#include "host_files.hpp"
#include "screen/text.hpp"
#include "screen/toolkit.hpp"

namespace tamvedit {

// Finds the last "." first and then the last separator before it. For example, in "C:\DIR.X\RUN"
// the dot is at 6 and the "\" at 2, which gives "DIR". "C:.COM" gives an empty name.
std::string base_name(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    // dot - 1 cannot wrap, because a dot at 0 returned above.
    std::size_t sep = name.find_last_of(":\\/", dot - 1);
    std::size_t start = sep == std::string_view::npos ? 0 : sep + 1;
    return std::string(name.substr(start, dot - start));
}

bool names_location(std::string_view text) {
    return (text.size() > 1 && text[1] == ':') || (!text.empty() && text[0] == '/');
}

// The extension, blanks and empty-name checks reject the field. After those, the warnings can all
// be shown together and the field is still accepted. The blanks check uses the trimmed name, so
// the field's right padding passes, but a leading blank is refused.
bool check_executable(std::string& text) {
    std::string name = trim_right(text);
    // The extension is upper-cased first, so "a:x.cmd" passes.
    std::string ext = upper_copy(right_part(name, 4));
    if (index_of(ext, ".BAT, .COM, .EXE, .CMD") < 0) {
        alert("Must specify a .BAT, .CMD, .COM or .EXE extension.");
        return false;
    }
    std::size_t b = base_name(name).size();
    if (name.find(' ') != std::string::npos) {
        alert("Blanks found in the executable name.");
        return false;
    }
    if (b == 0) {
        alert("Error!  Invalid program name.");
        return false;
    }
    if (!names_location(text)) alert("Warning!  No drive.  Tamvik will not execute jobs via the path.");
    if (b > 8) alert("Warning!  Executable name is not in standard DOS format.");
    if (!file_exists_ignoring_case(name)) alert("Warning!  Unable to access the executable.");
    return true;
}

}  // namespace tamvedit
