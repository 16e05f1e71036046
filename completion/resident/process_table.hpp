// What the completion needs to know about the host's processes to find the one being typed to.
#pragma once

#include <optional>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace zento {

struct ProcessInfo {
    pid_t pid = 0;
    pid_t group = 0;           // process group
    pid_t session = 0;         // session (its leader's pid)
    dev_t terminal = 0;        // controlling terminal, 0 for none
    pid_t terminal_group = 0;  // foreground group of that terminal, 0 or less for none
    bool exited = false;       // a zombie: ended, not yet waited for
};

// The processes as the host shows them. The real one reads /proc; tests give a fixed table.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    virtual std::optional<ProcessInfo> process(pid_t pid) = 0;
    virtual std::vector<ProcessInfo> processes() = 0;
    // The terminal the process's standard input is, 0 when it is none or cannot be seen.
    virtual dev_t input_terminal(pid_t pid) = 0;
    // The pseudo-terminals whose master side the process holds; nothing when its descriptors
    // cannot be read (another user's process).
    virtual std::optional<std::vector<dev_t>> held_terminals(pid_t pid) = 0;
};

// The table of this host's processes, from /proc.
class ProcTable final : public ProcessTable {
public:
    std::optional<ProcessInfo> process(pid_t pid) override;
    std::vector<ProcessInfo> processes() override;
    dev_t input_terminal(pid_t pid) override;
    std::optional<std::vector<dev_t>> held_terminals(pid_t pid) override;
};

// One /proc/<pid>/stat line read into a ProcessInfo; nothing when it is malformed.
std::optional<ProcessInfo> parse_process_stat(std::string_view line);

// The device of pseudo-terminal number `index` (/dev/pts/<index>).
dev_t pseudo_terminal_device(unsigned index);

}  // namespace zento
