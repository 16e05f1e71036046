// Start-up pieces: banner from the revision text, CRONLOG and CRONPIF rules, no multitasker.
#include "startup.hpp"

#include "fakes_test.hpp"
#include "fatal.hpp"

#include <gtest/gtest.h>

namespace sorvad {
namespace {

using namespace sorvad::testing;

// The third case shows a minor number that fails to parse falling back to 0. The fifth shows text
// without the "$Revision:" prefix giving the default 1.0.
TEST(SorvadStartup, BannerFromTheRevisionText) {
    EXPECT_EQ(banner_text(REVISION_TEXT, "Jan 16 1992"), "SORVAD V1.8 Jan 16 1992\n");
    EXPECT_EQ(banner_text("$Revision:   2.13  $", "Jan 16 1992"), "SORVAD V2.13 Jan 16 1992\n");
    EXPECT_EQ(banner_text("$Revision:   3.x  $", "Jan 16 1992"), "SORVAD V3.0 Jan 16 1992\n");
    EXPECT_EQ(banner_text("$Revision: 1.8 $", "Jan 16 1992"), "SORVAD V1.8 Jan 16 1992\n");  // blanks match blanks
    EXPECT_EQ(banner_text("Revision 1.8", "Jan 16 1992"), "SORVAD V1.0 Jan 16 1992\n");
}

TEST(SorvadStartup, FullyQualifiedLogNames) {
    for (const char* name : {"/var/log/cron.log", "/CRON", "/a/b.c/d"}) EXPECT_TRUE(fully_qualified(name)) << name;
    // Backslash and drive-letter names fail because they do not start with '/', and "/logs/" and
    // "/" because they end in it.
    for (const char* name : {"", "cron.log", "./cron.log", "C:LOG.TXT", "\\LOGS\\CRON.LOG", "/logs/", "/",
                             "/logs/*.log", "/logs/cron?.log"})
        EXPECT_FALSE(fully_qualified(name)) << name;
}

TEST(SorvadStartup, PifDirectory) {
    EXPECT_EQ(pif_directory_from("/srv/pifs"), "/srv/pifs/");
    EXPECT_EQ(pif_directory_from("/srv/pifs/"), "/srv/pifs/");
    // HOME is set so that the fallback directory is predictable, and the previous value is written
    // back at the end.
    std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(pif_directory_from(nullptr), "/home/someone/dv/");
    EXPECT_EQ(pif_directory_from(""), "/home/someone/dv/");
    setenv("HOME", saved.c_str(), 1);
}

// A multitasker that is not there.
class AbsentMultitasker : public FakeMultitasker {
public:
    using FakeMultitasker::FakeMultitasker;
    bool dv_present() override { return false; }
};

// A leading "?" gives the usage with status 0 before the multitasker test. "-x", an unknown
// option, and a "?" in second place both reach that test and fail on it with status 1.
TEST(SorvadStartup, WithoutMultitaskerOnlyTheUsageOfQuestionMarkComesBeforeTheTest) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
        int status;
    };
    const Case cases[] = {
        {{"?"}, USAGE_TEXT, 0},
        {{"-x"}, "DESQview not found.\n", 1},
        {{"-v", "?"}, "DESQview not found.\n", 1},
    };
    for (const Case& c : cases) {
        FakeClock clock(0);
        AbsentMultitasker multitasker(clock);
        RecordingConsole console;
        try {
            sorvad_main(c.arguments, Services{console, clock, multitasker});
        } catch (const Fatal& fatal) {
            EXPECT_EQ(fatal.message, c.message) << c.arguments[0];
            EXPECT_EQ(fatal.status, c.status);
        }
        // Every case must have printed the banner first: rfind at position 0 checks that the text
        // starts with it.
        EXPECT_EQ(console.all_text.rfind("SORVAD V1.8 ", 0), 0u);
    }
}

}  // namespace
}  // namespace sorvad
