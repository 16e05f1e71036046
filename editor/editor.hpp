// tamvedit's main screen: the fixed screen, the scrolling job list with its selection, the list
// keys and the way out with the save question.
#pragma once

#include "job_list.hpp"
#include "schedule_file.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tamvedit {

inline constexpr int FIRST_LIST_ROW = 11;
inline constexpr int PAGE_SIZE = 12;
inline constexpr const char* EDITOR_VERSION = "1.10";
inline constexpr const char* MAKER_NOTICE = " The Tamvik Tools ";
inline constexpr const char* CLOSING_NOTICE =
    "Tamvik Schedule Editor v1.10, one of the Tamvik Tools.\n"
    "The schedule is kept in TAMVIK.SCH in the current directory.\n\n";

// The editor's state for one run: the job list and the list view over it.
struct Editor {
    JobList jobs;
    int selected = 0;    // 1-based number of the selected job
    int top = 1;         // number of the job on the first list line
    int last_shown = 1;  // number of the job on the last list line
    std::string dir = ".";                  // directory of the schedule file
    std::string file_name = SCHEDULE_NAME;  // its name as found, or the name it is created as
    std::optional<std::string> loaded_text;  // the file's text as read; none for a new file
};

enum class StartResult { READY, DECLINED, UNREADABLE };

// Finds and loads the schedule, or offers to create it with the new-file job. DECLINED: the
// user answered No (exit status 0); UNREADABLE: the alert was shown (exit status 1).
StartResult open_or_create_schedule(Editor& editor);

// The schedule file's path: its directory and its name as found or to be created.
std::string schedule_path(const Editor& editor);

// True when the file now holds a text other than the one read at start (or, for a new file,
// when one has appeared since): another program has written it. False when it has gone.
bool changed_since_loaded(const Editor& editor);

// Writes every job to the file, replacing it only once the new content is complete. On failure
// the user sees the alert and the jobs stay as they are.
bool save_schedule(const Editor& editor);

void draw_screen();
// Draws the list lines of jobs first to first + 11, seeks current to the selected job and
// returns first + 11.
int draw_page(Editor& editor, int first);
void draw_job_line(Editor& editor, int row, int n);
// The executable's file name without its directory, cut or padded to 12 characters.
std::string job_file_name(std::string_view executable);

// Draws the whole screen for the state as it stands (after the schedule has been opened).
void show_editor(Editor& editor);

enum class KeyOutcome { STAY, LEAVE };
// Carries out one key of the job list.
KeyOutcome handle_list_key(Editor& editor, int key);

struct EditorEnd {
    int status;
    bool closing_notice;  // true when the closing notice belongs on standard output
};

// Opens the schedule and, when the editor goes on, draws the screen with job 1 selected.
StartResult start_editor(Editor& editor);

// The whole run on the console: start-up, key loop, and the cleared screen at the end.
EditorEnd run_editor(Editor& editor);

}  // namespace tamvedit
