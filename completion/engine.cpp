// The completion step: read the word, search, then type, list or sound the low tone.
#include "engine.hpp"

#include "list_layout.hpp"
#include "name_search.hpp"
#include "typed_text.hpp"

namespace zento {
namespace {

// A space and a backspace: leave the input line as it was after the listing.
constexpr std::string_view REDRAW_KEYS = " \b";

void queue(CompletionState& state, std::string_view text, CompletionResult& result) {
    if (state.typing_queue.queue_text(text)) result.typed.assign(text);
}

}  // namespace

CompletionResult completion_step(const ScreenSnapshot& screen, DirectorySearch& directories,
                                 Speaker& speaker, const Settings& settings,
                                 CompletionState& state) {
    CompletionResult result;
    result.word = read_word_at_cursor(screen);
    const SearchResult found = search_names(unescape_word(result.word), directories);

    if (found.match_count == 0) {
        if (settings.beep) speaker.tone(NO_MATCH_TONE_HZ, NO_MATCH_TONE_MS);
        result.outcome = CompletionOutcome::NO_MATCH;
        return result;
    }
    const std::string text = escape_for_typing(found.text_to_type, state.shell_reads_utf8);
    if (found.match_count == 1) {
        queue(state, text, result);
        result.outcome = CompletionOutcome::ONE_MATCH;
        return result;
    }

    if (settings.beep) speaker.tone(SEVERAL_MATCHES_TONE_HZ, SEVERAL_MATCHES_TONE_MS);
    if (result.word == state.last_completion) {
        result.listing = "\n" +
                         lay_out_list(shown_safely(found.match_list, state.shell_reads_utf8),
                                      screen.width) +
                         "\n\n" + read_cursor_row(screen);
        queue(state, REDRAW_KEYS, result);
        result.outcome = CompletionOutcome::SEVERAL_LISTED;
        return result;
    }
    // A word that matched always fits with its text; a longer one is forgotten, not cut.
    if (result.word.size() + text.size() <= LAST_COMPLETION_CAPACITY)
        state.last_completion = result.word + text;
    else
        state.last_completion.clear();
    queue(state, text, result);
    result.outcome = CompletionOutcome::SEVERAL_TYPED;
    return result;
}

}  // namespace zento
