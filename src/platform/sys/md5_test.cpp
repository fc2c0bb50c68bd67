/*
 * Compares digests, written as lowercase hex, with known values. Short texts cover the basic
 * result, and runs of one letter cover the ways a message can end relative to a 64-byte block.
 */
#include "platform/sys/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Hex(const std::string& text) {
    uint8_t d[16];
    GxSysMd5(d, text.data(), text.size());
    std::string out;
    // Two hex digits and the terminating null that snprintf writes.
    char buf[3];
    for (uint8_t b : d) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

}  // namespace

TEST(SysMd5Test, TestSuiteOfRfc1321) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(Hex(text), digest) << '"' << text << '"';

    // Null data must give the empty text's digest, checked here by its first and last bytes.
    uint8_t d[16];
    GxSysMd5(d, nullptr, 0);
    EXPECT_EQ(d[0], 0xd4);
    EXPECT_EQ(d[15], 0x7e);
}

// The padding takes one block or two depending on where the message ends in
// its last block; whole blocks are taken straight from the input.
TEST(SysMd5Test, LengthsAroundTheBlockEdge) {
    // 55 is the longest message padded within one block. At 64 and 128 the tail holds padding
    // alone, as it does at 1000000, which is 15625 whole blocks.
    const std::pair<size_t, const char*> cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},      {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},      {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},      {128, "e510683b3f5ffe4093d021808bc6ff70"},
        {1000000, "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& [length, digest] : cases)
        EXPECT_EQ(Hex(std::string(length, 'a')), digest) << length << " a's";
}
