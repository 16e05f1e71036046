// fyndex's run settings and run-wide state, set by the driver and read by the stream search.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dos {
class TextWriter;
}

namespace fyndex {

struct RunSettings {
    bool opt_count = false;       // -c
    bool opt_list = false;        // -l
    bool opt_offset = false;      // -n
    bool opt_silent = false;      // -s
    bool opt_whole_line = false;  // -x
    bool opt_no_name = false;     // -h
    bool opt_first = false;       // -1
};

struct RunState {
    RunSettings settings;
    std::int64_t match_count = 0;             // 64-bit: never wraps to negative
    std::optional<std::string> prefix_name;   // never set for standard input
    dos::TextWriter* out = nullptr;           // standard output in text mode
    // Output found in a load is written before a next load that may have to wait is read (a
    // terminal or pipe sees the lines of a stream such as `tail -f` as each load is searched);
    // otherwise the writer's buffer decides.
    bool flush_each_load = false;
};

}  // namespace fyndex
