// Rebuilding a DOS-style command tail from the host's argument vector.
#include "host_tail.hpp"

#include "builder_error.hpp"
#include "dir_listing.hpp"
#include "dos_text.hpp"
#include "host_directories.hpp"
#include "variables.hpp"

#include <cerrno>
#include <climits>
#include <new>
#include <unistd.h>

namespace fyndex::cmdline {

namespace {

bool holds_blank(std::string_view word) {
    for (char c : word)
        if (is_blank(c)) return true;
    return false;
}

// Whether the splitter, reading the word between two quotes q, gives it back unchanged: every
// q in it must stand behind a backslash, and its last character must not be a backslash
// (which would take the closing quote for an escaped one).
bool survives_quotes(std::string_view word, char q) {
    if (!word.empty() && word.back() == '\\') return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (word[i] == q && (i == 0 || word[i - 1] != '\\')) return false;
    return true;
}

// Whether every quoted word that the splitter finds in the word (which holds no whitespace)
// ends inside it, so that nothing after it in the tail is taken in.
bool splits_within(std::string_view word) {
    for (std::size_t pos = 0; pos < word.size();) {
        const TailWord read = read_word(word, pos);
        if (!read.closed) return false;
        pos = read.next;
    }
    return true;
}

void add_piece(CommandTail& tail, TailPiece::Kind kind, std::string_view text) {
    tail.push_back(TailPiece{std::string(text), kind});
}

// Prints a builder message on standard error, in text mode like all the program's output.
void report(std::string_view message) {
    dos::TextWriter error_output(2);
    error_output.write(message);
    error_output.flush();
}

}  // namespace

std::optional<std::string> quote_for_tail(std::string_view word, const Environment& environment) {
    if (!word.empty() && !holds_blank(word)) {
        if (splits_within(word)) return std::string(word);
        return std::nullopt;
    }
    if (survives_quotes(word, '\'')) return "'" + std::string(word) + "'";
    if (survives_quotes(word, '"') && substitute_variables(environment, word) == word)
        return "\"" + std::string(word) + "\"";
    return std::nullopt;
}

CommandTail host_command_tail(std::span<const std::string> words, const Environment& environment,
                              DirectorySource& files) {
    CommandTail tail;
    for (const auto& word : words) {
        const bool response_file = word.starts_with('@');
        if (response_file && holds_blank(word)) {
            add_piece(tail, TailPiece::Kind::response_file, word);
        } else if (!response_file && files.exists(word)) {
            add_piece(tail, TailPiece::Kind::literal, word);
        } else if (auto text = quote_for_tail(word, environment)) {
            if (tail.empty() || tail.back().kind != TailPiece::Kind::words)
                add_piece(tail, TailPiece::Kind::words, "");
            std::string& joined = tail.back().text;
            if (!joined.empty()) joined += ' ';
            joined += *text;
        } else {
            add_piece(tail, TailPiece::Kind::literal, word);
        }
    }
    return tail;
}

std::string host_program_name(const char* argv0) {
    std::string name;
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof path)
        name.assign(path, static_cast<std::size_t>(length));
    else if (argv0 && *argv0)
        name = argv0;
    else
        return "unknown";
    for (char& c : name)
        if (c == '\\') c = '/';
    return lower_ascii(name);
}

int build_host_arguments(int argc, char** argv, std::vector<std::string>& arguments) {
    try {
        const EnvironmentBlock environment = host_environment();
        HostDirectories directories;
        std::vector<std::string> words;
        for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
        ArgVector built = build_arguments(host_program_name(argc > 0 ? argv[0] : nullptr),
                                          host_command_tail(words, environment, directories),
                                          environment, directories);
        arguments = std::move(built.strings);
        return 0;
    } catch (const BuilderFailure& failure) {
        report(failure.message);
    } catch (const std::bad_alloc&) {
        report(std::string(BUILDER_NAME) + ": " + error_text(ENOMEM) + "\n");
    }
    return BUILDER_FAILURE_STATUS;
}

}  // namespace fyndex::cmdline
