// The multitasker services the scheduler needs: presence test, timed wait, application start.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sorvad {

inline constexpr std::size_t PROGRAM_INFORMATION_SIZE = 416;

class Multitasker {
public:
    virtual ~Multitasker() = default;
    // 1 when the multitasker is there and its timer is ready.
    virtual bool dv_present() = 0;
    // Gives up the processor until the wall clock reaches the calendar time `due_time`, or
    // until a signal that the scheduler handles arrives (the caller looks at the clock again).
    virtual void dv_sleep(std::int64_t due_time) = 0;
    // Starts the program that the 416-byte information describes as a task of its own,
    // without waiting for it. Returns 0 once it runs, else the error number of the failed
    // start (ENOEXEC for information that describes no program).
    virtual int dv_start_application(const std::uint8_t* information, std::size_t length) = 0;
};

// The host's own scheduler: always present, sleeps on the real-time clock, spawns processes.
class HostMultitasker : public Multitasker {
public:
    HostMultitasker();
    // Async-signal-safe: ends the wait under way at once, or else the next one.
    static void wake_sleep() noexcept;
    bool dv_present() override { return true; }
    void dv_sleep(std::int64_t due_time) override;
    int dv_start_application(const std::uint8_t* information, std::size_t length) override;
};

}  // namespace sorvad
