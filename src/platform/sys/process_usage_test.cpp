/*
 * Compares usage readings taken before and after a 16 MiB block is written, and checks that two
 * clock readings in a row do not run backwards.
 */
#include "platform/sys/process_usage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// The figures come from the system and move as the process works.
TEST(SysProcessUsageTest, ResidentSizeFollowsTouchedMemoryAndCpuTimeGrows) {
    const GxSysProcessUsage before = GxSysGetProcessUsage();
    EXPECT_GT(before.residentBytes, 0u);
    EXPECT_GE(before.peakResidentBytes, before.residentBytes);

    // 16 MiB written become resident.
    constexpr size_t kBytes = size_t{16} << 20;
    auto block = std::make_unique<char[]>(kBytes);
    std::memset(block.get(), 1, kBytes);
    // One byte in every 4096 is read back, each holding 1, so the sum is 16777216 / 4096 = 4096.
    // volatile keeps the reads from being optimised away.
    volatile uint64_t sum = 0;
    for (size_t i = 0; i < kBytes; i += 4096) sum = sum + static_cast<uint64_t>(block[i]);
    const GxSysProcessUsage after = GxSysGetProcessUsage();
    EXPECT_EQ(sum, kBytes / 4096);
    // Only half the block, 8 MiB, is demanded, which leaves room for other pages leaving memory
    // meanwhile.
    EXPECT_GE(after.residentBytes, before.residentBytes + kBytes / 2);
    EXPECT_GE(after.peakResidentBytes, after.residentBytes);
    EXPECT_GT(after.cpuSeconds, 0.0);
    EXPECT_GE(after.cpuSeconds, before.cpuSeconds);
}

TEST(SysProcessUsageTest, TheMonotonicClockNeverGoesBack) {
    const double a = GxSysMonotonicSeconds();
    const double b = GxSysMonotonicSeconds();
    EXPECT_GT(a, 0.0);
    EXPECT_GE(b, a);
}
