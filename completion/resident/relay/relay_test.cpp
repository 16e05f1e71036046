// The relay over pipes and a socket pair: random bytes pass unchanged both ways.
#include "relay.hpp"

#include "full_io.hpp"

#include <gtest/gtest.h>

#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace zento {
namespace {

std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    // Each seed always gives the same bytes. The two directions use different seeds, so mixed-up
    // streams would not compare equal.
    for (char& c : s) c = static_cast<char>(random() & 0xFF);
    return s;
}

struct Ends {
    int typed[2];   // test writes [1], relay reads [0]
    int shown[2];   // relay writes [1], test reads [0]
    int shell[2];   // relay uses [0], the test plays the shell on [1]
    Ends() {
        EXPECT_EQ(::pipe(typed), 0);
        EXPECT_EQ(::pipe(shown), 0);
        // The shell end must be both read and written through one descriptor by the relay, as a
        // pseudo-terminal master is; a socket pair allows that.
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, shell), 0);
    }
    void close_all() {
        // Descriptors set to -1 after being closed elsewhere are skipped.
        for (int fd : {typed[0], typed[1], shown[0], shown[1], shell[0], shell[1]})
            if (fd >= 0) ::close(fd);
    }
};

TEST(ZentoResidentRelay, PassesRandomBytesUnchangedBothWays) {
    Ends e;
    const std::string typed = random_bytes(1 << 20, 1);
    const std::string output = random_bytes(1 << 20, 2);
    std::string shell_got, terminal_got;

    // The shell reads everything typed while it writes its output, then hangs up.
    std::thread shell([&] {
        // Each direction carries 1 MiB, more than a socket buffer holds. Writing in its own thread
        // lets the shell keep reading typed bytes while output waits to be taken.
        std::thread writer([&] { dos::write_all(e.shell[1], output.data(), output.size()); });
        char buffer[8192];
        while (shell_got.size() < typed.size()) {
            const ssize_t n = dos::read_some(e.shell[1], buffer, sizeof buffer);
            if (n <= 0) break;
            shell_got.append(buffer, static_cast<std::size_t>(n));
        }
        writer.join();
        ::close(e.shell[1]);
        e.shell[1] = -1;
    });
    // read_to_end returns only after the relay's write end is closed once run() is over.
    std::thread terminal([&] { dos::read_to_end(e.shown[0], terminal_got); });
    std::thread user([&] { dos::write_all(e.typed[1], typed.data(), typed.size()); });

    RelayHooks plain;
    Relay relay(RelayEnds{e.typed[0], e.shown[1], e.shell[0]}, plain);
    EXPECT_EQ(relay.run(), RelayEnd::SHELL_CLOSED);
    ::close(e.shown[1]);
    e.shown[1] = -1;
    user.join();
    shell.join();
    terminal.join();
    EXPECT_TRUE(shell_got == typed) << "typed bytes differ";
    EXPECT_TRUE(terminal_got == output) << "shown bytes differ, got " << terminal_got.size();
    e.close_all();
}

// A hook that changes typed bytes and sees every shown byte.
class Recorder final : public RelayHooks {
public:
    void typed(std::string_view bytes, Relay& relay) override {
        // Each byte is queued on its own and NUL becomes five bytes, so "a\0b" should reach the
        // shell as the 7 bytes "a<NUL>b".
        for (char c : bytes) relay.to_shell(c == '\0' ? std::string_view("<NUL>") : std::string_view(&c, 1));
    }
    void shown(std::string_view bytes) override { seen.append(bytes); }
    std::string seen;
};

TEST(ZentoResidentRelay, DrainsTheShellsLastOutputAndShowsItToTheHooks) {
    Ends e;
    const std::string last = random_bytes(200000, 3);
    Recorder hooks;
    std::string terminal_got, shell_got;
    std::thread terminal([&] { dos::read_to_end(e.shown[0], terminal_got); });
    std::thread shell([&] {
        char buffer[64];
        // The shell waits for all 7 bytes, which shows every queued piece arrived in order.
        while (shell_got.size() < 7) {
            const ssize_t n = dos::read_some(e.shell[1], buffer, sizeof buffer);
            if (n <= 0) break;
            shell_got.append(buffer, static_cast<std::size_t>(n));
        }
        // 200000 bytes are more than one 64 KiB read. The relay must pass on everything written
        // before the hang-up before it reports SHELL_CLOSED.
        dos::write_all(e.shell[1], last.data(), last.size());
        ::close(e.shell[1]);
        e.shell[1] = -1;
    });
    // Written before the relay exists; the pipe holds the 3 bytes until run() reads them.
    dos::write_all(e.typed[1], "a\0b", 3);
    Relay relay(RelayEnds{e.typed[0], e.shown[1], e.shell[0]}, hooks);
    EXPECT_EQ(relay.run(), RelayEnd::SHELL_CLOSED);
    ::close(e.shown[1]);
    e.shown[1] = -1;
    shell.join();
    terminal.join();
    EXPECT_EQ(shell_got, "a<NUL>b");
    EXPECT_TRUE(terminal_got == last);
    EXPECT_TRUE(hooks.seen == last);
    e.close_all();
}

TEST(ZentoResidentRelay, EndsWhenTheTerminalInputEnds) {
    Ends e;
    RelayHooks plain;
    ::close(e.typed[1]);
    e.typed[1] = -1;
    Relay relay(RelayEnds{e.typed[0], e.shown[1], e.shell[0]}, plain);
    EXPECT_EQ(relay.run(), RelayEnd::TERMINAL_CLOSED);
    e.close_all();
}

}  // namespace
}  // namespace zento
