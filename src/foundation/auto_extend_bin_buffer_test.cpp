/*
 * Checks the sizes GxAutoExtendBinBuffer reaches as it grows, how the used size follows a
 * shrinking block, and that an append too large for 32 bits leaves the contents alone.
 */
#include "foundation/auto_extend_bin_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Used(const GxAutoExtendBinBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetUsedSize());
}

TEST(AutoExtendBinBufferTest, GrowsByHalfAgainOfWhatIsNeeded) {
    GxAutoExtendBinBuffer buffer;
    std::string hundred(100, 'a');
    ASSERT_TRUE(buffer.Append(hundred.data(), 100));
    EXPECT_EQ(buffer.GetSize(), 150u);
    EXPECT_EQ(buffer.GetUsedSize(), 100u);
    std::string sixty(60, 'b');
    ASSERT_TRUE(buffer.Append(sixty.data(), 60));
    // 160 bytes are needed and 150 are there, so the block grows to 160 + 80.
    EXPECT_EQ(buffer.GetSize(), 240u);
    EXPECT_EQ(Used(buffer), hundred + sixty);
    // The bytes past the used ones are zero.
    EXPECT_EQ(buffer.GetData()[239], 0);
}

TEST(AutoExtendBinBufferTest, KeepsUsedWithinCapacity) {
    GxAutoExtendBinBuffer buffer;
    EXPECT_EQ(buffer.SetUsedSize(10), 0u);  // no block yet
    ASSERT_TRUE(buffer.Append("abcdef", 6));
    // Six bytes made a block of 6 + 3 = 9, so 1000 is cut to 9.
    EXPECT_EQ(buffer.SetUsedSize(1000), buffer.GetSize());
    EXPECT_EQ(buffer.SetUsedSize(6), 6u);

    ASSERT_TRUE(buffer.Resize(4));
    EXPECT_EQ(Used(buffer), "abcd");
    EXPECT_FALSE(buffer.Resize(0));
    EXPECT_EQ(buffer.GetUsedSize(), 0u);

    ASSERT_TRUE(buffer.Append("xyz", 3));
    buffer.Reset();
    EXPECT_EQ(buffer.GetUsedSize(), 0u);
    EXPECT_EQ(buffer.GetData()[0], 0);
    EXPECT_GE(buffer.GetSize(), 3u);

    // The base's Allocate shrinks the block; the used size follows it.
    ASSERT_TRUE(buffer.Append("0123456789", 10));
    buffer.Allocate(2);
    // The stored used size is still 10; GetUsedSize takes the smaller of it and the new size 2.
    EXPECT_EQ(buffer.GetUsedSize(), 2u);
}

TEST(AutoExtendBinBufferTest, RefusesToGrowPastThirtyTwoBits) {
    GxAutoExtendBinBuffer buffer;
    ASSERT_TRUE(buffer.Append("ab", 2));
    // Refused before the copy, so the short source is not read past its end.
    EXPECT_FALSE(buffer.Append("x", 0xFFFFFFFFu));
    EXPECT_EQ(Used(buffer), "ab");
}

}  // namespace
