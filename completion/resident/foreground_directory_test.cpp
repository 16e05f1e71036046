// Finding the process typed to, on fixed process tables: leaders gone, nested terminals, dead ends.
#include "foreground_directory.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sys/sysmacros.h>

namespace zento {
namespace {

// Checks foreground_process and parse_process_stat against fixed tables rather than the live
// /proc. FakeTable serves Row records keyed by pid, and each case lists the rows behind the outer
// shell plus the foreground group it starts from. foreground_process reads the table through the
// ProcessTable calls alone, so a row's fields map straight onto what those calls return. Nested
// cases give a process a held master, and the search then drops to the inner terminal's rows.
const dev_t OUTER = makedev(136, 1);
const dev_t INNER = makedev(136, 2);
const dev_t DEEPER = makedev(136, 3);

// A process table given as rows: pid, group, session, controlling terminal and its foreground
// group, standard input, held masters (or unreadable descriptors), and whether it has exited.
struct Row {
    pid_t pid, group, session;
    dev_t terminal;
    pid_t terminal_group;
    dev_t input;
    std::vector<dev_t> masters = {};
    bool unreadable = false;
    bool exited = false;
};

class FakeTable final : public ProcessTable {
public:
    explicit FakeTable(std::vector<Row> rows) {
        // A std::map keyed by pid lets a later row with the same pid replace an earlier one, and
        // it makes processes() list rows in ascending pid order.
        for (const Row& r : rows) rows_[r.pid] = r;
    }
    std::optional<ProcessInfo> process(pid_t pid) override {
        const auto it = rows_.find(pid);
        if (it == rows_.end()) return std::nullopt;
        // Unknown pids give nullopt, which typed_to treats like a leader that is gone.
        return info(it->second);
    }
    std::vector<ProcessInfo> processes() override {
        std::vector<ProcessInfo> all;
        for (const auto& [pid, row] : rows_) all.push_back(info(row));
        return all;
    }
    // An unknown pid reads as device 0, which never equals OUTER, INNER or DEEPER, so such a
    // process never counts as reading the terminal.
    dev_t input_terminal(pid_t pid) override { return rows_.count(pid) ? rows_[pid].input : 0; }
    std::optional<std::vector<dev_t>> held_terminals(pid_t pid) override {
        // An unreadable row gives nullopt, not an empty list, and foreground_process then stops at
        // that process itself.
        if (!rows_.count(pid) || rows_[pid].unreadable) return std::nullopt;
        return rows_[pid].masters;
    }

private:
    static ProcessInfo info(const Row& r) {
        // The brace list is positional, so its order must follow ProcessInfo's members; masters,
        // input and unreadable stay behind in the Row.
        return {r.pid, r.group, r.session, r.terminal, r.terminal_group, r.exited};
    }
    std::map<pid_t, Row> rows_;
};

// The outer shell (pid 10) on OUTER; tests add their foreground programs.
std::vector<Row> with_shell(std::vector<Row> rows) {
    // The shell's row records 20 as OUTER's foreground group, although only the group argument of
    // each case drives the search.
    rows.push_back({10, 10, 10, OUTER, 20, OUTER});
    return rows;
}

TEST(ZentoForeground, FindsTheProcessTypedTo) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        pid_t group;
        std::optional<pid_t> expected;
    };
    // In the zombie case pid 25 comes before 24, yet 24 is expected, because typed_to keeps the
    // lowest matching pid whatever the order.
    const Case cases[] = {
        {"the shell itself", with_shell({}), 10, 10},
        {"the group's leader", with_shell({{20, 20, 10, OUTER, 20, OUTER}}), 20, 20},
        {"leader gone: the member reading the terminal, not the one reading a pipe",
         with_shell({{22, 20, 10, OUTER, 20, 0}, {23, 20, 10, OUTER, 20, OUTER}}), 20, 23},
        {"leader exited (a zombie): the lowest member reading the terminal",
         with_shell({{20, 20, 10, OUTER, 20, OUTER, {}, false, true},
                     {25, 20, 10, OUTER, 20, OUTER},
                     {24, 20, 10, OUTER, 20, OUTER}}),
         20, 24},
        {"leader gone: a member reading /dev/tty, the terminal it controls",
         with_shell({{22, 20, 10, OUTER, 20, 0}, {23, 20, 10, OUTER, 20, makedev(5, 0)}}), 20,
         23},
        {"leader gone: /dev/tty of another terminal is not this one",
         with_shell({{23, 20, 10, INNER, 20, makedev(5, 0)}}), 20, 10},
        {"leader gone, no member reads the terminal: the shell",
         with_shell({{22, 20, 10, OUTER, 20, 0}}), 20, 10},
        {"no group known: the shell", with_shell({}), -1, 10},
        {"script: the inner terminal's foreground program",
         with_shell({{20, 20, 10, OUTER, 20, OUTER, {INNER}},
                     {30, 30, 30, INNER, 31, INNER},
                     {31, 31, 30, INNER, 31, INNER}}),
         20, 31},
        {"script at its shell's prompt: the inner shell",
         with_shell({{20, 20, 10, OUTER, 20, OUTER, {INNER}}, {30, 30, 30, INNER, 30, INNER}}),
         20, 30},
        {"two levels deep",
         with_shell({{20, 20, 10, OUTER, 20, OUTER, {INNER}},
                     {30, 30, 30, INNER, 32, INNER},
                     {32, 32, 30, INNER, 32, INNER, {DEEPER}},
                     {40, 40, 40, DEEPER, 41, DEEPER},
                     {41, 41, 40, DEEPER, 41, DEEPER}}),
         20, 41},
        {"an inner terminal nobody has: none",
         with_shell({{20, 20, 10, OUTER, 20, OUTER, {INNER}}}), 20, std::nullopt},
        {"several inner terminals: none",
         with_shell({{20, 20, 10, OUTER, 20, OUTER, {INNER, DEEPER}},
                     {30, 30, 30, INNER, 30, INNER}}),
         20, std::nullopt},
        {"another user's program (descriptors unreadable): itself",
         with_shell({{20, 20, 10, OUTER, 20, OUTER, {}, true}}), 20, 20},
        {"inner leader gone, the inner shell gone too: none",
         with_shell({{20, 20, 10, OUTER, 20, OUTER, {INNER}},
                     {32, 31, 30, INNER, 31, 0}}),
         20, std::nullopt},
    };
    for (const Case& c : cases) {
        FakeTable table(c.rows);
        // The shell is always 10; a group of -1 skips the group search and falls straight back to
        // the shell.
        EXPECT_EQ(foreground_process(table, OUTER, c.group, 10), c.expected) << c.what;
    }
}

TEST(ZentoForeground, ReadsProcStatLines) {
    // The command name holds spaces and parentheses, so the fields after it must be found from the
    // last closing parenthesis.
    const auto info = parse_process_stat(
        "4242 (a) b (c)) S 1 4240 4200 34817 4240 4194304 0 0 0 0 0 0 0 0 20 0 1 0");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pid, 4242);
    EXPECT_EQ(info->group, 4240);
    EXPECT_EQ(info->session, 4200);
    EXPECT_EQ(info->terminal, makedev(136, 1));  // 34817 = 136 << 8 | 1
    EXPECT_EQ(info->terminal_group, 4240);
    EXPECT_FALSE(info->exited);
    EXPECT_TRUE(parse_process_stat("7 (z) Z 1 7 7 0 -1 0")->exited);
    EXPECT_EQ(parse_process_stat("7 (z) Z 1 7 7 0 -1 0")->terminal, 0u);
    // A line cut off before the terminal fields yields nothing, not a partial record.
    EXPECT_FALSE(parse_process_stat("7 (z) S 1"));
    EXPECT_FALSE(parse_process_stat("garbage"));
    // Index 300 is expected as 256 + 44, which is minor 44 of major 137.
    EXPECT_EQ(pseudo_terminal_device(300), makedev(137, 44));
}

}  // namespace
}  // namespace zento
