/*
 * Checks the format parser and the vertex counts against values worked out by hand. The layout
 * test reuses one layout for several formats, which works because a successful parse overwrites
 * all of it, absent parts going back to -1. No window or device is needed.
 */
#include "platform/gpu/gpu_vertex_format.h"

#include <gtest/gtest.h>

namespace {

TEST(GpuVertexFormatTest, LayoutsFollowDirect3DsOrderOfParts) {
    GxGpuVertexLayout l;
    // The engine's 2D vertex: position and 1/w, diffuse, specular, one pair.
    ASSERT_TRUE(GxGpuParseFvf(0x1C4, &l));
    EXPECT_TRUE(l.pretransformed);
    // 16 bytes of position, 4 of diffuse, 4 of specular and 8 for the coordinate pair make 32.
    EXPECT_EQ(l.stride, 32u);
    EXPECT_EQ(l.positionComponents, 4u);
    EXPECT_EQ(l.diffuse, 16);
    EXPECT_EQ(l.specular, 20);
    EXPECT_EQ(l.texCoordSets, 1u);
    EXPECT_EQ(l.texCoord[0], 24);

    // The 3D vertex.
    ASSERT_TRUE(GxGpuParseFvf(0x1C2, &l));
    EXPECT_FALSE(l.pretransformed);
    // Without 1/w the position takes 12 bytes, so each later part moves down by 4.
    EXPECT_EQ(l.stride, 28u);
    EXPECT_EQ(l.diffuse, 12);
    EXPECT_EQ(l.texCoord[0], 20);

    // The bicubic post effect's vertex: 1/w and eight pairs, 80 bytes.
    ASSERT_TRUE(GxGpuParseFvf(kGxGpuFvfXyzRhw | kGxGpuFvfTex8, &l));
    // 16 + 8 * 8 = 80, and the last pair starts at 16 + 7 * 8 = 72.
    EXPECT_EQ(l.stride, 80u);
    EXPECT_EQ(l.diffuse, -1);
    EXPECT_EQ(l.texCoord[7], 72);

    // Normal and point size come before the colours; coordinate sizes vary.
    ASSERT_TRUE(GxGpuParseFvf(kGxGpuFvfXyz | kGxGpuFvfNormal | kGxGpuFvfPSize | kGxGpuFvfDiffuse | 0x200 |
                                  GxGpuFvfTexCoordSize(0, 3) | GxGpuFvfTexCoordSize(1, 1),
                              &l));
    // The position fills bytes 0 to 11, the normal 12 to 23, the point size 24 and the diffuse
    // colour 28. Set 0 has three floats at 32, so set 1 with its single float starts at 44 and the
    // vertex ends at 48.
    EXPECT_EQ(l.normal, 12);
    EXPECT_EQ(l.pointSize, 24);
    EXPECT_EQ(l.diffuse, 28);
    EXPECT_EQ(l.texCoord[0], 32);
    EXPECT_EQ(l.texCoordComponents[0], 3u);
    EXPECT_EQ(l.texCoord[1], 44);
    EXPECT_EQ(l.texCoordComponents[1], 1u);
    EXPECT_EQ(l.stride, 48u);
}

TEST(GpuVertexFormatTest, FormatsThatCannotBeDrawnAreRefused) {
    GxGpuVertexLayout l;
    // In order: no position, a colour without a position, two blend-weight forms, nine coordinate
    // sets, then two formats with a bit outside the known mask.
    for (uint32_t fvf : {0u, 0x040u, 0x006u, 0x00Eu, 0x0900u | 0x002u, 0x1002u | 0x1000u, 0x001u}) {
        EXPECT_FALSE(GxGpuParseFvf(fvf, &l)) << std::hex << fvf;
    }
    // The format itself is valid here, so only the null layout can cause the refusal.
    EXPECT_FALSE(GxGpuParseFvf(0x1C4, nullptr));
}

TEST(GpuVertexFormatTest, PrimitiveCountsGiveVertexCounts) {
    EXPECT_EQ(GxGpuPrimitiveVertexCount(GxGpuPrimitiveType::PointList, 5), 5u);
    EXPECT_EQ(GxGpuPrimitiveVertexCount(GxGpuPrimitiveType::LineList, 5), 10u);
    EXPECT_EQ(GxGpuPrimitiveVertexCount(GxGpuPrimitiveType::LineStrip, 5), 6u);
    EXPECT_EQ(GxGpuPrimitiveVertexCount(GxGpuPrimitiveType::TriangleList, 5), 15u);
    EXPECT_EQ(GxGpuPrimitiveVertexCount(GxGpuPrimitiveType::TriangleStrip, 5), 7u);
    EXPECT_EQ(GxGpuPrimitiveVertexCount(GxGpuPrimitiveType::TriangleFan, 2), 4u);
    EXPECT_EQ(GxGpuPrimitiveVertexCount(GxGpuPrimitiveType::TriangleFan, 0), 0u);
    // The enum has a fixed underlying type, so the cast is well defined; no case matches 9 and the
    // function reaches its final return.
    EXPECT_EQ(GxGpuPrimitiveVertexCount(static_cast<GxGpuPrimitiveType>(9), 3), 0u);
}

}  // namespace
