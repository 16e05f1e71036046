// libFuzzer target: any bytes as a schedule file read into jobs, written and read back.
#include "job_numbers.hpp"
#include "schedule_file.hpp"
#include "schedule_line.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    tamvedit::JobList list;
    tamvedit::load_schedule_text(text, list);
    std::string written = tamvedit::schedule_text(list);
    tamvedit::JobList again;
    if (tamvedit::load_schedule_text(written, again) != list.count) std::abort();
    if (tamvedit::schedule_text(again) != written) std::abort();  // the same records again
    for (const tamvedit::JobRecord* a = list.head; a != nullptr; a = a->next) {
        std::string line = tamvedit::format_job_line(*a);
        if (line.size() > 167 || line.size() < 39) std::abort();
    }
    return 0;
}
