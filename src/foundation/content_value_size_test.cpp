/*
 * Checks the size table against literal tag numbers, so renumbering a case there shows up here.
 */
#include "foundation/content_value_size.h"

#include <gtest/gtest.h>

// 49 and 53 sit just outside the group 50 to 52; -1 checks a negative tag.
TEST(ContentValueSizeTest, FixedSizesByTag) {
    const std::pair<int32_t, uint32_t> cases[] = {
        {1, 1},   {2, 1},   {11, 1},  {3, 2},   {4, 2},   {5, 4},   {6, 4},   {9, 4},   {7, 8},   {8, 8},
        {10, 8},  {12, 8},  {50, 8},  {13, 12}, {51, 12}, {14, 16}, {15, 16}, {16, 16}, {18, 16}, {19, 16},
        {20, 16}, {52, 16}, {17, 64}, {0, 0},   {21, 0},  {49, 0},  {53, 0},  {-1, 0},  {255, 0},
    };
    for (const auto& [tag, size] : cases) EXPECT_EQ(GxContentValueSize(tag), size) << "tag " << tag;
}
