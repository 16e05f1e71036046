// The process table read from /proc: stat lines, standard input, and held pseudo-terminal masters.
#include "process_table.hpp"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zento {
namespace {

// The first major number of the numbered pseudo-terminals; each major holds 256 of them.
constexpr unsigned PTS_FIRST_MAJOR = 136;

std::string proc_path(pid_t pid, const std::string& rest) {
    return "/proc/" + std::to_string(pid) + "/" + rest;
}

// The number of the pseudo-terminal whose master is open as `fd` in `pid`, from its fdinfo.
std::optional<unsigned> master_index(pid_t pid, const std::string& fd) {
    // The fdinfo file is read a word at a time; a key of "tty-index:" is followed by the
    // pseudo-terminal's number. If the file cannot be opened or has no such key, nothing is
    // returned.
    std::ifstream info(proc_path(pid, "fdinfo/" + fd));
    std::string key;
    unsigned long value = 0;
    while (info >> key) {
        if (key == "tty-index:" && info >> value) return static_cast<unsigned>(value);
        // The rest of an unwanted line is skipped so that its value is never taken for a key.
        info.ignore(1 << 16, '\n');
    }
    return std::nullopt;
}

}  // namespace

dev_t pseudo_terminal_device(unsigned index) {
    // Numbers run on into the next major every 256. For example, index 300 gives major 137 and
    // minor 44.
    return makedev(PTS_FIRST_MAJOR + index / 256, index % 256);
}

std::optional<ProcessInfo> parse_process_stat(std::string_view line) {
    const auto open = line.find('(');
    // Only what comes before the first '(' (the pid) and after the last ')' (the fields) is
    // parsed, so a name holding spaces or parentheses cannot shift the fields.
    const auto close = line.rfind(')');  // the name may hold ')' itself
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    ProcessInfo info;
    std::istringstream head{std::string(line.substr(0, open))};
    std::istringstream fields{std::string(line.substr(close + 1))};
    char state = 0;
    // After the name come state, parent, process group, session, tty number and foreground group,
    // in that order.
    long parent = 0, group = 0, session = 0, tty = 0, terminal_group = 0;
    long pid = 0;
    if (!(head >> pid) ||
        !(fields >> state >> parent >> group >> session >> tty >> terminal_group))
        return std::nullopt;
    const auto nr = static_cast<unsigned long>(tty);
    info.pid = static_cast<pid_t>(pid);
    info.group = static_cast<pid_t>(group);
    info.session = static_cast<pid_t>(session);
    // The stat tty number packs the major in bits 8 to 19 and the minor in bits 0 to 7 plus 20 to
    // 31. For example, 34817 (0x8801) gives major 136, minor 1, which is /dev/pts/1.
    info.terminal = tty == 0 ? 0 : makedev((nr >> 8) & 0xfff, (nr & 0xff) | ((nr >> 12) & 0xfff00));
    info.terminal_group = static_cast<pid_t>(terminal_group);
    // Z is a zombie and X is a dead process.
    info.exited = state == 'Z' || state == 'X';
    return info;
}

std::optional<ProcessInfo> ProcTable::process(pid_t pid) {
    std::ifstream stat_file(proc_path(pid, "stat"));
    std::string line;
    // A process that ended after being listed has no readable stat file, so nothing is returned.
    if (!std::getline(stat_file, line)) return std::nullopt;
    return parse_process_stat(line);
}

std::vector<ProcessInfo> ProcTable::processes() {
    std::vector<ProcessInfo> all;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return all;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Only wholly numeric, positive entries are processes; names like "self" are skipped.
        if (pid <= 0 || *end != '\0') continue;
        if (auto info = process(static_cast<pid_t>(pid))) all.push_back(*info);
    }
    ::closedir(proc);
    return all;
}

dev_t ProcTable::input_terminal(pid_t pid) {
    struct stat st {};
    // stat follows the fd/0 link to the file itself, so st_rdev is the terminal's device. A pipe
    // or a regular file gives 0.
    if (::stat(proc_path(pid, "fd/0").c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return 0;
    return st.st_rdev;
}

std::optional<std::vector<dev_t>> ProcTable::held_terminals(pid_t pid) {
    DIR* fds = ::opendir(proc_path(pid, "fd").c_str());
    if (fds == nullptr) return std::nullopt;
    std::vector<dev_t> held;
    while (const dirent* entry = ::readdir(fds)) {
        // Skips "." and "..".
        if (entry->d_name[0] == '.') continue;
        char target[64];
        const ssize_t n = ::readlink(proc_path(pid, "fd/" + std::string(entry->d_name)).c_str(),
                                     target, sizeof target - 1);
        if (n <= 0) continue;
        const std::string_view link(target, static_cast<std::size_t>(n));
        // The multiplexer can appear under either path; only masters opened through it are
        // counted.
        if (link != "/dev/ptmx" && link != "/dev/pts/ptmx") continue;
        if (const auto index = master_index(pid, entry->d_name)) {
            const dev_t device = pseudo_terminal_device(*index);
            // One master may be open on several descriptors, but each device is listed once.
            if (std::find(held.begin(), held.end(), device) == held.end()) held.push_back(device);
        }
    }
    ::closedir(fds);
    return held;
}

}  // namespace zento
