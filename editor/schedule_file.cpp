// Host file handling of the schedule: case-blind lookup, text-mode read, atomic replacement.
#include "schedule_file.hpp"

#include "dos_text.hpp"
#include "full_io.hpp"
#include "schedule_line.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tamvedit {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save must replace: the target of a symbolic link, else path itself.
std::string save_target(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string target(real);
    std::free(real);
    return target;
}

// Mode for the new file: the old file's permissions, or what creat(0666) would give.
mode_t mode_for(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

std::optional<std::string> find_schedule_file(const std::string& dir) {
    std::string exact = dir + "/" + SCHEDULE_NAME;
    struct stat st {};
    if (lstat(exact.c_str(), &st) == 0) return std::string(SCHEDULE_NAME);
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return std::nullopt;
    std::vector<std::string> matches;
    while (dirent* entry = readdir(d))
        if (equal_ignoring_case(entry->d_name, SCHEDULE_NAME)) matches.emplace_back(entry->d_name);
    closedir(d);
    if (matches.empty()) return std::nullopt;
    return *std::min_element(matches.begin(), matches.end());
}

int load_schedule_text(std::string_view text, JobList& list) {
    JobRecord* last = nullptr;
    for (const std::string& line : job_lines_of(text)) {
        JobRecord* job = append_job(last);
        *job = parse_job_line(line);
        job->prev = last;
        if (last == nullptr) list.head = job;
        last = job;
        ++list.count;
    }
    list.current = list.head;
    return list.count;
}

std::string schedule_text(const JobList& list) {
    std::string text;
    for (const JobRecord* job = list.head; job != nullptr; job = job->next) {
        text += format_job_line(*job);
        text += '\n';
    }
    return text;
}

bool read_schedule_file(const std::string& path, std::string& text) {
    return dos::read_text_file(path, text);
}

bool replace_schedule_file(const std::string& path, std::string_view text) {
    std::string target = save_target(path);
    std::string temp = directory_of(target) + "/.TAMVIK.SCH.XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    std::string bytes = dos::to_dos_text(text);
    bool ok = fchmod(fd, mode_for(target)) == 0 && dos::write_all(fd, bytes.data(), bytes.size()) &&
              fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

}  // namespace tamvedit
