// The process the user is typing to, whose current directory a completion searches.
#pragma once

#include "process_table.hpp"

#include <optional>
#include <string>
#include <sys/types.h>

namespace zento {

// The deepest process the user is typing to, starting at the terminal `terminal`, whose
// foreground group is `foreground_group` and whose shell (session leader) is `shell`:
// - the group's leader, or when it has exited the first member of the group that reads the
//   terminal (its standard input is the terminal, or /dev/tty while the terminal is its
//   controlling one), or else the shell;
// - when that process holds the master of another pseudo-terminal (script, a multiplexer, a
//   nested session), the same again on that inner terminal, with its foreground group and its
//   session leader, as deep as it goes.
// Nothing when none can be found: a group with no member left and no shell, a program holding
// several pseudo-terminals (which one is shown cannot be known), or an inner terminal that no
// process has as its controlling terminal.
std::optional<pid_t> foreground_process(ProcessTable& table, dev_t terminal,
                                        pid_t foreground_group, pid_t shell);

// "/proc/<pid>/cwd" of the foreground process of the pseudo-terminal whose master is `master`
// (the shell's terminal `terminal`, led by `shell`), or "" when none can be found.
std::string foreground_directory(int master, dev_t terminal, pid_t shell);

}  // namespace zento
