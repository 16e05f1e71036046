// The job form in rows 4 to 6: shows a job, edits it, or edits a new job and appends it.
#pragma once

#include "job_list.hpp"

namespace tamvedit {

enum class FormMode { DISPLAY, EDIT, ADD };

// Display and edit work on list.current, shown as job number `selected`. Add edits the blank
// job, shown as number count + 1, and when completed appends it (as head of an empty list) and
// makes it current; list.count is left to the caller. After edit or add, last_key is 27 when the
// user abandoned the form, and nothing was stored. Display with no current job shows an empty
// form.
void job_form(FormMode mode, JobList& list, int selected);

}  // namespace tamvedit
