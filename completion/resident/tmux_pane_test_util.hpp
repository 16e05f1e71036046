// Test helper: ZENTO in a real terminal, a tmux pane of its own, over /bin/sh in a directory of
// sample files; keys sent and the pane read back, polling with a deadline.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zento::testing {

namespace fs = std::filesystem;

inline std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen((command + " 2>/dev/null </dev/null").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// Whether `program` is found on the path.
inline bool installed(const std::string& program) { return !run("command -v " + program).empty(); }

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class ZentoResidentE2E : public ::testing::Test {
protected:
    void SetUp() override {
        if (!installed("tmux")) GTEST_SKIP() << "tmux is not installed";
        char pattern[] = "/tmp/zento-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        for (const char* name : {"autoexec.bat", "foobar.txt", "foobaz.txt"})
            std::ofstream(dir_ / name) << "x\n";
        fs::create_directory(dir_ / "run");
        ::chmod((dir_ / "run").c_str(), 0700);
        tmux_ = "tmux -L zento-e2e-" + std::to_string(::getpid()) + " ";
    }

    // The environment of the pane's program: the sample directory, its own control slots, sh.
    std::string environment() const {
        return "env -i PATH=" + fs::path(ZENTO_PATH).parent_path().string() +
               ":/usr/bin:/bin HOME=" + dir_.string() + " TERM=screen XDG_RUNTIME_DIR=" +
               (dir_ / "run").string() + " SHELL=/bin/sh";
    }

    void start(const std::string& program) {
        run(tmux_ + "-f /dev/null new-session -d -x 80 -y 24 -c " + quoted(dir_.string()) + " " +
            quoted(environment() + " " + program));
        socket_ = display("#{socket_path}");
    }

    // ZENTO as the pane's program, with the plain prompt "$ ".
    void start_zento() {
        start("PS1='$ ' ZENTO; echo ZENTO-ENDED $?; sleep 600");
        ASSERT_TRUE(wait_for_text("Hotkey is Ctrl SpaceBar\n$")) << pane();
    }

    void TearDown() override {
        if (!tmux_.empty() && !dir_.empty()) run(tmux_ + "kill-server");
        if (!socket_.empty()) ::unlink(socket_.c_str());  // tmux leaves its socket behind
        // ZENTO, hung up with the server, may still be giving up its slot: retry the removal.
        for (int tries = 0; !dir_.empty() && tries < 100 && fs::exists(dir_); ++tries) {
            std::error_code ignored;
            fs::remove_all(dir_, ignored);
            if (fs::exists(dir_)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Ends the tmux server and uses another for the next start(): a new server under the same
    // name could lose its socket to the old one's exit.
    void new_server() {
        run(tmux_ + "kill-server");
        if (!socket_.empty()) ::unlink(socket_.c_str());
        socket_.clear();
        tmux_ = "tmux -L zento-e2e-" + std::to_string(::getpid()) + "-" +
                std::to_string(++servers_) + " ";
    }

    std::string pane() { return run(tmux_ + "capture-pane -p"); }
    // A tmux format read for the pane, such as "#{alternate_on}", without its newline.
    std::string display(const std::string& format) {
        std::string value = run(tmux_ + "display-message -p " + quoted(format));
        if (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }
    void keys(const std::string& k) { run(tmux_ + "send-keys " + k); }
    void type(const std::string& text) { run(tmux_ + "send-keys -l " + quoted(text)); }

    // The last line of the pane that is not empty.
    std::string prompt_line() {
        const std::string p = pane();
        const auto end = p.find_last_not_of('\n');
        if (end == std::string::npos) return "";
        const auto newline = p.rfind('\n', end);
        const auto begin = newline == std::string::npos ? 0 : newline + 1;
        return p.substr(begin, end - begin + 1);
    }

    bool wait_for(const std::function<bool(const std::string&)>& ok) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ok(pane())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool wait_for_line(const std::string& line) {
        return wait_for([&](const std::string&) { return prompt_line() == line; });
    }
    bool wait_for_line_ending(const std::string& end) {
        return wait_for([&](const std::string&) { return prompt_line().ends_with(end); });
    }
    bool wait_for_text(const std::string& text) {
        return wait_for([&](const std::string& p) { return p.find(text) != std::string::npos; });
    }

    fs::path dir_;
    std::string tmux_;
    std::string socket_;
    int servers_ = 0;
};

}  // namespace zento::testing
