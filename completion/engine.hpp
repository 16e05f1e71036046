// ZENTO's completion step: a screen snapshot in; text to type or a listing to write out.
#pragma once

#include "directory_search.hpp"
#include "name_search.hpp"
#include "screen_snapshot.hpp"
#include "settings.hpp"
#include "speaker.hpp"
#include "typing_queue.hpp"

#include <cstddef>
#include <string>

namespace zento {

// Longest last completion: the longest word that can match (every character escaped) plus the
// longest text to type, so one always fits.
inline constexpr std::size_t LAST_COMPLETION_CAPACITY =
    2 * PATTERN_CAPACITY + TYPING_QUEUE_CAPACITY;

// What survives from one completion step to the next.
struct CompletionState {
    TypingQueue typing_queue;
    std::string last_completion;  // empty at start, never cleared; the word as on the screen
    bool shell_reads_utf8 = false;  // names with characters from 80h up may be typed
};

enum class CompletionOutcome {
    NO_MATCH,        // low tone (beep on), nothing typed
    ONE_MATCH,       // the rest of the name queued, no tone
    SEVERAL_TYPED,   // high tone (beep on), the common continuation queued (may be empty)
    SEVERAL_LISTED,  // high tone (beep on), the listing to write, " \b" queued
};

struct CompletionResult {
    CompletionOutcome outcome = CompletionOutcome::NO_MATCH;
    std::string word;     // the word read at the cursor, as on the screen
    std::string typed;    // what this step queued ("" when nothing)
    std::string listing;  // for SEVERAL_LISTED: "\n" list "\n\n" row text, the list broken into
                          // rows at the screen's width; write it as console text (each LF as
                          // CR LF), then hand out the queue
};

// One completion step. Reads the word at the cursor, searches its directory through
// `directories`, sounds the tones on `speaker` when settings.beep is set, and updates the typing
// queue and the last completion in `state`. The typed text escapes the characters a shell would
// read specially with a backslash, and stops before any control character of a name.
CompletionResult completion_step(const ScreenSnapshot& screen, DirectorySearch& directories,
                                 Speaker& speaker, const Settings& settings,
                                 CompletionState& state);

}  // namespace zento
