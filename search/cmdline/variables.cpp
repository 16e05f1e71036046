// Substitution of environment variables in a word.
#include "variables.hpp"

namespace fyndex::cmdline {

// Only ASCII letters and digits count, and '_' is not among them, so in "$A_B" the name is "A" and
// "_B" is copied as plain text.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string substitute_variables(const Environment& environment, std::string_view word) {
    std::string result;
    std::size_t pos = 0;
    while (pos < word.size()) {
        // Text before each '$' is copied unchanged. Values go only into `result` and scanning goes
        // on in `word`, so a '$' inside an inserted value is never read as a reference.
        const std::size_t dollar = word.find('$', pos);
        if (dollar == std::string_view::npos) break;
        result.append(word, pos, dollar - pos);
        std::string_view name;
        std::size_t reference_end;  // one past the reference
        // In the braced form the name is everything up to the next '}', spaces included: "${A B}"
        // looks up "A B". With no '}' the name runs to the end of the word.
        if (dollar + 1 < word.size() && word[dollar + 1] == '{') {
            const std::size_t close = word.find('}', dollar + 2);
            if (close == std::string_view::npos) {
                name = word.substr(dollar + 2);
                reference_end = word.size();
            } else {
                name = word.substr(dollar + 2, close - dollar - 2);
                reference_end = close + 1;
            }
        } else {
            std::size_t end = dollar + 1;
            while (end < word.size() && is_name_char(word[end])) ++end;
            name = word.substr(dollar + 1, end - dollar - 1);
            reference_end = end;
            // For "$/x" the '$' is kept and scanning resumes just after it, so "/x" follows as
            // plain text.
            if (name.empty()) {  // a '$' with no name is no reference
                result += '$';
                pos = dollar + 1;
                continue;
            }
        }
        if (auto value = environment.lookup(name)) {
            result += *value;
            pos = reference_end;
        } else {
            result += '$';
            pos = dollar + 1;
        }
    }
    // Copies whatever follows the last reference, or the whole word when it holds no '$'.
    if (pos < word.size()) result.append(word, pos);
    return result;
}

}  // namespace fyndex::cmdline
