// The completion step: what it types, lists and sounds, on real temporary directories.
#include "engine.hpp"

#include "directory_lister.hpp"
#include "fake_directory_test_util.hpp"
#include "temp_directory_test_util.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zento {
namespace {

using testing::TempDirectory;
using Tones = std::vector<std::pair<unsigned, unsigned>>;

const Tones LOW = {{200, 10}};
const Tones HIGH = {{400, 20}};

class RecordingSpeaker final : public Speaker {
public:
    Tones tones;
    void tone(unsigned hertz, unsigned milliseconds) override {
        tones.emplace_back(hertz, milliseconds);
    }
};

class ZentoStep : public ::testing::Test {
protected:
    // Runs one step with `row` typed on line 3 of an 80 x 25 screen, the cursor after it.
    CompletionResult press(const std::string& row) {
        speaker.tones.clear();
        int columns = 0;  // one per UTF-8 character
        for (const char c : row) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        const ScreenSnapshot screen = snapshot_from_rows(80, 25, {"", "", "", row}, 3, columns);
        DirectoryLister lister(dir.path());
        return completion_step(screen, lister, speaker, settings, state);
    }

    TempDirectory dir;
    RecordingSpeaker speaker;
    Settings settings;
    CompletionState state;
};

TEST_F(ZentoStep, OneMatchTypesTheRestSilently) {
    dir.add_file("autoexec.bat");
    dir.add_file("config.sys");
    const CompletionResult r = press("$ type autoe");
    EXPECT_EQ(r.outcome, CompletionOutcome::ONE_MATCH);
    EXPECT_EQ(r.typed, "xec.bat");
    EXPECT_EQ(state.typing_queue.pending(), "xec.bat");
    EXPECT_EQ(r.listing, "");
    EXPECT_TRUE(speaker.tones.empty());
}

TEST_F(ZentoStep, SeveralMatchesTypeTheCommonPartThenListOnTheSecondPress) {
    dir.add_file("foobar.txt");
    dir.add_file("foobaz.txt");
    const CompletionResult first = press("C:> type fo");
    EXPECT_EQ(first.outcome, CompletionOutcome::SEVERAL_TYPED);
    EXPECT_EQ(first.typed, "oba");
    EXPECT_EQ(state.last_completion, "fooba");
    EXPECT_EQ(speaker.tones, HIGH);
    state.typing_queue.advance(3);

    const CompletionResult second = press("C:> type fooba");
    EXPECT_EQ(second.outcome, CompletionOutcome::SEVERAL_LISTED);
    EXPECT_EQ(second.listing, "\nfoobar.txt\tfoobaz.txt\t\n\nC:> type fooba");
    EXPECT_EQ(second.typed, " \b");
    EXPECT_EQ(state.typing_queue.pending(), " \b");
    EXPECT_EQ(speaker.tones, HIGH);

    // A third press lists again: the last completion is never cleared.
    state.typing_queue.advance(2);
    EXPECT_EQ(press("C:> type fooba").outcome, CompletionOutcome::SEVERAL_LISTED);
}

TEST_F(ZentoStep, ShortNamesGetTwoTabs) {
    dir.add_file("foo.c");
    dir.add_file("foo1.c");
    EXPECT_EQ(press("$ cc fo").typed, "o");
    EXPECT_EQ(press("$ cc foo").listing, "\nfoo.c\t\tfoo1.c\t\t\n\n$ cc foo");
}

TEST_F(ZentoStep, ADirectoryWordRemembersThenListsTheWholeDirectory) {
    dir.add_directory("sub");
    dir.add_file("sub/zeta.txt");
    state.typing_queue.queue_text("left");
    const CompletionResult first = press("$ ls sub/");
    EXPECT_EQ(first.outcome, CompletionOutcome::SEVERAL_TYPED);
    EXPECT_EQ(first.typed, "");
    EXPECT_EQ(state.typing_queue.pending(), "left");  // an empty text leaves the queue
    EXPECT_EQ(state.last_completion, "sub/");
    EXPECT_EQ(speaker.tones, HIGH);
    EXPECT_EQ(press("$ ls sub/").listing, "\n.\t\t..\t\tzeta.txt\t\n\n$ ls sub/");
}

TEST_F(ZentoStep, AUniqueDirectoryIsCompletedWithoutASlash) {
    dir.add_directory("projects");
    EXPECT_EQ(press("$ cd pro").typed, "jects");
}

TEST_F(ZentoStep, NamesDifferingInCaseAreSeparate) {
    dir.add_file("Makefile");
    dir.add_file("makefile");
    EXPECT_EQ(press("$ vi M").typed, "akefile");
    EXPECT_EQ(press("$ vi m").typed, "akefile");
    EXPECT_EQ(press("$ vi MAKE").outcome, CompletionOutcome::NO_MATCH);
}

TEST_F(ZentoStep, TheLastCompletionMatchesOnlyTheSameWord) {
    dir.add_file("Foobar");
    dir.add_file("Foobaz");
    dir.add_file("foobar");
    dir.add_file("foobaz");
    EXPECT_EQ(press("$ x fo").typed, "oba");
    // "Fooba" differs from "fooba" in case: a first press of its own, not the list.
    EXPECT_EQ(press("$ x Fooba").outcome, CompletionOutcome::SEVERAL_TYPED);
    EXPECT_EQ(press("$ x Fooba").outcome, CompletionOutcome::SEVERAL_LISTED);
    // The same word typed anew in another command still shows the list.
    EXPECT_EQ(press("$ cat Fooba").outcome, CompletionOutcome::SEVERAL_LISTED);
}

TEST_F(ZentoStep, NoMatchSoundsTheLowTone) {
    dir.add_file("abc");
    const char* rows[] = {"", "$ ", "$ cat |", "$ cat <", "$ cat >", "$ cat x", "$ cat nosuch/a"};
    for (const char* row : rows) {
        const CompletionResult r = press(row);
        EXPECT_EQ(r.outcome, CompletionOutcome::NO_MATCH) << row;
        EXPECT_EQ(r.typed, "") << row;
        EXPECT_EQ(speaker.tones, LOW) << row;
    }
    EXPECT_TRUE(state.typing_queue.empty());
}

TEST_F(ZentoStep, BeepOffSilencesEveryCaseAndChangesNothingElse) {
    dir.add_file("foobar.txt");
    dir.add_file("foobaz.txt");
    dir.add_file("single");
    settings.beep = 0;
    EXPECT_EQ(press("$ cat x").outcome, CompletionOutcome::NO_MATCH);
    EXPECT_TRUE(speaker.tones.empty());
    EXPECT_EQ(press("$ cat si").typed, "ngle");
    EXPECT_TRUE(speaker.tones.empty());
    EXPECT_EQ(press("$ cat fo").typed, "oba");
    EXPECT_TRUE(speaker.tones.empty());
    EXPECT_EQ(press("$ cat fooba").listing, "\nfoobar.txt\tfoobaz.txt\t\n\n$ cat fooba");
    EXPECT_TRUE(speaker.tones.empty());
}

TEST_F(ZentoStep, ANewTextReplacesWhatIsLeftInTheQueue) {
    dir.add_file("alpha");
    dir.add_file("beta");
    press("$ a");
    state.typing_queue.advance(2);  // "lp" handed out, "ha" left
    EXPECT_EQ(state.typing_queue.pending(), "ha");
    press("$ b");
    EXPECT_EQ(state.typing_queue.pending(), "eta");
    press("$ x");  // no match: the queue stays
    EXPECT_EQ(state.typing_queue.pending(), "eta");
}

TEST_F(ZentoStep, ShellCharactersAreEscapedAndReadBack) {
    dir.add_file("my file.txt");
    dir.add_file("my fine.txt");
    dir.add_file("a;b&c$(d)");
    EXPECT_EQ(press("$ cat a").typed, "\\;b\\&c\\$\\(d\\)");
    EXPECT_EQ(press("$ cat my").typed, "\\ fi");
    EXPECT_EQ(state.last_completion, "my\\ fi");
    // The escaped word is read back whole, completed further, and listed on the next press.
    EXPECT_EQ(press("$ cat my\\ fi").listing,
              "\nmy file.txt\tmy fine.txt\t\n\n$ cat my\\ fi");
    EXPECT_EQ(press("$ cat my\\ fil").typed, "e.txt");
}

// A name's bytes from 80h up reach the shell only as UTF-8 characters, and only to a shell
// that reads UTF-8; listed, they show as '?' elsewhere.
TEST_F(ZentoStep, HighBytesOnlyToAShellThatReadsUtf8) {
    dir.add_file("b\x85\x85");
    dir.add_file("\xC3\xA9t\xC3\xA9.txt");
    dir.add_file("\xC3\xA9t\xC3\xA8.txt");
    EXPECT_EQ(press("$ cat b").typed, "");
    state.shell_reads_utf8 = false;
    EXPECT_EQ(press("$ cat \xC3\xA9").typed, "t");
    EXPECT_EQ(press("$ cat \xC3\xA9t").listing, "\n??t??.txt\t\t??t??.txt\t\t\n\n$ cat \xC3\xA9t");
    state.shell_reads_utf8 = true;
    EXPECT_EQ(press("$ cat \xC3\xA9t\xC3\xA9").typed, ".txt");
}

TEST_F(ZentoStep, AControlCharacterInANameIsNeverTyped) {
    dir.add_file("evil\nrm -rf x");
    const CompletionResult r = press("$ cat ev");
    EXPECT_EQ(r.outcome, CompletionOutcome::ONE_MATCH);
    EXPECT_EQ(r.typed, "il");
}

TEST(ZentoStepOnAFake, AWordThatEndsInTheLastColumn) {
    testing::FakeDirectory fake;
    fake.names = {"abcdefgh-tail"};
    RecordingSpeaker speaker;
    CompletionState state;
    // 14 columns, all used; the cursor waits past the last one.
    const ScreenSnapshot screen = snapshot_from_rows(14, 4, {"$ cat abcdefgh"}, 0, 14);
    EXPECT_EQ(completion_step(screen, fake, speaker, Settings{}, state).typed, "-tail");
}

}  // namespace
}  // namespace zento
