// The 416-byte program information record: layout, limits, and what decoding refuses.
#include "pif_record.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace sorvad {
namespace {

TEST(SorvadPifRecord, LayoutOfAKnownRecord) {
    std::string error;
    auto bytes = encode_program_record({"/bin/touch", {"-c", "", "x"}, "/tmp"}, error);
    ASSERT_TRUE(bytes) << error;
    // The header holds the signature, version 1 and the count 3, both numbers low byte first.
    EXPECT_EQ(std::memcmp(bytes->data(), "SVPF\x01\x00\x03\x00", 8), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes->data() + 8), "/bin/touch");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes->data() + 136), "/tmp");
    // The empty parameter is a lone NUL between the others: "-c\0" then "\0" then "x\0", 7 bytes
    // in all.
    EXPECT_EQ(std::memcmp(bytes->data() + 248, "-c\0\0x\0\0", 7), 0);
    for (std::size_t i = 408; i < 416; ++i) EXPECT_EQ((*bytes)[i], 0);
}

TEST(SorvadPifRecord, RoundTripTable) {
    // The third record fills every field to its limit (127 + 1, 159 + 1 = 160, 111 + 1). The
    // fourth is 160 empty parameters, exactly 160 NUL bytes.
    const ProgramRecord records[] = {
        {"true", {}, ""},
        {"/usr/bin/env", {"A=1", "sh", "-c", "echo \"$A\" > 'a file'"}, "/var/tmp"},
        {std::string(127, 'p'), {std::string(159, 'a')}, std::string(111, 'd')},
        {"x", std::vector<std::string>(160, ""), ""},
    };
    for (const ProgramRecord& record : records) {
        std::string error;
        auto bytes = encode_program_record(record, error);
        ASSERT_TRUE(bytes) << record.program << ": " << error;
        auto back = decode_program_record(bytes->data(), bytes->size());
        ASSERT_TRUE(back) << record.program;
        EXPECT_EQ(back->program, record.program);
        EXPECT_EQ(back->parameters, record.parameters);
        EXPECT_EQ(back->directory, record.directory);
    }
}

TEST(SorvadPifRecord, FieldsThatDoNotFitAreRefused) {
    // Each record misses a limit by one byte or holds a NUL. A 160-byte parameter needs 161 bytes
    // with its NUL, as do 161 empty parameters.
    const ProgramRecord records[] = {
        {"", {}, ""},
        {std::string(128, 'p'), {}, ""},
        {"x", {std::string(160, 'a')}, ""},
        {"x", std::vector<std::string>(161, ""), ""},
        {"x", {}, std::string(112, 'd')},
        {"x", {std::string("a\0b", 3)}, ""},
    };
    for (const ProgramRecord& record : records) {
        std::string error;
        EXPECT_FALSE(encode_program_record(record, error)) << record.program.size();
        // Every refusal also sets an error text.
        EXPECT_FALSE(error.empty());
    }
}

TEST(SorvadPifRecord, DecodingRefusesOtherBytes) {
    std::string error;
    auto good = *encode_program_record({"/bin/true", {"a"}, ""}, error);
    // One byte short of the record size.
    EXPECT_FALSE(decode_program_record(good.data(), 415));
    auto bad = good;
    bad[0] = 'X';
    EXPECT_FALSE(decode_program_record(bad.data(), bad.size()));
    bad = good;
    bad[4] = 2;  // another layout version
    EXPECT_FALSE(decode_program_record(bad.data(), bad.size()));
    bad = good;
    // The program field is filled to its end with no NUL left.
    std::memset(bad.data() + 8, 'p', 128);  // program without its NUL
    EXPECT_FALSE(decode_program_record(bad.data(), bad.size()));
    bad = good;
    // "a\0" uses 2 bytes and 158 zero bytes decode as empty parameters. The 160th lookup finds no
    // bytes left and fails.
    bad[6] = 200;  // more parameters than the field holds
    EXPECT_FALSE(decode_program_record(bad.data(), bad.size()));
    std::array<std::uint8_t, 416> zeros{};
    // All zeros fail at the signature.
    EXPECT_FALSE(decode_program_record(zeros.data(), zeros.size()));
}

}  // namespace
}  // namespace sorvad
