// The host console on descriptors 1 and 2, in DOS text mode except towards the systemd journal.
#include "console.hpp"

#include "dos_text.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace sorvad {

bool is_journal_stream(int fd, const char* journal_stream) {
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    if (!journal_stream || std::sscanf(journal_stream, "%" SCNuMAX ":%" SCNuMAX, &device, &inode) != 2) return false;
    struct stat info {};
    return fstat(fd, &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

namespace {

// Writes text mode, or the text as it is where the stream is the journal's.
void write_text(dos::TextWriter& writer, std::string_view text) {
    static const bool output_to_journal = is_journal_stream(1, std::getenv("JOURNAL_STREAM"));
    static const bool error_to_journal = is_journal_stream(2, std::getenv("JOURNAL_STREAM"));
    if (writer.fd() == 1 ? output_to_journal : error_to_journal) writer.write_binary(text);
    else writer.write(text);
}

dos::TextWriter& standard_output() {
    static dos::TextWriter writer(1);
    return writer;
}

dos::TextWriter& standard_error() {
    static dos::TextWriter writer(2);
    return writer;
}

}  // namespace

void HostConsole::out(std::string_view text) { write_text(standard_output(), text); }

void HostConsole::err(std::string_view text) {
    standard_output().flush();
    write_text(standard_error(), text);
    standard_error().flush();
}

void HostConsole::flush() {
    standard_output().flush();
    standard_error().flush();
}

}  // namespace sorvad
