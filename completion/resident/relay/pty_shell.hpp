// A new pseudo-terminal with the user's shell in it, as its own session.
#pragma once

#include "terminal_mode.hpp"

#include <string>
#include <sys/types.h>

namespace zento {

struct ShellProcess {
    int master = -1;       // the relay's end of the pseudo-terminal
    int slave = -1;        // the shell's end, open until the shell has started
    pid_t pid = -1;        // the shell
    dev_t terminal = 0;    // device number of the shell's (controlling) terminal
};

// The shell to start: $SHELL when set and not empty, else /bin/sh.
std::string user_shell();

// Opens a pseudo-terminal whose window size is `size` and whose modes are `modes` (those of the
// real terminal as found, so the shell starts with the user's settings). Fills master, slave
// and terminal. False, with `error` set, when anything fails; then nothing is left open.
bool open_pseudo_terminal(WindowSize size, const termios* modes, ShellProcess& process,
                          std::string& error);

// Starts `shell` on the pseudo-terminal as the leader of a new session with it as controlling
// terminal, and closes this side's copy of the slave. False, with `error` set, when the shell
// cannot be started; then it is not running and the pseudo-terminal is closed.
bool start_shell(const std::string& shell, ShellProcess& process, std::string& error);

// The shell's exit status as a program's: its own, or 128 + the signal that ended it.
int exit_status_of(int wait_status);

}  // namespace zento
