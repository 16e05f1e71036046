// The host console on descriptors 1 and 2, in DOS text mode.
#include "console.hpp"

#include "dos_text.hpp"

namespace sorvad {

namespace {

dos::TextWriter& standard_output() {
    static dos::TextWriter writer(1);
    return writer;
}

dos::TextWriter& standard_error() {
    static dos::TextWriter writer(2);
    return writer;
}

}  // namespace

void HostConsole::out(std::string_view text) { standard_output().write(text); }

void HostConsole::err(std::string_view text) {
    standard_output().flush();
    standard_error().write(text);
    standard_error().flush();
}

void HostConsole::flush() {
    standard_output().flush();
    standard_error().flush();
}

}  // namespace sorvad
