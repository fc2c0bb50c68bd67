#include "foundation/pack_scramble.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The scramble by its definition, one byte at a time, with the table recovered
// from the function itself: scrambling zeros at position p gives
// (p mod 256) ^ table[p mod 23].
std::vector<uint8_t> ScrambleByDefinition(std::vector<uint8_t> data, uint32_t start) {
    uint8_t table[23];
    for (uint32_t k = 0; k < 23; ++k) {
        uint8_t zero = 0;
        GxPackDescramble(&zero, 1, k);
        table[k] = static_cast<uint8_t>(zero ^ k);
    }
    for (size_t i = 0; i < data.size(); ++i) {
        uint32_t p = start + static_cast<uint32_t>(i);
        data[i] ^= static_cast<uint8_t>((p & 0xFF) ^ table[p % 23]);
    }
    return data;
}

std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 131 + 7);
    return v;
}

TEST(GxPackScrambleTest, BlockFormsMatchTheBytewiseDefinition) {
    // Lengths around the vector sizes and the 5,888-byte key period, starts
    // inside the period and just before the 32-bit position wraps; the copying
    // form also to targets at every alignment, both cached and written around
    // the cache.
    const size_t lengths[] = {1, 15, 16, 33, 5887, 5888, 5889, 20000};
    const uint32_t starts[] = {0, 4, 5000, 5887, UINT32_MAX - 100};
    for (size_t n : lengths) {
        for (uint32_t s : starts) {
            const std::vector<uint8_t> expected = ScrambleByDefinition(Pattern(n), s);
            std::vector<uint8_t> data = Pattern(n);
            GxPackDescramble(data.data(), data.size(), s);
            EXPECT_EQ(data, expected) << "length " << n << " start " << s;
            GxPackDescramble(data.data(), data.size(), s);
            EXPECT_EQ(data, Pattern(n)) << "not its own inverse: length " << n << " start " << s;

            for (bool large : {false, true}) {
                for (size_t shift : {0, 1, 17, 31}) {
                    std::vector<uint8_t> target(n + 64, 0xEE);
                    const std::vector<uint8_t> source = Pattern(n);
                    GxPackDescrambleCopy(target.data() + shift, source.data(), n, s, large);
                    EXPECT_TRUE(std::equal(expected.begin(), expected.end(),
                                           target.begin() + static_cast<long>(shift)))
                        << "copy: length " << n << " start " << s << " shift " << shift << " large " << large;
                    EXPECT_EQ(target[shift + n], 0xEE) << "wrote past the end";
                }
            }
        }
    }
}

}  // namespace
