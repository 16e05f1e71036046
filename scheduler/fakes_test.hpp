// Test doubles for the clock and the multitasker, and program information files in a folder.
#pragma once

#include "clock.hpp"
#include "multitasker.hpp"
#include "pif_record.hpp"
#include "test_support.hpp"

#include <string>
#include <vector>

namespace sorvad::testing {

class FakeClock : public Clock {
public:
    explicit FakeClock(std::int64_t start) : t(start) {}
    std::int64_t now() const override { return t; }
    std::int64_t t;
};

// Ends a scheduler loop in a test.
struct StopLoop {};

// Sleeping moves the fake clock to the due time; a start records the program of the record.
class FakeMultitasker : public Multitasker {
public:
    explicit FakeMultitasker(FakeClock& clock, std::size_t stop_after_starts = 1000)
        : clock_(clock), stop_after_(stop_after_starts) {}
    bool dv_present() override { return true; }
    void dv_sleep(std::int64_t due_time) override {
        sleeps.push_back(due_time);
        if (clock_.t < due_time) clock_.t = due_time;
    }
    int dv_start_application(const std::uint8_t* information, std::size_t length) override {
        auto record = decode_program_record(information, length);
        started.push_back(record ? record->program : "(not a record)");
        start_times.push_back(clock_.t);
        if (started.size() >= stop_after_) throw StopLoop{};
        return 0;
    }
    std::vector<std::int64_t> sleeps;
    std::vector<std::string> started;
    std::vector<std::int64_t> start_times;

private:
    FakeClock& clock_;
    std::size_t stop_after_;
};

// Writes NAME-pif.dvp records whose program is NAME into the folder; returns the folder with '/'.
inline std::string write_pif_files(const TempDir& dir, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        std::string error;
        auto bytes = encode_program_record({name, {}, ""}, error);
        dir.write(name + "-pif.dvp", std::string(bytes->begin(), bytes->end()));
    }
    return dir.path() + "/";
}

}  // namespace sorvad::testing
