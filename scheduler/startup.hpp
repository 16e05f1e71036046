// Start-up of sorvad: banner, usage, options, CRONTAB, CRONLOG and CRONPIF.
#pragma once

#include "services.hpp"
#include "sorvad_state.hpp"

#include <string>
#include <vector>

namespace sorvad {

inline constexpr const char* REVISION_TEXT = "$Revision:   1.8  $";

// "SORVAD V%d.%d %s\n" with the version read from the revision text and the build date.
std::string banner_text(const char* revision, const char* build_date);
void print_banner(Console& console);

// The usage text; print_usage ends the program with status 0.
extern const char* const USAGE_TEXT;
[[noreturn]] void print_usage();

// CRONPIF with its '/' added, or the directory "dv" in the home directory.
std::string pif_directory_from(const char* cronpif);

// An absolute path with a directory and a file name and no '*' or '?'.
bool fully_qualified(const std::string& path);

// The message for a crontab that cannot be opened: named by -c, or by CRONTAB or its default.
std::string crontab_open_failure(const std::string& name, bool from_option);

// Reads the options (arguments after the program name) and the environment into the state;
// returns the open crontab. Ends the program through Fatal on every error.
int parse_options(const std::vector<std::string>& arguments, SorvadState& state);

// The whole program after the time zone is set: never returns; ends through Fatal.
[[noreturn]] void sorvad_main(const std::vector<std::string>& arguments, const Services& services);

}  // namespace sorvad
