// The job form's buffers: one global set that the form edits and every field check reads.
#pragma once

#include "job_list.hpp"

#include <array>
#include <string>

namespace tamvedit {

struct FormBuffers {
    std::string minute;            // 2, as JobRecord::minute
    std::string minute_increment;  // "Y" or "N"
    std::string hour;              // 2
    std::string hour_end;          // 2
    std::string hour_increment;    // "Y" or "N"
    std::string day;               // 2
    std::string month;             // 2, " *" or the number
    std::array<std::string, WEEKDAYS> weekdays;  // "Y" or "N", Sunday first
    std::string executable;        // 64
    std::string parameters;        // 64
};

extern FormBuffers form_buffers;

// Loads the buffers from a record (the blank job gives the add mode's defaults).
void load_form_buffers(FormBuffers& form, const JobRecord& job);

// Stores completed buffers into a record, keeping its links.
void store_form_buffers(const FormBuffers& form, JobRecord& job);

}  // namespace tamvedit
