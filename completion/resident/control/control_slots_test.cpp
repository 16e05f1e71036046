// The control exchange between real processes over real slots in a temporary directory.
#include "control_slots.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zento {
namespace {

constexpr int ANSWER_MS = 2000;

class ZentoResidentSlots : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zento-slots-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base_ = pattern;
        dir_ = base_ + "/tty-136-99";
        std::string error;
        ASSERT_TRUE(ensure_private_directory(dir_, ::getuid(), error)) << error;
    }
    void TearDown() override {
        for (pid_t pid : children_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(base_);
    }

    // A resident copy in a child process: listens on the lowest free slot and answers until it
    // is removed. Returns once the slot is listening.
    pid_t start_resident(Settings settings = {}) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            const int slot = search_slots(dir_, ::getuid(), 200).free_slot;
            const int listener = listen_on_slot(dir_, slot);
            if (listener < 0) ::_exit(3);
            ::write(ready[1], "r", 1);
            bool removed = false;
            while (!removed) {
                pollfd p{listener, POLLIN, 0};
                ::poll(&p, 1, -1);
                const int connection = ::accept(listener, nullptr, nullptr);
                if (connection < 0) continue;
                answer_connection(connection, settings, ::getuid(), true,
                                  [&] {
                                      give_up_slot(dir_, slot, listener);
                                      removed = true;
                                  },
                                  ANSWER_MS);
                ::close(connection);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        children_.push_back(pid);
        return pid;
    }

    // What a running copy does: find the resident copy and exchange one record.
    bool request(ControlRecord& record, std::uint16_t& result) {
        const SlotSearch search = search_slots(dir_, ::getuid(), ANSWER_MS);
        if (search.connection < 0) return false;
        const bool ok = exchange_record(search.connection, record, result, ANSWER_MS);
        ::close(search.connection);
        return ok;
    }

    int wait_child(pid_t pid) {
        int status = -1;
        ::waitpid(pid, &status, 0);
        std::erase(children_, pid);
        return status;
    }

    // A listener that is not a resident copy: it never answers.
    int foreign_listener(int slot) { return listen_on_slot(dir_, slot); }

    std::string base_, dir_;
    std::vector<pid_t> children_;
};

TEST_F(ZentoResidentSlots, QueryChangeAndQuitTwice) {
    const pid_t resident = start_resident();
    std::uint16_t result = 0;

    ControlRecord query{REQUEST_QUERY, 0, 0, 1, 0, 4, 57, 0};
    ASSERT_TRUE(request(query, result));
    EXPECT_EQ(settings_in(query), Settings{});

    ControlRecord change{REQUEST_CHANGE, 1, 1, 0, 1, 8, 30, 1};
    ASSERT_TRUE(request(change, result));
    EXPECT_EQ(settings_in(change), (Settings{1, 0, HotKey{8, 30}}));

    ControlRecord awake{REQUEST_CHANGE, 0, 1, 1, 0, 4, 57, 0};  // only sleeping given
    ASSERT_TRUE(request(awake, result));
    EXPECT_EQ(settings_in(awake), (Settings{0, 0, HotKey{8, 30}}));

    ControlRecord quit{REQUEST_REMOVE, 0, 0, 1, 0, 4, 57, 0};
    ASSERT_TRUE(request(quit, result));
    EXPECT_EQ(result, REMOVAL_DONE);
    EXPECT_EQ(wait_child(resident), 0);

    const SlotSearch after = search_slots(dir_, ::getuid(), ANSWER_MS);
    EXPECT_EQ(after.resident_slot, -1);
    EXPECT_EQ(after.free_slot, 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/60"));  // the slot was given up
}

TEST_F(ZentoResidentSlots, FindsTheCopyPastOtherListenersAndTakesTheLowestFreeSlot) {
    const int other = foreign_listener(0);
    ASSERT_GE(other, 0);
    start_resident();  // takes "61"
    const SlotSearch search = search_slots(dir_, ::getuid(), 300);
    EXPECT_EQ(search.resident_slot, 1);
    EXPECT_EQ(search.free_slot, -1);  // the search stops at the copy; none free before it
    ::close(search.connection);
    ::close(other);
}

TEST_F(ZentoResidentSlots, NoFreeSlotWhenAllAreTaken) {
    std::vector<int> others;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) others.push_back(foreign_listener(slot));
    const SlotSearch search = search_slots(dir_, ::getuid(), 100);
    EXPECT_EQ(search.resident_slot, -1);
    EXPECT_EQ(search.connection, -1);
    EXPECT_EQ(search.free_slot, -1);
    for (int fd : others) ::close(fd);
}

TEST_F(ZentoResidentSlots, StaleSocketIsAFreeSlotAndIsReplaced) {
    const int stale = foreign_listener(0);
    ::close(stale);  // the socket file stays, with nobody listening
    ASSERT_TRUE(std::filesystem::exists(dir_ + "/60"));
    {
        std::FILE* f = std::fopen((dir_ + "/61").c_str(), "w");  // not a socket: left alone
        std::fclose(f);
    }
    const SlotSearch search = search_slots(dir_, ::getuid(), 200);
    EXPECT_EQ(search.free_slot, 0);
    const pid_t resident = start_resident();
    std::uint16_t result = 0;
    ControlRecord quit{REQUEST_REMOVE, 0, 0, 1, 0, 4, 57, 0};
    ASSERT_TRUE(request(quit, result));
    EXPECT_EQ(result, REMOVAL_DONE);
    EXPECT_EQ(wait_child(resident), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/61"));
}

TEST_F(ZentoResidentSlots, MalformedRecordChangesNothing) {
    start_resident(Settings{0, 1, HotKey{4, 57}});
    const SlotSearch search = search_slots(dir_, ::getuid(), ANSWER_MS);
    ASSERT_GE(search.connection, 0);
    ControlBytes bad = encode_control_record(ControlRecord{REQUEST_CHANGE, 1, 1, 0, 1, 4, 57, 0});
    bad[0] = 9;  // no such request
    ASSERT_EQ(::send(search.connection, bad.data(), bad.size(), MSG_NOSIGNAL), 16);
    char reply;
    EXPECT_EQ(::recv(search.connection, &reply, 1, 0), 0);  // closed without an answer
    ::close(search.connection);

    std::uint16_t result = 0;
    ControlRecord query{REQUEST_QUERY, 0, 0, 1, 0, 4, 57, 0};
    ASSERT_TRUE(request(query, result));
    EXPECT_EQ(settings_in(query), (Settings{0, 1, HotKey{4, 57}}));
}

TEST_F(ZentoResidentSlots, PeersOfAnotherUserAreRefusedBothWays) {
    EXPECT_TRUE(peer_allowed(1000, 1000));
    EXPECT_FALSE(peer_allowed(0, 1000));
    EXPECT_FALSE(peer_allowed(1000, 0));
    if (::getuid() != 0) GTEST_SKIP() << "needs root to run a second user";
    const uid_t nobody = 65534;
    ASSERT_EQ(::chmod(base_.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);

    // A copy of another user listening in this terminal's slots is not taken for ours.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t foreign = ::fork();
    if (foreign == 0) {
        if (::setuid(nobody) != 0) ::_exit(3);
        const int listener = listen_on_slot(dir_, 0);
        ::write(ready[1], "r", 1);
        Settings settings;
        for (;;) {
            const int c = ::accept4(listener, nullptr, nullptr, 0);
            if (c < 0) continue;
            answer_connection(c, settings, nobody, true, [] {}, ANSWER_MS);
            ::close(c);
        }
    }
    children_.push_back(foreign);
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const SlotSearch search = search_slots(dir_, ::getuid(), 300);
    EXPECT_EQ(search.resident_slot, -1);
    EXPECT_EQ(search.free_slot, 1);

    // Our resident copy does not answer a peer of another user.
    start_resident();  // on "61"
    ASSERT_EQ(::chmod((dir_ + "/61").c_str(), 0777), 0);  // let the stranger's connect through
    const pid_t stranger = ::fork();
    if (stranger == 0) {
        if (::setuid(nobody) != 0) ::_exit(3);
        const SlotSearch s = search_slots(dir_, nobody, 500);
        // It finds its own user's copy on "60", never ours on "61"; and ours answers nothing.
        if (s.resident_slot == 1) ::_exit(1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s/61", dir_.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ::_exit(4);
        char answer[5];
        ::_exit(::recv(fd, answer, sizeof answer, 0) == 0 ? 0 : 2);
    }
    int status = -1;
    ::waitpid(stranger, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ZentoResidentSlots, DirectoryMustBePrivateAndOwned) {
    std::string error;
    const std::string fresh = base_ + "/fresh";
    ASSERT_TRUE(ensure_private_directory(fresh, ::getuid(), error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_FALSE(ensure_private_directory(fresh, ::getuid() + 1, error));  // another owner

    const std::string open_dir = base_ + "/open";
    ASSERT_EQ(::mkdir(open_dir.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open_dir.c_str(), 0755), 0);
    EXPECT_FALSE(ensure_private_directory(open_dir, ::getuid(), error));

    const std::string link = base_ + "/link";
    ASSERT_EQ(::symlink(fresh.c_str(), link.c_str()), 0);
    EXPECT_FALSE(ensure_private_directory(link, ::getuid(), error));
}

// Sets an environment variable for the scope (unset for nullptr), then puts it back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* was = std::getenv(name)) saved_ = was;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { saved_ ? ::setenv(name_, saved_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

std::string host_name() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

TEST(ZentoResidentSlotNames, NamesAndPlaces) {
    EXPECT_EQ(slot_name(0), "60");
    EXPECT_EQ(slot_name(7), "67");
    EXPECT_EQ(terminal_directory("/d", makedev(136, 5)), "/d/tty-136-5");
    EXPECT_EQ(terminal_directory("", makedev(136, 5)), "");
    const ScopedVariable home("HOME", "/home/u");
    const std::string in_home = "/home/u/.zento/" + host_name();
    // A directory whose slots' addresses would not fit in a socket address is passed over;
    // the longest that fits still holds a slot for the widest terminal device number.
    const std::string fits =
        "/" + std::string(sizeof(sockaddr_un{}.sun_path) - sizeof "/zento/tty-4095-1048575/67" - 1, 'd');
    const std::string too_long = fits + "d";
    struct Case {
        const char* runtime;
        std::string root, path;
    };
    const Case cases[] = {
        {"/run/user/7", "/run/user/7", "/run/user/7/zento"},
        {"relative", "/home/u", in_home},
        {fits.c_str(), fits, fits + "/zento"},
        {too_long.c_str(), "/home/u", in_home},
        {nullptr, "/home/u", in_home},
    };
    for (const Case& c : cases) {
        const ScopedVariable runtime("XDG_RUNTIME_DIR", c.runtime);
        const ControlDirectory found = control_directory(7);
        EXPECT_EQ(found.root, c.root) << (c.runtime ? c.runtime : "unset");
        EXPECT_EQ(found.path, c.path) << (c.runtime ? c.runtime : "unset");
        const std::string widest =
            terminal_directory(found.path, makedev(4095, 1048575)) + "/" + slot_name(7);
        EXPECT_LT(widest.size(), sizeof(sockaddr_un{}.sun_path));
    }
    // Never a shared directory; a home too long for the slots' addresses gives none at all.
    const ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    const ScopedVariable long_home("HOME", fits.c_str());
    EXPECT_EQ(control_directory(7).path, "");
}

// The directories below the user's own are made private, level by level; a foreign or open one
// in the way is refused, and a check alone creates nothing.
TEST_F(ZentoResidentSlots, DirectoriesBelowTheRootAreMadePrivate) {
    std::string error;
    const std::string path = base_ + "/home/.zento/host/tty-136-1";
    ASSERT_EQ(::mkdir((base_ + "/home").c_str(), 0755), 0);  // the root itself may be open
    EXPECT_FALSE(private_directories_exist(base_ + "/home", path, ::getuid()));
    EXPECT_FALSE(std::filesystem::exists(base_ + "/home/.zento"));
    ASSERT_TRUE(ensure_private_directories(base_ + "/home", path, ::getuid(), error)) << error;
    EXPECT_TRUE(private_directories_exist(base_ + "/home", path, ::getuid()));
    for (const char* level : {"/home/.zento", "/home/.zento/host", "/home/.zento/host/tty-136-1"}) {
        struct stat st {};
        ASSERT_EQ(::lstat((base_ + level).c_str(), &st), 0) << level;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << level;
    }
    ASSERT_EQ(::chmod((base_ + "/home/.zento").c_str(), 0777), 0);
    EXPECT_FALSE(private_directories_exist(base_ + "/home", path, ::getuid()));
    EXPECT_FALSE(ensure_private_directories(base_ + "/home", path, ::getuid(), error));
    EXPECT_FALSE(ensure_private_directories(base_ + "/home", "", ::getuid(), error));
    EXPECT_FALSE(ensure_private_directories(base_ + "/home", "/elsewhere/x", ::getuid(), error));
}

// The last slot to go takes its terminal's directory and lock file with it; another copy's
// slot keeps them.
TEST_F(ZentoResidentSlots, TheLastSlotToGoRemovesTheTerminalDirectory) {
    const int first = listen_on_slot(dir_, 0);
    const int second = listen_on_slot(dir_, 1);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ::close(lock_terminal_directory(dir_));  // the lock file exists, as after a copy started
    give_up_slot(dir_, 0, first);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/lock"));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/61"));
    give_up_slot(dir_, 1, second);
    EXPECT_FALSE(std::filesystem::exists(dir_));
    // A copy that waited for the lock while the directory went is told to make it again.
    std::string error;
    ASSERT_TRUE(ensure_private_directory(dir_, ::getuid(), error)) << error;
    const int held = lock_terminal_directory(dir_);
    ASSERT_GE(held, 0);
    const pid_t waiter = ::fork();
    if (waiter == 0) {
        // The inherited descriptor would keep the lock held for the waiter itself: it is replaced,
        // not closed, so that the waiter's own descriptor cannot take its number.
        ::dup2(::open("/dev/null", O_RDONLY), held);
        ::_exit(lock_terminal_directory(dir_) < 0 ? 0 : 1);
    }
    // Once the waiter has the lock file open on a descriptor of its own (not the inherited
    // one), it waits for the lock (or soon will).
    const auto has_lock_open = [&] {
        std::error_code ignored;
        for (const auto& fd : std::filesystem::directory_iterator(
                 "/proc/" + std::to_string(waiter) + "/fd", ignored))
            if (fd.path().filename() != std::to_string(held) &&
                std::filesystem::read_symlink(fd.path(), ignored) == dir_ + "/lock")
                return true;
        return false;
    };
    for (int tries = 0; tries < 500 && !has_lock_open(); ++tries) ::usleep(10000);
    EXPECT_TRUE(has_lock_open());
    ASSERT_EQ(::unlink((dir_ + "/lock").c_str()), 0);
    ::rmdir(dir_.c_str());
    ::close(held);
    int status = -1;
    ::waitpid(waiter, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace zento
