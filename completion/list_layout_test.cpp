// The match list's layout at 80 columns: where rows break, as a table of name lengths.
#include "list_layout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zento {
namespace {

// A match list of names of the given lengths ("aaa", "bbbbb", ...), tabs as the search writes
// them: two after a name shorter than 8 characters, one otherwise.
std::string list_of(const std::vector<int>& lengths) {
    std::string list;
    char letter = 'a';
    for (const int n : lengths) {
        list += std::string(static_cast<std::size_t>(n), letter++);
        list += n < 8 ? "\t\t" : "\t";
    }
    return list;
}

// The laid-out list as rows of name lengths: "20 20 20 7|8".
std::string rows_of(const std::string& laid_out) {
    std::string rows;
    std::size_t run = 0;
    auto end_name = [&] {
        if (run == 0) return;
        if (!rows.empty() && rows.back() != '|') rows += ' ';
        rows += std::to_string(run);
        run = 0;
    };
    for (const char c : laid_out) {
        if (c == '\t') {
            end_name();
        } else if (c == '\n') {
            end_name();
            rows += '|';
        } else {
            ++run;
        }
    }
    end_name();
    return rows;
}

TEST(ZentoListLayout, NoNameIsSplitAcrossRowsAt80Columns) {
    struct Case {
        std::vector<int> lengths;
        std::string rows;
    };
    const Case cases[] = {
        // Names of up to 15 characters take two tab stops each: five to a row.
        {{7, 7, 7, 7, 7, 7, 7}, "7 7 7 7 7|7 7"},
        {{8, 8, 8, 8, 8, 8}, "8 8 8 8 8|8"},
        {{15, 15, 15, 15, 15, 15}, "15 15 15 15 15|15"},  // the fifth ends in column 78
        {{16, 16, 16, 16}, "16 16 16|16"},                // the fourth would run past column 79
        // A name that would start in the last column (after a tab that stopped there), or end
        // in it, starts the next row.
        {{20, 20, 20, 7, 8}, "20 20 20 7|8"},
        {{20, 20, 20, 8}, "20 20 20|8"},
        {{40, 50}, "40|50"},
        // Names as wide as the row or wider stand at the start of a row and wrap there.
        {{79, 3}, "79|3"},
        {{80, 3}, "80|3"},
        {{100, 3}, "100 3"},
        {{3, 100, 3}, "3|100 3"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        std::string lengths;
        for (const int n : c.lengths) lengths += std::to_string(n) + " ";
        EXPECT_EQ(rows_of(lay_out_list(list_of(c.lengths), 80)), c.rows) << "lengths " << lengths;
    }
}

TEST(ZentoListLayout, KeepsTheTabsAndCountsCharactersNotBytes) {
    // Five names of seven two-byte characters fit a row, as five of seven letters do.
    std::string list;
    for (int i = 0; i < 6; ++i) list += "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\t\t";
    const std::string laid_out = lay_out_list(list, 80);
    EXPECT_EQ(laid_out.find('\n'), 5 * (14 + 2));
    std::string without_breaks = laid_out;
    std::erase(without_breaks, '\n');
    EXPECT_EQ(without_breaks, list);
    // The mark of a cut list is laid out like a name.
    EXPECT_EQ(lay_out_list(std::string(70, 'x') + "\t...(3 more)\t", 80),
              std::string(70, 'x') + "\t\n...(3 more)\t");
}

}  // namespace
}  // namespace zento
