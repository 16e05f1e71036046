// Tests of environment-variable substitution.
#include "variables.hpp"

#include <gtest/gtest.h>

namespace fyndex::cmdline {
namespace {

TEST(CmdlineVariables, Table) {
    const EnvironmentBlock environment(
        {"HOMEDIR=wrong", "HOME=c:/users", "HOME=second", "EMPTY=", "A B=spaced", "X=$HOME"});
    const struct {
        const char* word;
        const char* expected;
    } cases[] = {
        {"$HOME/x", "c:/users/x"},
        {"${HOME}x", "c:/usersx"},
        {"$HOMEx", "$HOMEx"},           // the longest name run is 'HOMEx', undefined
        {"$home", "$home"},             // case matters
        {"$$HOME", "$c:/users"},
        {"$", "$"},
        {"a$", "a$"},
        {"$/x", "$/x"},
        {"${}", "${}"},
        {"${UNSET}x", "${UNSET}x"},
        {"$UNSET$HOME", "$UNSETc:/users"},
        {"$EMPTY.", "."},
        {"${A B}", "spaced"},
        {"$X", "$HOME"},                // values are not scanned again
        {"$HOME$HOME", "c:/usersc:/users"},
        {"${HOME", "c:/users"},         // no '}': the name runs to the end of the word
        {"${HOME/x", "${HOME/x"},       // ... and 'HOME/x' is undefined
        {"a\xe9$HOME\xe9", "a\xe9" "c:/users\xe9"},  // bytes above 0x7F end a name
    };
    for (const auto& c : cases)
        EXPECT_EQ(substitute_variables(environment, c.word), c.expected) << "word '" << c.word << "'";
}

TEST(CmdlineVariables, HostEnvironmentSeesProcessVariables) {
    ::setenv("CMDLINE_TEST_VARIABLE", "seen", 1);
    EXPECT_EQ(host_environment().lookup("CMDLINE_TEST_VARIABLE"), "seen");
    EXPECT_EQ(host_environment().lookup("CMDLINE_TEST_VARIABL"), std::nullopt);
}

}  // namespace
}  // namespace fyndex::cmdline
