// The driver: scans the options, fills the pattern set, searches each input, prints the count
// and chooses the exit status.
#include "driver.hpp"

#include "dos_text.hpp"
#include "fatal.hpp"
#include "full_io.hpp"
#include "input_file.hpp"
#include "option_scanner.hpp"
#include "pattern_set.hpp"
#include "run_state.hpp"
#include "stream_search.hpp"

#include <memory>
#include <new>

namespace fyndex {

namespace {

// Converts the message to CRLF line endings before writing it to descriptor 2. The write's result
// is discarded.
void print_message(const std::string& text) {
    std::string wire = dos::to_dos_text(text);
    (void)dos::write_all(2, wire.data(), wire.size());
}

// Thrown to leave `run` with a chosen status. `fyndex_main` catches it and still flushes standard
// output and checks that flush.
struct EndRun {
    int status;
};

// Options and patterns; returns the index of the first operand left for files.
int read_options(const std::vector<std::string>& args, PatternSet& set, RunSettings& settings) {
    OptionScanner scanner;
    bool seen_e = false;
    bool seen_f = false;
    // Only 'e' and 'f' take an argument. Any letter not handled here reaches the default and
    // prints the usage, with status 2. The end-to-end tests show that both an unknown option and a
    // lone "-e" do this.
    for (int letter; (letter = scan_option(scanner, args, "ce:lnsxh1f:")) != OPTIONS_OVER;) {
        switch (letter) {
        case 'c': settings.opt_count = true; break;
        case 'l': settings.opt_list = true; break;
        case 'n': settings.opt_offset = true; break;
        case 's': settings.opt_silent = true; break;
        case 'x': settings.opt_whole_line = true; break;
        case 'h': settings.opt_no_name = true; break;
        case '1': settings.opt_first = true; break;
        case 'e':
            seen_e = true;
            add_patterns(set, *scanner.option_arg);
            break;
        case 'f':
            seen_f = true;
            load_pattern_file(set, *scanner.option_arg);
            break;
        default:
            print_message(USAGE);
            throw EndRun{2};
        }
    }
    int operand = scanner.next_arg;
    // Without -e or -f, the first operand is the pattern and the rest are files. With either one,
    // every operand is a file: for "-e abc one.txt" the result points at "one.txt".
    if (!seen_e && !seen_f) {
        if (operand >= static_cast<int>(args.size())) {
            print_message("fyndex: no pattern specified\n");
            throw EndRun{2};
        }
        add_patterns(set, args[static_cast<std::size_t>(operand)]);
        ++operand;
    }
    return operand;
}

int run(const std::vector<std::string>& args, dos::TextWriter& out) {
    PatternSet set;
    RunState state;
    state.out = &out;
    // When standard output is not a regular file, such as a pipe, each load's matches are flushed
    // at once, so a reader sees them before the input ends.
    state.flush_each_load = !is_regular_file(1);
    const int first_file = read_options(args, set, state.settings);
    std::unique_ptr<SearchBuffer> buffer;
    try {
        // A failed allocation of the search buffer becomes a Fatal with the usual out-of-memory
        // text.
        buffer = std::make_unique<SearchBuffer>(longest_pattern(set));
    } catch (const std::bad_alloc&) {
        throw Fatal{"fyndex: Out of memory\n"};
    }
    const int files = static_cast<int>(args.size()) - first_file;
    // Starts at 1 (no match) and is ANDed with each search's result. Once any input returns 0, the
    // status stays 0.
    int status = 1;
    int open_failures = 0;
    if (files == 0) {
        TextInput standard_input;
        status &= search_stream(set, standard_input, *buffer, state);
    }
    for (int i = first_file; i < static_cast<int>(args.size()); ++i) {
        const std::string& name = args[static_cast<std::size_t>(i)];
        // Names are printed only for several files or under -l. With -l and one file, the name is
        // the whole output.
        if (files > 1 || state.settings.opt_list) state.prefix_name = name;
        std::unique_ptr<TextInput> input;
        if (!TextInput::open(name, input)) {
            // Flushing first keeps the error message after the lines already printed for earlier
            // files. The run goes on with the next file.
            out.flush();
            print_message("fyndex: can't open " + name + "\n");
            ++open_failures;
            continue;
        }
        status &= search_stream(set, *input, *buffer, state);
        // Under -s the first match ends the run with 0 at once. Later files are skipped, and so
        // are the count and the open-failure status.
        if (state.settings.opt_silent && status == 0) return 0;
    }
    if (state.settings.opt_count) out.write(std::to_string(state.match_count) + "\n");
    // Any file that could not be opened makes the status 2, even when other files matched.
    return open_failures != 0 ? 2 : status;
}

}  // namespace

int fyndex_main(const std::vector<std::string>& args) {
    dos::TextWriter out(1);
    int status;
    try {
        status = run(args, out);
    } catch (const EndRun& end) {
        status = end.status;
    } catch (const Fatal& fatal) {
        out.flush();
        print_message(fatal.message);
        return 2;
    } catch (const std::bad_alloc&) {
        out.flush();
        print_message("fyndex: Out of memory\n");
        return 2;
    }
    // A failed final flush, as on a full device, is status 2 whatever matched.
    if (!out.flush()) {
        print_message("fyndex: error writing to standard output\n");
        return 2;
    }
    return status;
}

}  // namespace fyndex
