// Recognising the stream that systemd connects to its journal.
#include "console.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvad {
namespace {

// The expected name is built from the journal file's own device and inode, so only that descriptor
// matches it; the other file lies on the same device but has a different inode.
TEST(SorvadConsole, JournalStreamIsTheOneJournalStreamNames) {
    testing::TempDir dir;
    int journal = open(dir.write("journal", "").c_str(), O_WRONLY | O_CLOEXEC);
    int other = open(dir.write("other", "").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(journal, 0);
    ASSERT_GE(other, 0);
    struct stat info {};
    ASSERT_EQ(fstat(journal, &info), 0);
    const std::string named = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    EXPECT_TRUE(is_journal_stream(journal, named.c_str()));
    EXPECT_FALSE(is_journal_stream(other, named.c_str()));
    // A null, empty or non-numeric name is rejected before fstat is called; descriptor -1 then
    // fails in fstat itself.
    EXPECT_FALSE(is_journal_stream(journal, nullptr));
    EXPECT_FALSE(is_journal_stream(journal, ""));
    EXPECT_FALSE(is_journal_stream(journal, "not:numbers"));
    EXPECT_FALSE(is_journal_stream(-1, named.c_str()));
    close(journal);
    close(other);
}

}  // namespace
}  // namespace sorvad
