// libFuzzer target: pattern lists and inputs through the stream search, checked against the
// search done one alignment at a time (lines, their order, resume points).
#include "test_support.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fyndex;
    if (size < 2) return 0;
    const bool whole_line = (data[0] & 1) != 0;
    const bool ahead = (data[0] & 2) != 0;                // reading ahead or load by load
    const std::ptrdiff_t stage_buffers = 2 + (data[0] >> 2) % 4;  // a stage reused often
    const std::size_t chunk = 1 + data[1] * 37u;
    std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t split = rest.find('\0');
    if (split == std::string::npos) return 0;
    const std::string list = rest.substr(0, split);
    testing::Generated g;
    g.input = rest.substr(split + 1);
    {
        PatternSet set;
        add_patterns(set, list);
        for (int i = 0; i < set.count; ++i)
            g.patterns.emplace_back(reinterpret_cast<const char*>(set.entries[static_cast<std::size_t>(i)]->text));
    }
    RunSettings settings;
    settings.opt_offset = true;
    settings.opt_whole_line = whole_line;
    auto result = testing::run_stream(list, g.input, settings, chunk, ahead, stage_buffers);
    // Lines too long for the buffer come out in pieces, which the model does not describe.
    std::size_t longest = 0, line = 0;
    for (const auto& p : g.patterns) longest = std::max(longest, p.size());
    for (char c : g.input) {
        line = c == '\n' ? 0 : line + 1;
        if (line + longest + 1 >= 8192) return 0;
    }
    // The exact order and resume points of the search done one alignment at a time; the
    // model's lines are those of a plain line-by-line search, each as often.
    const testing::ModelStream model = testing::model_stream(g.patterns, g.input, whole_line);
    if (testing::split_records(result.out) != model.records || result.resumes != model.resumes ||
        result.status != (model.records.empty() ? 1 : 0))
        std::abort();
    std::vector<std::string> want = testing::model_records(g, whole_line);
    std::vector<std::string> got = model.records;
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    if (got != want) std::abort();
    return 0;
}
