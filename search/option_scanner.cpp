// The option scanner: grouped letters, attached or separate option arguments, '--'.
#include "option_scanner.hpp"

#include "dos_text.hpp"
#include "full_io.hpp"

#include <cstring>

namespace fyndex {

namespace {

void report(const OptionScanner& scanner, const std::vector<std::string>& args, const char* what) {
    if (!scanner.report_errors) return;
    // args[0] names the program; with no arguments the prefix is empty.
    std::string text = (args.empty() ? std::string() : args[0]) + ": " + what + " -- " + scanner.option_letter + "\n";
    std::string wire = dos::to_dos_text(text);
    (void)dos::write_all(2, wire.data(), wire.size());
}

}  // namespace

// State lives in `scanner`, and letter_pos 1 means a new argument is checked first. For "-cefoo"
// with spec "ce:", one call returns 'c', and the next returns 'e' with option_arg "foo" and moves
// on to the next argument.
int scan_option(OptionScanner& scanner, const std::vector<std::string>& args, const char* spec) {
    const int count = static_cast<int>(args.size());
    if (scanner.letter_pos == 1) {
        if (scanner.next_arg >= count) return OPTIONS_OVER;
        const std::string& arg = args[static_cast<std::size_t>(scanner.next_arg)];
        // A lone "-" or a non-option ends the options and stays as the first operand, while "--"
        // is consumed.
        if (arg.empty() || arg[0] != '-' || arg == "-") return OPTIONS_OVER;
        if (arg == "--") {
            ++scanner.next_arg;
            return OPTIONS_OVER;
        }
    }
    const std::string& arg = args[static_cast<std::size_t>(scanner.next_arg)];
    const std::size_t pos = static_cast<std::size_t>(scanner.letter_pos);
    const char letter = arg[pos];
    scanner.option_letter = letter;
    // A '\0' letter is kept out of strchr, which would otherwise match the spec's terminator.
    const char* in_spec = letter == '\0' ? nullptr : std::strchr(spec, letter);
    // ':' only marks letters that take arguments, so it is never an option itself.
    if (letter == ':' || in_spec == nullptr) {
        report(scanner, args, "illegal option");
        ++scanner.letter_pos;
        if (static_cast<std::size_t>(scanner.letter_pos) >= arg.size()) {
            ++scanner.next_arg;
            scanner.letter_pos = 1;
        }
        return '?';
    }
    if (in_spec[1] == ':') {
        if (pos + 1 < arg.size()) {
            scanner.option_arg = arg.substr(pos + 1);
            ++scanner.next_arg;
        } else {
            ++scanner.next_arg;
            // A trailing letter with nothing after it: next_arg already points past the end.
            if (scanner.next_arg >= count) {
                report(scanner, args, "option requires an argument");
                scanner.letter_pos = 1;
                return '?';
            }
            scanner.option_arg = args[static_cast<std::size_t>(scanner.next_arg)];
            ++scanner.next_arg;
        }
        scanner.letter_pos = 1;
        return static_cast<unsigned char>(letter);
    }
    ++scanner.letter_pos;
    if (static_cast<std::size_t>(scanner.letter_pos) >= arg.size()) {
        scanner.letter_pos = 1;
        ++scanner.next_arg;
    }
    // Cleared so a plain letter never carries the previous option's argument.
    scanner.option_arg.reset();
    return static_cast<unsigned char>(letter);
}

}  // namespace fyndex
