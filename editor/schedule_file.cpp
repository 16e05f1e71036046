// Host file handling of the schedule: case-blind lookup, text-mode read, safe replacement.
#include "schedule_file.hpp"

#include "dos_text.hpp"
#include "full_io.hpp"
#include "schedule_line.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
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

// The file a save must replace: path itself, or the file its symbolic links lead to, also when
// that file does not exist yet (the save creates it, as opening the link for writing would).
// Empty when the links go round in a loop.
std::string save_target(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = readlink(target.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) return {};
        link.resize(static_cast<std::size_t>(length));
        target = link[0] == '/' ? link : directory_of(target) + "/" + link;
    }
    return {};
}

// Writes the bytes over the file itself (its name, links and owner stay), as opening it for
// writing does, but so that a lack of room shows before anything is overwritten: the room for
// a longer text is taken first, then the bytes go over the old ones and the file is cut to
// their length.
bool rewrite_in_place(const std::string& target, const std::string& bytes) {
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const off_t new_size = static_cast<off_t>(bytes.size());
    bool ok = fstat(fd, &st) == 0;
    if (ok && new_size > st.st_size) {
        const int error = posix_fallocate(fd, st.st_size, new_size - st.st_size);
        // A file system that cannot reserve room is written all the same.
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            ok = false;
            // Give back any room taken; the old bytes are untouched.
            [[maybe_unused]] const int given_back = ftruncate(fd, st.st_size);
        }
    }
    ok = ok && dos::write_all(fd, bytes.data(), bytes.size()) && ftruncate(fd, new_size) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    return ok;
}

// Mode for a new file: what creat(0666) would give.
mode_t creation_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

std::optional<std::string> find_schedule_file(const std::string& dir) {
    std::vector<std::string> names;
    struct stat st {};
    if (lstat((dir + "/" + SCHEDULE_NAME).c_str(), &st) == 0) names.emplace_back(SCHEDULE_NAME);
    DIR* d = opendir(dir.c_str());
    if (d != nullptr) {
        std::vector<std::string> matches;
        while (dirent* entry = readdir(d))
            if (equal_ignoring_case(entry->d_name, SCHEDULE_NAME) && entry->d_name != std::string(SCHEDULE_NAME))
                matches.emplace_back(entry->d_name);
        closedir(d);
        std::sort(matches.begin(), matches.end());
        names.insert(names.end(), matches.begin(), matches.end());
    }
    if (names.empty()) return std::nullopt;
    // A name that leads to a file comes before a symbolic link to nothing.
    for (const std::string& name : names)
        if (schedule_file_present(dir + "/" + name)) return name;
    return names.front();
}

bool schedule_file_present(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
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
    const std::string target = save_target(path);
    if (target.empty()) return false;
    const std::string bytes = dos::to_dos_text(text);
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    const bool regular = exists && S_ISREG(old.st_mode);  // one that can be written over
    // A file that may not be written is not replaced, as opening it for writing would fail.
    if (exists && access(target.c_str(), W_OK) != 0) return false;
    // A file with other names keeps them: it is written over in place.
    if (regular && old.st_nlink > 1) return rewrite_in_place(target, bytes);
    std::string temp = directory_of(target) + "/.TAMVIK.SCH.XXXXXX";
    const int fd = mkstemp(temp.data());
    // A directory that takes no new file: the file itself is written over, if it may be.
    if (fd < 0) return regular && rewrite_in_place(target, bytes);
    // The new file gets the old one's mode, owner and group; where the owner cannot be kept,
    // the old file is written over in place instead.
    struct stat made {};  // a directory's set-group-ID bit gives the new file its group
    if (exists && (fstat(fd, &made) != 0 || made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        fchown(fd, old.st_uid, old.st_gid) != 0) {
        close(fd);
        unlink(temp.c_str());
        return regular && rewrite_in_place(target, bytes);
    }
    bool ok = fchmod(fd, exists ? old.st_mode & 07777 : creation_mode()) == 0 &&
              dos::write_all(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

}  // namespace tamvedit
