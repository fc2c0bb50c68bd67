/*
 * Pins the generator to a known sequence, checks that its range is reached at both ends, and
 * checks that equal seeds give equal draws and shuffles. The global generator is shared by the
 * whole process, so the last test seeds it again before each run it compares.
 */
#include "platform/sys/crt_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

TEST(SysCrtRandomTest, SequenceOfTheStandardExampleGenerator) {
    // rand() of the C standard's example implementation after srand(1).
    GxSysCrtRandom r;
    // Seed 1 makes the state 1103527590, whose bits 16 to 30 are 16838.
    const int32_t expected[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
    for (int32_t e : expected) EXPECT_EQ(r.Next(), e);
    r.Seed(1);
    EXPECT_EQ(r.Next(), 16838) << "reseeding restarts the sequence";
}

TEST(SysCrtRandomTest, StaysInFifteenBitsAndCoversThem) {
    GxSysCrtRandom r(12345);
    int32_t lo = 32767, hi = 0;
    // About six draws for each of the 32768 values; the fixed seed makes the outcome the same on
    // each run.
    for (int i = 0; i < 200000; ++i) {
        int32_t v = r.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 32767);
}

TEST(SysCrtRandomTest, GlobalGeneratorIsSeedableAndDrivesStandardShuffle) {
    GxSysSrand(77);
    int32_t a = GxSysRand();
    GxSysSrand(77);
    EXPECT_EQ(GxSysRand(), a);

    std::array<int, 50> deck{};
    std::iota(deck.begin(), deck.end(), 0);
    auto first = deck;
    GxSysSrand(5);
    std::shuffle(first.begin(), first.end(), GxSysGlobalCrtRandom());
    auto second = deck;
    GxSysSrand(5);
    std::shuffle(second.begin(), second.end(), GxSysGlobalCrtRandom());
    EXPECT_EQ(first, second);
    EXPECT_NE(first, deck);
    EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), deck.begin()));
}
