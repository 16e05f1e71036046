// sorpif: writes (or shows) the 416-byte program information file that sorvad starts from.
#include "dos_text.hpp"
#include "full_io.hpp"
#include "pif_record.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* USAGE =
    "USE: sorpif [-d directory] [--] file program [parameter ...]\n"
    "     sorpif -s file\n"
    "Writes 'file' (for crontab name NAME: NAME-pif.dvp in the PIF directory) so that sorvad\n"
    "starts 'program' with the parameters, in 'directory' when given. -s shows a file.\n";

// Reports a failure on standard error, prefixed with the program's name, and returns exit status 1
// so that callers can return it straight from main.
int fail(dos::TextWriter& err, const std::string& message) {
    err.write("sorpif: " + message + "\n");
    return 1;
}

// Reads the whole file and closes it before checking whether the read worked, so the descriptor is
// released on both paths. An empty directory field is shown as sorvad's current directory.
int show(const std::string& path, dos::TextWriter& out, dos::TextWriter& err) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(err, "'" + path + "': " + std::strerror(errno));
    std::string bytes;
    bool read_ok = dos::read_to_end(fd, bytes);
    close(fd);
    if (!read_ok) return fail(err, "'" + path + "': " + std::strerror(errno));
    auto record = sorvad::decode_program_record(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!record) return fail(err, "'" + path + "': not a program information file");
    out.write("program: " + record->program + "\n");
    for (const std::string& parameter : record->parameters) out.write("parameter: " + parameter + "\n");
    out.write("directory: " + (record->directory.empty() ? std::string("(sorvad's current directory)") : record->directory) + "\n");
    return 0;
}

// Encodes the record before opening the file, so a record that cannot be encoded leaves no file
// behind. The tests check this with a 200-byte program name. A failed close counts as a failed
// write.
int create(const std::string& path, const sorvad::ProgramRecord& record, dos::TextWriter& err) {
    std::string error;
    auto bytes = sorvad::encode_program_record(record, error);
    if (!bytes) return fail(err, error);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(err, "'" + path + "': " + std::strerror(errno));
    bool written = dos::write_all(fd, bytes->data(), bytes->size());
    if (close(fd) != 0) written = false;
    if (!written) return fail(err, "'" + path + "': " + std::strerror(errno));
    return 0;
}

}  // namespace

// Arguments come in a fixed order: an optional -d with its directory, an optional --, then the
// file, the program and any parameters. For example, 'sorpif -d /tmp JOB-pif.dvp /bin/echo a b'
// gives directory /tmp, program /bin/echo and parameters a and b.
int main(int argc, char** argv) {
    dos::TextWriter out(1);
    dos::TextWriter err(2);
    std::vector<std::string> words(argv + 1, argv + argc);
    // -s is honoured only as the first of exactly two words. Any other '-s' is treated as an
    // unknown option by the check below.
    if (words.size() == 2 && words[0] == "-s") return show(words[1], out, err);
    sorvad::ProgramRecord record;
    std::size_t i = 0;
    if (i + 1 < words.size() && words[i] == "-d") {
        record.directory = words[i + 1];
        i += 2;
    }
    // After "--" a file name may begin with '-'.
    const bool options_ended = i < words.size() && words[i] == "--";
    if (options_ended) ++i;
    // It is a usage error, with status 2, when fewer than two words remain, or when a word
    // starting with '-' appears before any --. A lone '-' still passes as a file name.
    if (words.size() < i + 2 || (!options_ended && words[i].size() > 1 && words[i][0] == '-')) {
        err.write(USAGE);
        return 2;
    }
    std::string path = words[i];
    record.program = words[i + 1];
    record.parameters.assign(words.begin() + static_cast<std::ptrdiff_t>(i) + 2, words.end());
    return create(path, record, err);
}
