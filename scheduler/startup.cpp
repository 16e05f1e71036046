// Start-up in the order the scheduler has always used: banner, '?', PIF directory, presence,
// options, memory, start record, crontab, loop.
#include "startup.hpp"

#include "fatal.hpp"
#include "host_files.hpp"
#include "log.hpp"
#include "log_file.hpp"
#include "schedule.hpp"
#include "scheduler_loop.hpp"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace sorvad {

const char* const USAGE_TEXT =
    "USE: sorvad [option] [option] ...\n"
    "where allowed options are:\n"
    "\t-c file -- use 'file' as crontab.\n"
    "\t-n      -- nolog, don't use a logfile.\n"
    "\t-l      -- lock logfile when accessing, if on network drive.\n"
    "\t-L      -- always lock logfile when accessing.\n"
    "\t-v      -- verbose mode, print command when scheduling.\n\n";

// The sscanf format's blanks match any run of blanks, even none, so "$Revision: 1.8 $" still reads
// 1.8. Each number keeps its default of 1.0 once matching stops: "3.x" gives V3.0, and text not
// starting with "$Revision:" gives V1.0.
std::string banner_text(const char* revision, const char* build_date) {
    int major = 1;
    int minor = 0;
    std::sscanf(revision, "$Revision:   %d.%d", &major, &minor);
    return "SORVAD V" + std::to_string(major) + "." + std::to_string(minor) + " " + build_date + "\n";
}

void print_banner(Console& console) { console.out(banner_text(REVISION_TEXT, __DATE__)); }

// Throws instead of printing, so the catcher of Fatal reports the text and ends with status 0. The
// option parser counts on it never returning.
void print_usage() { throw Fatal{USAGE_TEXT, 0}; }

std::string pif_directory_from(const char* cronpif) {
    // A missing or empty CRONPIF falls back to "dv" in the home directory, adding a separator only
    // when the home directory lacks one: "/home/someone" gives "/home/someone/dv/".
    if (!cronpif || !*cronpif) return home_directory() + (home_directory().back() == '/' ? "dv/" : "/dv/");
    std::string directory = cronpif;
    if (directory.back() != '/') directory += '/';
    return directory;
}

bool fully_qualified(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    if (path.find_first_of("*?") != std::string::npos) return false;
    // A trailing '/' means there is no file name, so "/" and "/logs/" are rejected.
    return path.back() != '/';
}

namespace {

// Opens (creating) the log once to prove it usable, and settles LOCK_IF_REMOTE.
void validate_log(const std::string& value, SorvadState& state) {
    if (!fully_qualified(value)) throw Fatal{"'CRONLOG=" + value + "' : not fully qualified\n", 1};
    // O_CREAT leaves the log file in place before any record is written. log_path is kept only
    // once this open succeeds.
    int fd = open(value.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) throw Fatal{"'CRONLOG=" + value + "' : cannot open\n", 1};
    state.log_path = value;
    // Only LOCK_IF_REMOTE is settled here, dropping to LOCK_NONE for a local file; LOCK_ALWAYS
    // stays as it is.
    if (state.lock_mode == LOCK_IF_REMOTE && !is_remote_file(fd)) state.lock_mode = LOCK_NONE;
    close(fd);
}

}  // namespace

std::string crontab_open_failure(const std::string& name, bool from_option) {
    return from_option ? "'" + name + "': cannot open\n" : "Unable to locate CRONTAB\n";
}

int parse_options(const std::vector<std::string>& arguments, SorvadState& state) {
    int crontab = -1;
    bool no_log = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // '/' works as an option prefix as well as '-', so "/c" acts like "-c". Only the second
        // character is read, so "-vx" counts as -v, and a bare "-" reaches the default and ends
        // with the usage.
        if (argument.empty() || (argument[0] != '-' && argument[0] != '/')) print_usage();
        switch (argument.size() > 1 ? argument[1] : '\0') {
            case 'c': {
                if (i + 1 >= arguments.size()) print_usage();  // -c names no file
                const std::string& name = arguments[++i];
                // A later -c replaces an earlier one: the earlier descriptor is closed, and the
                // last name wins.
                if (crontab >= 0) close(crontab);
                crontab = open_for_reading(name);
                if (crontab < 0) throw Fatal{crontab_open_failure(name, true), 1};
                state.crontab_name = name;
                state.crontab_from_option = true;
                break;
            }
            case 'n': no_log = true; break;
            case 'l': state.lock_mode = LOCK_IF_REMOTE; break;
            case 'L': state.lock_mode = LOCK_ALWAYS; break;
            case 'v': ++state.verbose; break;
            default: print_usage();
        }
    }
    if (crontab < 0) {
        const char* name = std::getenv("CRONTAB");
        state.crontab_name = name ? name : "CRONTAB";
        crontab = open_for_reading(state.crontab_name);
        if (crontab < 0) throw Fatal{crontab_open_failure(state.crontab_name, false), 1};
    }
    // Both -n and an unset CRONLOG leave log_path empty, so no records are written.
    if (no_log) return crontab;
    const char* log = std::getenv("CRONLOG");
    if (!log) return crontab;
    validate_log(log, state);
    return crontab;
}

void sorvad_main(const std::vector<std::string>& arguments, const Services& services) {
    print_banner(services.console);
    // A '?' is seen before the DESQview test only when it starts the first argument. Anywhere else
    // it reaches parse_options, past that test.
    if (!arguments.empty() && !arguments[0].empty() && arguments[0][0] == '?') print_usage();
    SorvadState state;
    state.pif_directory = pif_directory_from(std::getenv("CRONPIF"));
    // The multitasker is checked before the options, so a bad option on a machine without it
    // reports the missing multitasker and not the usage.
    if (!services.multitasker.dv_present()) throw Fatal{"DESQview not found.\n", 1};
    int crontab = parse_options(arguments, state);
    services.console.err("Available memory : " + std::to_string(available_memory()) + " bytes\n");
    if (state.verbose != 0) services.console.out("\n");
    write_log(LOG_STARTED, state, "", services.clock, services.console);
    ParseContext context{state.pif_directory, file_exists};
    Schedule schedule = load_crontab(crontab, context, services.clock);
    scheduler_loop(schedule, state, services);
}

}  // namespace sorvad
