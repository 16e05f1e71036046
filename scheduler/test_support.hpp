// Small fixtures for the scheduler's tests: temporary directories, time zones, UTC times, a fixed
// clock and a second process holding the log's lock.
#pragma once

#include "clock.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace sorvad::testing {

// A fresh directory removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sorvad-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes exactly as given (binary).
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
        return file(name);
    }

private:
    std::string path_;
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets TZ (or unsets it, for none) for the test's life and restores it afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(std::optional<std::string> zone) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        if (zone) setenv("TZ", zone->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ~ScopedTimeZone() {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> saved_;
};

// Calendar seconds of a UTC time.
inline std::int64_t utc(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&tm));
}

class FixedClock : public Clock {
public:
    explicit FixedClock(std::int64_t t) : t_(t) {}
    std::int64_t now() const override { return t_; }

private:
    std::int64_t t_;
};

// Local time in the C library's zone, for date texts in tests that set TZ themselves.
inline const SystemClock HOST_ZONE{};

// A fixed clock whose zone is a zone file, converted as the C library converts the system's
// zone: the zone is injected instead of being read from TZ or /etc/localtime.
class ZoneFileClock : public FixedClock {
public:
    ZoneFileClock(std::int64_t t, std::string zone_file) : FixedClock(t), zone_(":" + std::move(zone_file)) {}
    LocalTime local(std::int64_t calendar_time) const override {
        ScopedTimeZone in_zone(zone_);
        return to_local(calendar_time);
    }
    std::optional<std::int64_t> local_instant_after(const LocalMinute& wall, std::int64_t after) const override {
        ScopedTimeZone in_zone(zone_);
        return earliest_instance_after(wall, after);
    }

private:
    std::string zone_;
};

// A second process that holds the write lock of byte 0 until it is destroyed, or, with a hold
// time, lets go by itself after that time.
class SecondLocker {
public:
    explicit SecondLocker(const std::string& path, int hold_milliseconds = -1) {
        int ready[2];
        int release[2];
        EXPECT_EQ(pipe2(ready, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(release, O_CLOEXEC), 0);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            int fd = open(path.c_str(), O_WRONLY | O_APPEND);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_len = 1;
            char status = (fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0) ? 'L' : 'F';
            (void)!write(ready[1], &status, 1);
            // Returns when the parent closes its end, or after the hold time.
            pollfd released{release[0], POLLIN, 0};
            (void)poll(&released, 1, hold_milliseconds);
            _exit(0);  // the lock goes with the process
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char status = 0;
        EXPECT_EQ(read(ready[0], &status, 1), 1);
        EXPECT_EQ(status, 'L');
        close(ready[0]);
    }
    ~SecondLocker() {
        close(release_);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    SecondLocker(const SecondLocker&) = delete;
    SecondLocker& operator=(const SecondLocker&) = delete;

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

}  // namespace sorvad::testing
