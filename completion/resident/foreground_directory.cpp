// Following the foreground process group down through nested pseudo-terminals.
#include "foreground_directory.hpp"

#include <sys/sysmacros.h>
#include <unistd.h>

namespace zento {
namespace {

// Deeper than any real nesting; keeps a loop in a strange process table from running forever.
constexpr int MAX_DEPTH = 16;

// /dev/tty: whatever the controlling terminal of the process that opens it is.
const dev_t CONTROLLING_TERMINAL = makedev(5, 0);

bool alive(const std::optional<ProcessInfo>& info) { return info && !info->exited; }

// Whether the process's standard input is `terminal`, itself or as its /dev/tty.
bool reads(ProcessTable& table, const ProcessInfo& p, dev_t terminal) {
    const dev_t input = table.input_terminal(p.pid);
    return input == terminal || (input == CONTROLLING_TERMINAL && p.terminal == terminal);
}

// The process of `group` the user types to on `terminal`, else `fallback`; nothing if neither.
std::optional<pid_t> typed_to(ProcessTable& table, dev_t terminal, pid_t group, pid_t fallback,
                              std::optional<std::vector<ProcessInfo>>& all) {
    if (group > 0) {
        const auto leader = table.process(group);
        if (alive(leader) && leader->group == group) return group;
        if (!all) all = table.processes();
        std::optional<pid_t> member;
        for (const ProcessInfo& p : *all)
            if (p.group == group && !p.exited && (!member || p.pid < *member) &&
                reads(table, p, terminal))
                member = p.pid;
        if (member) return member;
    }
    if (fallback > 0 && alive(table.process(fallback))) return fallback;
    return std::nullopt;
}

}  // namespace

std::optional<pid_t> foreground_process(ProcessTable& table, dev_t terminal,
                                        pid_t foreground_group, pid_t shell) {
    std::optional<std::vector<ProcessInfo>> all;  // read once, when first needed
    for (int depth = 0; depth < MAX_DEPTH; ++depth) {
        const auto process = typed_to(table, terminal, foreground_group, shell, all);
        if (!process) return std::nullopt;
        const auto held = table.held_terminals(*process);
        if (!held || held->empty()) return process;  // unreadable: its directory will be too
        if (held->size() > 1) return std::nullopt;

        // The inner terminal: its foreground group and session, from a process it controls.
        terminal = held->front();
        if (!all) all = table.processes();
        foreground_group = 0;
        shell = 0;
        for (const ProcessInfo& p : *all) {
            if (p.terminal != terminal) continue;
            if (p.terminal_group > 0) foreground_group = p.terminal_group;
            if (p.session > 0) shell = p.session;
        }
        if (foreground_group <= 0 && shell <= 0) return std::nullopt;
    }
    return std::nullopt;
}

std::string foreground_directory(int master, dev_t terminal, pid_t shell) {
    ProcTable table;
    const auto process = foreground_process(table, terminal, ::tcgetpgrp(master), shell);
    return process ? "/proc/" + std::to_string(*process) + "/cwd" : "";
}

}  // namespace zento
