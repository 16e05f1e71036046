// Job records of the schedule and the doubly linked job list that owns them.
#pragma once

#include <array>
#include <string>

namespace tamvedit {

inline constexpr int WEEKDAYS = 7;
enum Weekday { SUNDAY, MONDAY, TUESDAY, WEDNESDAY, THURSDAY, FRIDAY, SATURDAY };

inline constexpr int SHORT_FIELD = 2;
inline constexpr int LONG_FIELD = 64;

// One scheduled job. The five short texts are always 2 characters and the executable and
// parameters always 64 (blank-padded), as the form and the file writer expect.
struct JobRecord {
    std::string minute = " 0";
    std::string hour = " *";
    std::string hour_end = "  ";
    std::string day = " *";
    std::string month = " *";
    bool minute_increment = false;
    bool hour_increment = false;
    std::array<bool, WEEKDAYS> weekdays{};  // indexed by Weekday
    std::string executable = std::string(static_cast<std::size_t>(LONG_FIELD), ' ');
    std::string parameters = std::string(static_cast<std::size_t>(LONG_FIELD), ' ');
    JobRecord* prev = nullptr;
    JobRecord* next = nullptr;
};

// The jobs in file order. Owns every record reachable from head; count is the number of jobs.
struct JobList {
    JobRecord* head = nullptr;
    JobRecord* current = nullptr;
    int count = 0;

    JobList() = default;
    JobList(const JobList&) = delete;
    JobList& operator=(const JobList&) = delete;
    ~JobList();
};

// Values of the blank job: the job of an added or reset record and the form's defaults.
void reset_job(JobRecord& job);

// Values of the only job of a newly created schedule: every minute of every hour.
void make_new_file_job(JobRecord& job);

// Creates a record linked after the last record reachable from `from`; with no record the new
// one is linked to nothing (the caller makes it the head of an empty list).
JobRecord* append_job(JobRecord* from);

// Unlinks and releases `job`; returns its successor, else its predecessor, else none.
JobRecord* delete_job(JobRecord* job);

// Sets current to the n-th job (1-based). False when the list is shorter, with current on the
// last job (or none for an empty list).
bool seek_job(JobList& list, int n);

}  // namespace tamvedit
