/*
 * Compares both digests with known results for short texts, and covers the empty and null inputs
 * of the CRC.
 */
#include "foundation/digest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(DigestTest, Crc32CheckValues) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"123456789", 0xCBF43926u},  // the standard's check value
        {"a", 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {"", 0u},
    };
    for (const auto& [text, crc] : cases) EXPECT_EQ(GxCrc32(text, std::strlen(text)), crc) << text;
    EXPECT_EQ(GxCrc32(nullptr, 0), 0u);
}

TEST(DigestTest, Md5OfRfc1321) {
    uint8_t digest[16];
    const std::string text = "message digest";
    // The call must return the very buffer it was given, so this compares pointers; the digest
    // bytes are checked below.
    EXPECT_EQ(GxComputeMD5(digest, text.data(), text.size()), digest);
    const uint8_t expected[16] = {0xf9, 0x6b, 0x69, 0x7d, 0x7c, 0xb7, 0x93, 0x8d,
                                  0x52, 0x5a, 0x2f, 0x31, 0xaa, 0xf1, 0x61, 0xd0};
    EXPECT_EQ(std::memcmp(digest, expected, 16), 0);
}
