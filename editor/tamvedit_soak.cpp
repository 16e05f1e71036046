// Soak driver: tamvedit's whole key loop on a headless console fed with random keys, on a real
// schedule file. Checks that every save reads back to the jobs in the editor, and, while the
// directory (and the file) is made full or read-only, that a failed save keeps the old file and
// the edits.
// Usage: tamvedit_soak <keys> <seed> <directory> [full|read-only|none]
#include "editor.hpp"
#include "schedule_file.hpp"
#include "screen/console.hpp"
#include "screen/key_codes.hpp"
#include "screen/toolkit.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tamvedit;

namespace {

// Thrown by next_key once the key budget is spent, so that main can leave run_editor from any
// depth mid-run.
struct OutOfKeys {};

// Reads the whole file as raw bytes, so CR LF line ends and trailing bytes count when saved
// contents are compared.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Checks each row on its own, so text that wraps across two rows is never found.
bool screen_shows(const ScreenImage& screen, const std::string& text) {
    for (int row = 0; row < SCREEN_ROWS; ++row)
        if (screen.text(row).find(text) != std::string::npos) return true;
    return false;
}

// Sounds are dropped, so the soak runs silently and without delays.
class NoSpeaker : public Speaker {
public:
    void sound(int, int) override {}
};

// Random keys weighted towards what the list, the forms and the prompts react to.
class RandomKeys : public KeySource {
public:
    RandomKeys(long limit, unsigned seed) : limit_(limit), random_(seed) {}
    // Called with every screen before a key is handed out, including the last one before
    // OutOfKeys, so main can watch prompts and alerts as they appear.
    std::function<void(const ScreenImage&)> observer;
    long used = 0;

    int next_key(const ScreenImage& screen, int, int) override {
        if (observer) observer(screen);
        // Queued keys count against the limit too, so `used` never passes `limit_`.
        if (used == limit_) throw OutOfKeys{};
        ++used;
        if (!pending_.empty()) {
            const int key = pending_.front();
            pending_.erase(pending_.begin());
            return key;
        }
        // At a question, answer Yes often enough that runs end, jobs get added and saves happen.
        int yes_percent = 0;
        // With yes_percent 70, r in 0-69 gives 'y', 70-84 gives 'n', and 85-99 falls through to a
        // random key.
        if (screen_shows(screen, "Ok to exit?") || screen_shows(screen, "Save changes?")) yes_percent = 70;
        else if (screen_shows(screen, "Ok to delete item?") || screen_shows(screen, "Discontinue editing"))
            yes_percent = 10;
        if (yes_percent > 0) {
            const int r = static_cast<int>(random_() % 100);
            if (r < yes_percent) return 'y';
            if (r < yes_percent + 15) return 'n';
        }
        return pick();
    }

private:
    // Shares of r out of 100: a program name 5, Esc 1, Enter 9, list keys 20, y/n 10, typed
    // characters 30, form keys 20, and any code 1-511 for the rest.
    int pick() {
        static const int list_keys[] = {KEY_UP,       KEY_DOWN,   KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_CTRL_E,
                                        KEY_CTRL_X,   KEY_CTRL_R, KEY_CTRL_C,  KEY_HOME,      KEY_END,
                                        KEY_ENTER,    KEY_ENTER,  'a',         KEY_INSERT,    'a',         'd',
                                        KEY_DELETE,   KEY_ESC};
        static const int form_keys[] = {KEY_LEFT,   KEY_RIGHT, KEY_BACKSPACE, KEY_TAB,          KEY_CTRL_J,
                                        KEY_DELETE, KEY_F1,    KEY_CTRL_Y,    KEY_CTRL_BACKSPACE, KEY_CTRL_T};
        static const std::string typed = "0123456789*- i:\\.ABCXYZabcxyz/_";
        const int r = static_cast<int>(random_() % 100);
        if (r < 5) {
            // Now and then a whole program name, so that forms can be completed.
            static const char* names[] = {"A:\\JOB.BAT", "C:\\POLL.EXE", "X.COM", "D:\\TOOLS\\RUN.CMD"};
            // The name's characters and a closing Enter are queued first-in first-out, and
            // KEY_HOME is returned ahead of them.
            for (const char* c = names[random_() % std::size(names)]; *c != '\0'; ++c)
                pending_.push_back(static_cast<unsigned char>(*c));
            pending_.push_back(KEY_ENTER);
            return KEY_HOME;
        }
        if (r < 6) return KEY_ESC;
        if (r < 15) return KEY_ENTER;  // on through the form's fields
        if (r < 35) return list_keys[random_() % std::size(list_keys)];
        if (r < 45) return (random_() & 1) ? 'y' : 'n';
        if (r < 75) return static_cast<unsigned char>(typed[random_() % typed.size()]);
        if (r < 95) return form_keys[random_() % std::size(form_keys)];
        // Codes 1 to 511 reach keys that no table names.
        return 1 + static_cast<int>(random_() % 511);
    }
    long limit_;
    std::mt19937 random_;
    std::vector<int> pending_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tamvedit_soak <keys> <seed> <directory> [full|read-only|none]\n");
        return 2;
    }
    // A non-numeric count reads as 0, and then the run loop never starts.
    const long limit = std::atol(argv[1]);
    const unsigned seed = static_cast<unsigned>(std::atol(argv[2]));
    const fs::path dir = argv[3];
    const std::string fault = argc > 4 ? argv[4] : "none";
    const fs::path file = dir / SCHEDULE_NAME;
    const fs::path filler = dir / "filler";
    {
        // Each soak starts from the same two-job file in CR LF form, overwriting what a previous
        // soak left.
        std::ofstream out(file, std::ios::binary);
        out << "30       2    *   *  SuMoTuWeThFrSa  C:\\UTIL\\BACKUP.BAT  /Q\r\n"
               "15i   8-17    *   *  MoTuWeThFr      C:\\POLL.EXE\r\n";
    }

    RandomKeys keys(limit, seed);
    NoSpeaker speaker;
    Console console(keys, speaker);
    use_console(console);

    long runs = 0, saves = 0, failed_saves = 0, kept = 0, max_jobs = 0;
    std::vector<std::string> faults;
    // Keeps only the first ten faults, each tagged with the number of keys used so far.
    auto fail = [&](const std::string& what) {
        if (faults.size() < 10) faults.push_back("after " + std::to_string(keys.used) + " keys: " + what);
    };
    std::string on_disk = read_bytes(file);  // the file as last saved
    bool faulty = false;                     // the directory is full or read-only now
    bool question_seen = false;
    long questions = 0;
    // Does nothing when the state would not change or the mode is "none". Read-only mode sets the
    // file to 0444 and the directory to 0555, and restores 0644 and 0755 when turned off. Full
    // mode writes filler until the file system refuses it, and deletes the filler when turned off.
    auto set_fault = [&](bool on) {
        if (on == faulty || fault == "none") return;
        faulty = on;
        if (fault == "read-only") {
            // The file too: a writable file in a closed directory is written over in place.
            ::chmod(file.c_str(), on ? 0444 : 0644);
            ::chmod(dir.c_str(), on ? 0555 : 0755);
        } else if (on) {
            // Fill the file system: write until it refuses.
            std::FILE* f = std::fopen(filler.c_str(), "wb");
            static const std::string block(4096, 'x');
            // Stops at the first short write or failed flush, or at once when the filler could not
            // be opened.
            while (f != nullptr && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
            }
            if (f) std::fclose(f);
        } else {
            fs::remove(filler);
        }
    };

    // Each pass is one editor run on a fresh Editor, so a run's jobs start from whatever the file
    // held at that point.
    while (keys.used < limit) {
        Editor editor;
        editor.dir = dir.string();
        std::string at_question;  // the jobs when "Save changes?" was asked
        bool saved = false, alert_seen = false;
        // Set anew for each run because it captures this run's editor and flags by reference.
        keys.observer = [&](const ScreenImage& screen) {
            max_jobs = std::max<long>(max_jobs, editor.jobs.count);
            const bool question = screen_shows(screen, "Save changes?");
            // Acts only on the first screen of each question; question_seen outlives the runs.
            // Counting from zero, questions 2, 5, 8 and so on meet the fault.
            if (question && !question_seen) {
                // Every third save meets a full or read-only directory.
                set_fault(questions++ % 3 == 2);
                at_question = schedule_text(editor.jobs);
            }
            question_seen = question;
            if (screen_shows(screen, "Changes Saved.")) saved = true;
            // Counted once per alert, not once per screen that shows it. The checks are that the
            // fault was on, the file is byte-identical to the last save, the jobs match the
            // snapshot taken at the question, and no stray file was left in the directory.
            const bool alert = screen_shows(screen, "Unable to create TAMVIK.SCH");
            if (alert && !alert_seen) {
                ++failed_saves;
                if (!faulty) fail("a save failed with the directory writable");
                if (read_bytes(file) != on_disk) fail("a failed save changed the file");
                if (schedule_text(editor.jobs) != at_question) fail("a failed save changed the jobs");
                for (const auto& entry : fs::directory_iterator(dir))
                    if (entry.path() != file && entry.path() != filler)
                        fail("a failed save left " + entry.path().filename().string());
                ++kept;
            }
            alert_seen = alert;
        };
        ++runs;
        try {
            run_editor(editor);
        } catch (const OutOfKeys&) {
            break;
        }
        // Read before set_fault(false) clears the flag.
        const bool was_faulty = faulty;
        set_fault(false);
        if (saved) {
            ++saves;
            if (was_faulty) fail("a save succeeded in a full or read-only directory");
            // The new file becomes the baseline that later failed saves and unsaved runs are
            // compared against.
            on_disk = read_bytes(file);
            std::string text;
            JobList again;
            if (!read_schedule_file(file.string(), text)) fail("the saved file cannot be read");
            load_schedule_text(text, again);
            const std::string back = schedule_text(again), shown = schedule_text(editor.jobs);
            if (back != shown) {
                // Finds the first differing character, then the start of its line in `shown`; the
                // same offset is used in `back`. Example: a difference at 70 with a newline at 60
                // reports the lines starting at 61.
                std::size_t at = 0;
                while (at < back.size() && at < shown.size() && back[at] == shown[at]) ++at;
                const std::size_t line = shown.rfind('\n', at) == std::string::npos ? 0 : shown.rfind('\n', at) + 1;
                fail("the saved file does not read back to the jobs in the editor: '" +
                     shown.substr(line, shown.find('\n', line) - line) + "' reads back as '" +
                     back.substr(line, back.find('\n', line) - line) + "'");
            }
            if (again.count != editor.jobs.count) fail("the saved file has another number of jobs");
        } else if (read_bytes(file) != on_disk) {
            fail("the file changed without a save");
        }
    }
    // Puts back write permissions and frees space, so the directory can be cleaned up afterwards.
    set_fault(false);
    std::printf("tamvedit soak: %ld keys, %ld editor runs, %ld saves read back alike, %ld failed saves kept "
                "the old file and the edits (%s), at most %ld jobs, %zu faults\n",
                keys.used, runs, saves, failed_saves, fault.c_str(), max_jobs, faults.size());
    for (const auto& f : faults) std::printf("FAULT: %s\n", f.c_str());
    if (fault != "none" && kept == 0) std::printf("FAULT: no save met the %s directory\n", fault.c_str());
    // Exits with 0 only when there are no faults and, in a fault mode, at least one failed save
    // was checked.
    return faults.empty() && (fault == "none" || kept > 0) ? 0 : 1;
}
