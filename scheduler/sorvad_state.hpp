// The scheduler's settings and run state, shared by start-up, the log and the job launch.
#pragma once

#include <string>

namespace sorvad {

enum LockMode { LOCK_NONE = 0, LOCK_IF_REMOTE = 1, LOCK_ALWAYS = 2 };

struct SorvadState {
    int verbose = 0;                // raised by each -v; cleared by a lock failure
    LockMode lock_mode = LOCK_NONE;
    std::string log_path;           // empty: no records are written
    std::string pif_directory;      // ends in '/'
    std::string crontab_name;       // the crontab as start-up opened it, for a reload
    bool crontab_from_option = false;  // named by -c rather than CRONTAB or its default
    const std::string* current_program = nullptr;  // path under way in a chain, or none
    int start_result = 0;           // 0 success, -1 failure of the last start
    int start_errno = 0;            // the error number the failed start left behind
};

}  // namespace sorvad
