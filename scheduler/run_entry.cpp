// run_entry and start_program: the information file is read afresh at every run.
#include "run_entry.hpp"

#include "full_io.hpp"
#include "log.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace sorvad {

int start_program(const ProgramNode& node, SorvadState& state, Multitasker& multitasker) {
    std::array<std::uint8_t, PROGRAM_INFORMATION_SIZE> information{};
    // Without waiting for a writer: a FIFO in place of the file must not stop the scheduler.
    int fd = open(node.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        state.start_errno = errno;
        return -1;
    }
    std::size_t got = 0;
    while (got < information.size()) {
        ssize_t n = dos::read_some(fd, information.data() + got, information.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < information.size()) {
        // A short file reports no error of its own: the number is whatever the last call left.
        state.start_errno = errno;
        close(fd);
        return -1;
    }
    close(fd);
    // A program that cannot be started fails as an unreadable file does, with the start's error.
    if (int error = multitasker.dv_start_application(information.data(), information.size())) {
        state.start_errno = error;
        return -1;
    }
    return 0;
}

void run_entry(const CrontabEntry& entry, SorvadState& state, const Services& services) {
    write_log(LOG_JOB, state, entry.command_text, services.clock, services.console);
    if (entry.flags & CHAIN) {
        for (const ProgramNode* node = entry.programs.get(); node; node = node->next.get()) {
            state.current_program = &node->path;
            write_log(LOG_PROGRAM, state, entry.command_text, services.clock, services.console);
            state.start_result = start_program(*node, state, services.multitasker);
            if (state.start_result != 0) {
                write_log(LOG_FAILED, state, entry.command_text, services.clock, services.console);
                return;
            }
        }
        return;
    }
    state.current_program = nullptr;
    state.start_result = start_program(*entry.programs, state, services.multitasker);
    if (state.start_result < 0) write_log(LOG_FAILED, state, entry.command_text, services.clock, services.console);
}

}  // namespace sorvad
