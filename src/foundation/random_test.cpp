#include "foundation/random.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>

#include "support/platform/fake_clock.h"

TEST(RandomTest, MatchesTheReferenceMT19937) {
    // Published outputs of MT19937 seeded with 5489: the first and the 10000th.
    auto state = std::make_unique<GxMTState>();
    GxMTSeed(5489, *state);
    EXPECT_EQ(GxMTGenerate(*state), 3499211612u);
    for (int i = 2; i < 10000; ++i) GxMTGenerate(*state);
    EXPECT_EQ(GxMTGenerate(*state), 4123659995u);

    // Any seed follows the standard sequence, across several refills.
    for (uint32_t seed : {0u, 1u, 42u, 0xFFFFFFFFu}) {
        GxMTSeed(seed, *state);
        std::mt19937 reference(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(GxMTGenerate(*state), reference()) << "seed " << seed << " #" << i;
    }
}

TEST(RandomTest, UnseededGeneratorsSeedThemselves) {
    // The global generator starts as if seeded with 5489.
    EXPECT_EQ(GxMTGenerate(GxGetGlobalMTState()), 3499211612u);

    // Others take consecutive seeds from a shared counter, in the order of first use.
    auto first = std::make_unique<GxMTState>();
    auto second = std::make_unique<GxMTState>();
    uint32_t out1 = GxMTGenerate(*first);
    uint32_t out2 = GxMTGenerate(*second);
    uint32_t seed = 0;
    for (uint32_t s = 1; s < 1000 && seed == 0; ++s) {
        if (std::mt19937(s)() == out1) seed = s;
    }
    ASSERT_NE(seed, 0u) << "the first output is not that of a small seed";
    EXPECT_EQ(out2, std::mt19937(seed + 1)());
}

TEST(RandomTest, RangeConsumesOneDrawOrNone) {
    auto state = std::make_unique<GxMTState>();
    auto twin = std::make_unique<GxMTState>();
    GxMTSeed(7, *state);
    GxMTSeed(7, *twin);
    for (int n : {0, -5}) EXPECT_EQ(GxRandomRange(n, *state), 0);
    EXPECT_EQ(GxMTGenerate(*state), GxMTGenerate(*twin)) << "n <= 0 draws nothing";
    for (int i = 0; i < 100; ++i) EXPECT_EQ(GxRandomRange(1, *state), 0);
    for (int i = 0; i < 100; ++i) GxMTGenerate(*twin);
    EXPECT_EQ(GxMTGenerate(*state), GxMTGenerate(*twin)) << "n = 1 still draws once each time";
}

TEST(RandomTest, RangeMapsDrawsAsDerivedByHand) {
    // Seed 5489 draws 3499211612 then 581869302; their top 31 bits are
    // 1749605806 and 290934651.
    auto state = std::make_unique<GxMTState>();
    // n = 3: scaled = 3 × 2^29 = 1610612736 lies below the draw, so the leftover
    // range 2^29 is used at the scale 3 × 2^27: (1749605806 − 1610612736) >> 27 = 1.
    GxMTSeed(5489, *state);
    EXPECT_EQ(GxRandomRange(3, *state), 1);
    // n = 2^30 + 1 is its own scale and leaves too little over: the first draw
    // is thrown away and the second one is taken as it is.
    GxMTSeed(5489, *state);
    EXPECT_EQ(GxRandomRange((1 << 30) + 1, *state), 290934651);
    // n = 2^30: scaled 2^31, every draw fits; 1749605806 >> 1.
    GxMTSeed(5489, *state);
    EXPECT_EQ(GxRandomRange(1 << 30, *state), 874802903);
}

TEST(RandomTest, RangeStaysInBoundsAndIsUniform) {
    auto state = std::make_unique<GxMTState>();
    GxMTSeed(20240601, *state);
    // Alternating ranges also checks that the cache follows n.
    for (int n : {2, 3, 7, 50, 32767, 1000003, (1 << 30) - 1, (1 << 30) + 1, 0x7FFFFFFF}) {
        for (int i = 0; i < 2000; ++i) {
            int32_t v = GxRandomRange(n, *state);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n) << "n = " << n;
            ASSERT_LT(GxRandomRange(3, *state), 3);
        }
    }

    // Chi-square over 0, 1, 2 (2 degrees of freedom; 13.8 is the 0.1 % bound).
    std::array<int, 3> counts{};
    const int draws = 300000;
    for (int i = 0; i < draws; ++i) ++counts[GxRandomRange(3, *state)];
    double chi2 = 0;
    for (int c : counts) chi2 += (c - draws / 3.0) * (c - draws / 3.0) / (draws / 3.0);
    EXPECT_LT(chi2, 13.8) << counts[0] << " " << counts[1] << " " << counts[2];
}

TEST(RandomTest, ACorruptRangeCacheIsRebuilt) {
    auto state = std::make_unique<GxMTState>();
    auto twin = std::make_unique<GxMTState>();
    GxMTSeed(99, *state);
    GxMTSeed(99, *twin);
    state->m_RangeN = 10;
    state->m_RangeScaled = 0;
    state->m_RangeShift = 40;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(GxRandomRange(10, *state), GxRandomRange(10, *twin));
}

TEST(RandomTest, ClockSeedAddsMillisecondsAndCalendarSeconds) {
    GxFakeClock clock(5'000'000);
    uint32_t a = GxRandomClockSeed();
    clock.AdvanceMs(3);
    uint32_t b = GxRandomClockSeed();
    // The calendar may tick between the two readings, adding one.
    EXPECT_TRUE(b - a == 3 || b - a == 4) << a << " " << b;
}
