// The directory search on real temporary directories, and its limits on fakes.
#include "name_search.hpp"

#include "directory_lister.hpp"
#include "fake_directory_test_util.hpp"
#include "temp_directory_test_util.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace zento {
namespace {

using testing::FakeDirectory;
using testing::TempDirectory;

// Each case makes these files and directories in a fresh temporary directory, searches `word`, and
// expects this count, text to type and match list.
struct SearchCase {
    std::vector<std::string> files;
    std::vector<std::string> directories;
    std::string word;
    unsigned long count;
    std::string text_to_type;
    std::string match_list;
};

TEST(ZentoSearch, FindsNamesAndTheTextToType) {
    // Matching is case-sensitive, so "MAKE" finds nothing. ".bash_history" lists before ".bashrc"
    // because '_' (0x5F) sorts before 'r' (0x72). Seven-character names get two tabs and
    // eight-character names get one.
    const SearchCase cases[] = {
        {{"autoexec.bat", "config.sys"}, {}, "autoe", 1, "xec.bat", "autoexec.bat\t"},
        {{"foobar.txt", "foobaz.txt", "other"}, {}, "fo", 2, "oba", "foobar.txt\tfoobaz.txt\t"},
        {{"foobar.txt", "foobaz.txt"}, {}, "fooba", 2, "", "foobar.txt\tfoobaz.txt\t"},
        {{"foo.c", "foo1.c"}, {}, "fo", 2, "o", "foo.c\t\tfoo1.c\t\t"},
        {{"x.bat"}, {"subdir"}, "subd", 1, "ir", "subdir\t\t"},  // no '/' added
        {{"abc"}, {}, "x", 0, "", ""},
        {{"Makefile", "makefile"}, {}, "ma", 1, "kefile", "makefile\t"},
        {{"Makefile", "makefile"}, {}, "M", 1, "akefile", "Makefile\t"},
        {{"Makefile", "makefile"}, {}, "MAKE", 0, "", ""},
        {{"README", "readme.txt"}, {}, "r", 1, "eadme.txt", "readme.txt\t"},
        {{".bashrc", ".bash_history", "bash"}, {}, ".ba", 2, "sh", ".bash_history\t.bashrc\t\t"},
        {{"1234567", "12345678"}, {}, "1", 2, "234567", "1234567\t\t12345678\t"},
    };
    // A new directory per case keeps names from one case out of the next.
    for (const auto& c : cases) {
        TempDirectory dir;
        for (const auto& f : c.files) dir.add_file(f);
        for (const auto& d : c.directories) dir.add_directory(d);
        DirectoryLister lister(dir.path());
        const SearchResult r = search_names(c.word, lister);
        EXPECT_EQ(r.match_count, c.count) << c.word;
        EXPECT_EQ(r.text_to_type, c.text_to_type) << c.word;
        EXPECT_EQ(r.match_list, c.match_list) << c.word;
        EXPECT_FALSE(r.listing_failed) << c.word;
    }
}

// After the slash the typed name is empty, so every delivered name matches, "." and ".." included.
// The common prefix is empty because "." and "zeta.txt" share nothing.
TEST(ZentoSearch, AnEmptyNameAfterASlashFindsDotAndDotDot) {
    TempDirectory dir;
    dir.add_directory("sub");
    dir.add_file("sub/zeta.txt");
    DirectoryLister lister(dir.path());
    const SearchResult r = search_names("sub/", lister);
    EXPECT_EQ(r.match_count, 3u);
    EXPECT_EQ(r.common_prefix, "");
    EXPECT_EQ(r.text_to_type, "");
    EXPECT_EQ(r.match_list, ".\t\t..\t\tzeta.txt\t");
}

TEST(ZentoSearch, PathsRelativeAndAbsolute) {
    TempDirectory dir;
    dir.add_directory("a/b");
    dir.add_file("a/b/needle.txt");
    DirectoryLister lister(dir.path());
    EXPECT_EQ(search_names("a/b/ne", lister).text_to_type, "edle.txt");
    // The directory part "./a/b/" goes to the lister as typed.
    EXPECT_EQ(search_names("./a/b/ne", lister).text_to_type, "edle.txt");
    EXPECT_EQ(search_names("a/", lister).text_to_type, "");  // ".", "..", "b"
    // An absolute word is found whatever the base, even a missing base or an empty one.
    DirectoryLister elsewhere("/nonexistent-base");
    DirectoryLister unknown("");  // no current directory known: only absolute words list
    EXPECT_EQ(search_names("a", unknown).match_count, 0u);
    EXPECT_EQ(search_names(dir.path() + "/a/b/n", unknown).text_to_type, "eedle.txt");
    EXPECT_EQ(search_names(dir.path() + "/a/b/n", elsewhere).text_to_type, "eedle.txt");
}

TEST(ZentoSearch, TildeMeansTheHomeDirectoryWhenOneIsGiven) {
    TempDirectory base;
    TempDirectory home;
    home.add_file("notes.txt");
    base.add_directory("~");
    base.add_file("~/nothing.txt");
    // "~/" is read from the home directory, with or without a trailing slash on it. Without a
    // home, "~" is an ordinary directory under the base.
    DirectoryLister with_home(base.path(), home.path());
    EXPECT_EQ(search_names("~/no", with_home).text_to_type, "tes.txt");
    DirectoryLister with_home_slash(base.path(), home.path() + "/");
    EXPECT_EQ(search_names("~/no", with_home_slash).text_to_type, "tes.txt");
    DirectoryLister without_home(base.path());
    EXPECT_EQ(search_names("~/no", without_home).text_to_type, "thing.txt");
}

// A directory that cannot be listed gives no matches and sets listing_failed.
TEST(ZentoSearch, AMissingDirectoryFindsNothing) {
    TempDirectory dir;
    DirectoryLister lister(dir.path());
    const SearchResult r = search_names("nosuch/x", lister);
    EXPECT_EQ(r.match_count, 0u);
    EXPECT_TRUE(r.listing_failed);
}

TEST(ZentoSearch, AnEmptyWordListsNothing) {
    FakeDirectory fake;
    fake.names = {"a", "b"};
    EXPECT_EQ(search_names("", fake).match_count, 0u);
    // An empty word returns before the directory is asked at all.
    EXPECT_TRUE(fake.asked.empty());
}

TEST(ZentoSearch, AskForTheWordsDirectoryPart) {
    FakeDirectory fake;
    search_names("x", fake);
    search_names("d/e/x", fake);
    search_names("/x", fake);
    // The directory part keeps its trailing slash; a word without a slash asks for the empty
    // string.
    EXPECT_EQ(fake.asked, (std::vector<std::string>{"", "d/e/", "/"}));
}

// Names delivered before the failure still count: the prefix "abc" minus the typed "a" gives "bc".
TEST(ZentoSearch, NamesFoundBeforeAFailureCount) {
    FakeDirectory fake;
    fake.names = {"abc1", "abc2"};
    fake.end = ListingEnd::FAILED;
    const SearchResult r = search_names("a", fake);
    EXPECT_EQ(r.match_count, 2u);
    EXPECT_EQ(r.text_to_type, "bc");
    EXPECT_TRUE(r.listing_failed);
}

TEST(ZentoSearch, TheCommonPrefixNeverSplitsACharacter) {
    FakeDirectory fake;
    // The names share the bytes 'x' and 0xC3, but a cut at 2 falls inside a character, so it backs
    // up to 1.
    fake.names = {"x\xC3\xA9t\xC3\xA9", "x\xC3\xA8re"};  // "xété", "xère": both start x, 0xC3
    const SearchResult r = search_names("x", fake);
    EXPECT_EQ(r.common_prefix, "x");
    EXPECT_EQ(r.text_to_type, "");
    fake.names = {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA8"};  // "été", "étè"
    // The shared bytes C3 A9 74 C3 end mid-character, so the cut backs up to "ét" (3 bytes).
    // Removing the typed "é" leaves "t".
    EXPECT_EQ(search_names("\xC3\xA9", fake).text_to_type, "t");
    // "été" has 3 characters in 5 bytes: shorter than 8 characters, so two tabs.
    EXPECT_EQ(search_names("\xC3\xA9t\xC3\xA9", fake).match_list, "\xC3\xA9t\xC3\xA9\t\t");
}

TEST(ZentoSearch, ControlBytesInTheListShowAsQuestionMarks) {
    FakeDirectory fake;
    fake.names = {"a\nb", "a\x1b[2Jc"};
    // Newline and ESC become '?'. Both names stay under 8 characters, so each gets two tabs.
    EXPECT_EQ(search_names("a", fake).match_list, "a?b\t\ta?[2Jc\t\t");
}

// A word of exactly PATTERN_CAPACITY bytes is searched. One byte more returns before listing, so
// only one listing is recorded.
TEST(ZentoSearch, ALongPatternFindsNothing) {
    FakeDirectory fake;
    fake.names = {std::string(PATTERN_CAPACITY + 1, 'a')};
    EXPECT_EQ(search_names(std::string(PATTERN_CAPACITY, 'a'), fake).match_count, 1u);
    const SearchResult r = search_names(std::string(PATTERN_CAPACITY + 1, 'a'), fake);
    EXPECT_EQ(r.match_count, 0u);
    EXPECT_EQ(fake.asked.size(), 1u);
}

TEST(ZentoSearch, AFullMatchListEndsWithAMark) {
    FakeDirectory fake;
    for (int i = 0; i < 5000; ++i) fake.names.push_back("name-" + std::to_string(100000 + i));
    const SearchResult r = search_names("n", fake);
    EXPECT_EQ(r.match_count, 5000u);
    EXPECT_LE(r.match_list.size(), MATCH_LIST_CAPACITY);
    // Each entry is "name-1xxxxx\t" (12 bytes); whole entries fit below the mark's room.
    const std::size_t kept = (MATCH_LIST_CAPACITY - 32) / 12;
    const std::string mark = "...(" + std::to_string(5000 - kept) + " more)\t";
    ASSERT_GE(r.match_list.size(), mark.size());
    EXPECT_EQ(r.match_list.substr(r.match_list.size() - mark.size()), mark);
    EXPECT_EQ(r.match_list.size(), kept * 12 + mark.size());
    // Names 100000..104999 all share "name-10"; minus the typed "n" this leaves "ame-10".
    EXPECT_EQ(r.text_to_type, "ame-10");
}

// A directory delivers its names in an order of its own (often the newest last, or first): a list
// cut to its limit still shows the first names in byte order, and the count left out.
TEST(ZentoSearch, ACutListKeepsTheFirstNamesInByteOrder) {
    const std::size_t kept = (MATCH_LIST_CAPACITY - 32) / 12;
    // Whether the names arrive reversed or rotated, the kept names are still
    // name-100000..name-101361.
    for (const bool reversed : {false, true}) {
        FakeDirectory fake;
        for (int i = 0; i < 5000; ++i) fake.names.push_back("name-" + std::to_string(100000 + i));
        if (reversed) std::reverse(fake.names.begin(), fake.names.end());
        else std::rotate(fake.names.begin(), fake.names.begin() + 2500, fake.names.end());
        const SearchResult r = search_names("n", fake);
        std::string expected;
        for (std::size_t i = 0; i < kept; ++i) expected += "name-" + std::to_string(100000 + i) + "\t";
        expected += "...(" + std::to_string(5000 - kept) + " more)\t";
        EXPECT_EQ(r.match_list, expected) << (reversed ? "reversed" : "rotated");
    }
}

// Entries are 253 or 254 bytes with their tab. At least 64 fit under 16352 (64 × 254 = 16256), but
// 65 never do (65 × 253 = 16445). So 64 are kept and 36 are marked.
TEST(ZentoSearch, LongNamesStopTheListEarly) {
    FakeDirectory many;
    for (int i = 0; i < 100; ++i)
        many.names.push_back("z" + std::to_string(i) + std::string(250, 'x'));
    const SearchResult r = search_names("z", many);
    EXPECT_EQ(r.match_count, 100u);
    EXPECT_LE(r.match_list.size(), MATCH_LIST_CAPACITY);
    EXPECT_NE(r.match_list.find(" more)\t"), std::string::npos);
}

}  // namespace
}  // namespace zento
