// Replays a fuzz harness's committed corpus (seeds and found inputs) as a plain GoogleTest case,
// so every compiler and every CI run covers them; libFuzzer is needed only to find new inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> corpus_files(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(FuzzReplay, FUZZ_HARNESS) {
    const auto files = corpus_files(FUZZ_CORPUS_DIR);
    ASSERT_FALSE(files.empty()) << "no inputs in " << FUZZ_CORPUS_DIR;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A harness that finds a fault aborts; name the input first so the log shows which.
        std::fprintf(stderr, "replaying %s\n", file.c_str());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0)
            << file;
    }
}
