// Immediate drawing by readback, culling counted at the gpu layer, and bitmap
// fonts: the file parse, glyph placement, string advance and line breaks.
#include "graphics/draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graphics/camera.h"
#include "graphics/font_data.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/texture_flex.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

using F = GxGpuFormat;
// Opaque black, a colour no test paints with on purpose, so finding it means that nothing was
// drawn there.
constexpr uint32_t kClear = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Gives each test a running device with an open scene on a cleared frame. A test draws, calls Read
// once and then looks at pixels through At. To draw another frame it has to call Begin again,
// because Read ends the scene.
class GraphicsDraw : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        // The base fixture has to be set up before Start can run, and Begin needs the device that
        // Start brings up.
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        Begin();
    }
    void Begin() {
        ASSERT_TRUE(GxGraphics::BeginScene());
        // Clears the colour only. A test that uses depth clears the z buffer itself.
        GxGraphics::Clear(kGxGpuClearTarget, kClear, 1.0f, 0, nullptr);
        GxGraphics::ResetRenderState();
        // Set after the reset, which could otherwise undo it. Nearest-texel sampling gives whole
        // texel colours, so a pixel can be compared with the colour in the source picture.
        GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
    }
    // Ends the scene and reads the back buffer.
    void Read() {
        // The scene must be closed before the back buffer is read, so that all its drawing is in
        // the copy.
        ASSERT_TRUE(GxGraphics::EndScene());
        m_Pixels = ReadBackBuffer();
        // At relies on this size: it turns (x, y) into y * 320 + x, so (10, 20) is entry 6410.
        ASSERT_EQ(m_Pixels.size(), 320u * 180u);
    }
    uint32_t At(int x, int y) const {
        return m_Pixels[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)];
    }
    // Writes the pixels, row by row from the top, to a file in the test's folder and returns its
    // path. pixels must hold width * height entries. The check is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value.
    GxWString Png(const char* name, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
        const GxWString path = m_Folder.Join(GxUtf8ToWide(name));
        EXPECT_EQ(GxSavePngFile(path, width, height, pixels.data()), 1);
        return path;
    }
    std::vector<uint32_t> m_Pixels;
};

TEST(GraphicsSpriteMatrix, PivotScaleAndHalfPixel) {
    GxSpritePlacement p;
    p.x = 100;
    p.y = 100;
    p.pivot = GxVector2(0.5f, 0.5f);
    GxMatrix m;
    // The pivot is the middle of 256, so the corners lie 128 to either side of 100, less the half
    // pixel: 100 - 128 - 0.5 = -28.5 and 100 + 128 - 0.5 = 227.5.
    GxGraphics::BuildSpriteMatrix(m, p, 256, 256);
    GxVector2 tl;
    GxVector2 br;
    GxVector2(0, 0).Transform(tl, m);
    GxVector2(256, 256).Transform(br, m);
    EXPECT_FLOAT_EQ(tl.x, -28.5f);
    EXPECT_FLOAT_EQ(tl.y, -28.5f);
    EXPECT_FLOAT_EQ(br.x, 227.5f);
    EXPECT_FLOAT_EQ(br.y, 227.5f);
}

TEST(GraphicsSpriteMatrix, CornersAreTheMatrixsFloatForFloat) {
    struct Case {
        float x, y, sx, sy, pivotX, pivotY, turn, width, height;
    };
    // Chosen to bring out rounding and signs: fractional scales, a negative scale with a position
    // of 1e5, where the order of the sums matters, a scale of zero, and a sprite without size. All
    // but the last row take the path without a matrix.
    const Case cases[] = {
        {10, 20, 1, 1, 0, 0, 0, 16, 16},
        {30.5f, 40.25f, 1.25f, 1.5f, 0, 0, 0, 8, 16},
        {-3.3f, 1e5f, -2.0f, 0.3f, 0.5f, 0.5f, 0, 33, 7},
        {0.1f, -0.7f, 0.0f, -1.0f, 1.0f, 0.25f, 0, 0.6f, 1e-3f},
        {0, 0, 1, 1, 0, 0, 0, 0, 0},
        {60, 60, 1, 1, 0.5f, 0.5f, 1.5707963f, 4, 2},  // turned: the matrix itself
    };
    for (const Case& c : cases) {
        GxSpritePlacement p;
        p.x = c.x;
        p.y = c.y;
        p.scale = GxVector2(c.sx, c.sy);
        p.pivot = GxVector2(c.pivotX, c.pivotY);
        p.rotation = GxVector3(0, 0, c.turn);
        GxMatrix m;
        GxGraphics::BuildSpriteMatrix(m, p, c.width, c.height);
        // The same corner order as PlaceSpriteCorners uses, since the results are compared index
        // by index.
        const GxVector2 corners[4] = {{0, 0}, {0, c.height}, {c.width, c.height}, {c.width, 0}};
        GxVector2 placed[4];
        GxGraphics::PlaceSpriteCorners(p, c.width, c.height, placed);
        for (int i = 0; i < 4; ++i) {
            GxVector2 expected;
            corners[i].Transform(expected, m);
            // Compares the bytes, with no tolerance. Even 0 against -0 would fail, which a
            // comparison with == would let pass.
            EXPECT_EQ(std::memcmp(&placed[i], &expected, sizeof expected), 0)
                << c.x << " " << c.sx << " corner " << i << ": " << placed[i].x << "," << placed[i].y
                << " vs " << expected.x << "," << expected.y;
        }
    }
}

TEST_F(GraphicsDraw, SpritesLandOnTheirPixelsRotateAboutThePivotAndCull) {
    GxTexture texture;
    // Each corner texel has a colour of its own, so a flip, a turn or a shift by one pixel shows
    // up in the checks below.
    ASSERT_TRUE(texture.CreateFromFile(Png("corners.png", 4, 4,
                                           {kRed, kClear, kClear, kGreen, kClear, kClear, kClear, kClear,
                                            kClear, kClear, kClear, kClear, kBlue, kClear, kClear, kWhite}),
                                       F::A8R8G8B8, 1, 0, true));
    GxSpritePlacement at;
    at.x = 10;
    at.y = 20;
    GxGraphics::SetBlendMode(0, 1);
    GxGraphics::DrawTexture(&texture, at, GxFRect{0, 0, 4, 4}, GxVector2(), kWhite, 0, 1);

    // A 4x2 red bar turned a quarter about its centre at (60, 60) stands 2 wide and 4 tall.
    GxTexture bar;
    ASSERT_TRUE(
        bar.CreateFromFile(Png("bar.png", 4, 2, std::vector<uint32_t>(8, kRed)), F::A8R8G8B8, 1, 0, true));
    GxSpritePlacement turned;
    turned.x = 60;
    turned.y = 60;
    turned.pivot = GxVector2(0.5f, 0.5f);
    // A quarter turn. The bar then spans 59 to 61 by 58 to 62, and with the half pixel taken off
    // it covers columns 59 and 60 and rows 58 to 61.
    turned.rotation = GxVector3(0, 0, 1.5707963f);
    GxGraphics::DrawTexture(&bar, turned, GxFRect{0, 0, 4, 2}, GxVector2(), kWhite, 0, 1);

    // Off the left edge: no call reaches the gpu layer. One pixel in: drawn whole.
    GxGpuDevice& device = *GxGraphics::Device();
    // The counts are taken after the two visible sprites, so what follows is measured against
    // them.
    const uint64_t draws = device.GetDrawCallCount();
    const uint64_t states = device.GetStateCallCount();
    GxSpritePlacement outside;
    outside.x = -20;
    outside.y = 5;
    // Mode 3 differs from the mode 1 in force, so a blend mode set ahead of the culling could not
    // pass as a mere repeat.
    GxGraphics::DrawTexture(&texture, outside, GxFRect{0, 0, 4, 4}, GxVector2(), kWhite, 0, 3);
    EXPECT_EQ(device.GetDrawCallCount(), draws);
    EXPECT_EQ(device.GetStateCallCount(), states);
    // The corners now lie at -3.5 and 0.5: three columns fall off the screen and the sprite's last
    // column lands on pixel column 0.
    outside.x = -3;
    GxGraphics::DrawTexture(&texture, outside, GxFRect{0, 0, 4, 4}, GxVector2(), kWhite, 0, 1);
    EXPECT_EQ(device.GetDrawCallCount(), draws + 1);
    Read();

    // The four corner texels on their own pixels, then the pixels just outside to the left, right
    // and below, which pin the drawn size to 4 by 4.
    EXPECT_TRUE(GxGpuColorNear(At(10, 20), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(13, 20), kGreen));
    EXPECT_TRUE(GxGpuColorNear(At(10, 23), kBlue));
    EXPECT_TRUE(GxGpuColorNear(At(13, 23), kWhite));
    EXPECT_TRUE(GxGpuColorNear(At(9, 20), kClear));
    EXPECT_TRUE(GxGpuColorNear(At(14, 23), kClear));
    EXPECT_TRUE(GxGpuColorNear(At(10, 24), kClear));
    EXPECT_TRUE(GxGpuColorNear(At(0, 5), kGreen));  // the column of the sprite that overlaps

    // Two opposite corners of the standing bar. The clear pixels checked after them leave one
    // pixel of slack, as the sine and cosine of the turn are not exact.
    EXPECT_TRUE(GxGpuColorNear(At(59, 58), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(60, 61), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(57, 60), kClear));
    EXPECT_TRUE(GxGpuColorNear(At(62, 60), kClear));
    EXPECT_TRUE(GxGpuColorNear(At(60, 56), kClear));
    texture.Release();
    bar.Release();
}

TEST_F(GraphicsDraw, ARunDrawsItsSpritesAsDrawTextureDoesInOneDraw) {
    // Half-transparent texels, filtered: overlapping sprites blend in their
    // order, so any change of order, place, size or texture coordinates shows.
    GxTexture texture;
    ASSERT_TRUE(texture.CreateFromFile(
        Png("half.png", 4, 2,
            {0x80FF0000, 0xC0FF0000, 0x8000FF00, 0x4000FF00, 0xFF0000FF, 0x600000FF, 0xA0FFFFFF, 0x30FFFF00}),
        F::A8R8G8B8, 1, 0, true));
    // Begin chose nearest texels; smoothing makes small errors in the texture coordinates visible
    // too.
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Linear);
    std::vector<GxSpriteSource> sprites(5);
    sprites[0].placement.x = 20;
    sprites[0].placement.y = 30;
    sprites[0].placement.scale = GxVector2(9.5f, 12);
    sprites[0].source = GxFRect{0, 0, 2, 2};
    // Copied whole, so sprite 1 keeps the scale of 9.5 by 12 and differs only in position and
    // source.
    sprites[1] = sprites[0];
    sprites[1].placement.x = 31;
    sprites[1].placement.y = 37;
    sprites[1].source = GxFRect{2, 0, 4, 2};
    sprites[2].placement.x = -40;  // wholly off the left edge: left out
    sprites[2].source = GxFRect{0, 0, 4, 2};
    sprites[3].placement.x = 45;
    sprites[3].placement.y = 40;
    sprites[3].placement.scale = GxVector2(8, 8);
    sprites[3].placement.pivot = GxVector2(0.5f, 0.5f);
    // The turn sends this sprite through the matrix while the others take the shortcut, so the run
    // covers both ways of placing corners.
    sprites[3].placement.rotation = GxVector3(0, 0, 0.6f);
    sprites[3].source = GxFRect{1, 0, 4, 2};
    sprites[4] = sprites[1];
    sprites[4].placement.x = 27.25f;
    sprites[4].source = GxFRect{4, 2, 0, 0};  // drawn mirrored
    // An eighth of the texture is half a texel of its 4 columns, so an origin that was left out
    // would shift the smoothed colours.
    const GxVector2 uvOrigin(0.125f, 0);
    for (const GxSpriteSource& sprite : sprites)
        GxGraphics::DrawTexture(&texture, sprite.placement, sprite.source, uvOrigin, 0xE0FFC080, 0x00101010,
                                2);
    Read();
    // A copy, because the next Read overwrites m_Pixels.
    const std::vector<uint32_t> oneByOne = m_Pixels;
    // Guards against two empty frames that would compare equal. The pixel lies inside sprite 1,
    // which starts at (31, 37) and is 19 by 24 pixels.
    EXPECT_FALSE(GxGpuColorNear(At(36, 45), kClear)) << "the sprites reach the frame";

    Begin();
    // Begin put the filter back to nearest texels, so it has to be set again for the frames to
    // match.
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Linear);
    GxGpuDevice& device = *GxGraphics::Device();
    const uint64_t draws = device.GetDrawCallCount();
    GxGraphics::DrawTextureRun(&texture, sprites.data(), sprites.size(), uvOrigin, 0xE0FFC080, 0x00101010, 2);
    // Four visible sprites and one culled one, still a single draw.
    EXPECT_EQ(device.GetDrawCallCount(), draws + 1);
    // Nothing in view, or nothing at all: no call reaches the gpu layer.
    const uint64_t states = device.GetStateCallCount();
    // Three ways to have nothing to draw: the one sprite is out of view, the count is 0, the
    // texture is null. Mode 3 again differs from the mode in force.
    GxGraphics::DrawTextureRun(&texture, &sprites[2], 1, uvOrigin, kWhite, 0, 3);
    GxGraphics::DrawTextureRun(&texture, sprites.data(), 0, uvOrigin, kWhite, 0, 3);
    GxGraphics::DrawTextureRun(nullptr, sprites.data(), sprites.size(), uvOrigin, kWhite, 0, 3);
    EXPECT_EQ(device.GetDrawCallCount(), draws + 1);
    EXPECT_EQ(device.GetStateCallCount(), states);
    Read();
    // The whole frame must match exactly, with no tolerance: both ways send the same triangles in
    // the same order.
    EXPECT_EQ(m_Pixels, oneByOne);
    texture.Release();
}

TEST_F(GraphicsDraw, QuadsIn3DDrawAsOneByOneInOneDraw) {
    GxTexture texture;
    ASSERT_TRUE(texture.CreateFromFile(
        Png("quads.png", 2, 2, {0x80FF0000, 0xC000FF00, 0x600000FF, 0xFFFFFFFF}), F::A8R8G8B8, 1, 0, true));
    GxCamera& camera = GxGraphics::GetCamera();
    // Looks down on the origin from above and in front, so that the flat quads are seen from their
    // upper side and the origin falls on the middle of the screen.
    camera.LookAt(GxVector3(0, 60, -50), GxVector3(0, 0, 0), GxVector3(0, 1, 0));
    camera.SetPerspective(0.8f, 320.0f / 180.0f, 1.0f, 500.0f);
    camera.Update();
    // Overlapping and at two heights, half transparent, tested against the depth
    // the first writes: order and depth both show in the pixels.
    std::vector<GxQuad3D> quads(3);
    // A level square of half side h around (x, z) at height y, with its corners in the order the
    // quad functions expect.
    const auto square = [](float x, float y, float z, float h) {
        return std::array<GxVector3, 4>{GxVector3(x - h, y, z - h), GxVector3(x - h, y, z + h),
                                        GxVector3(x + h, y, z + h), GxVector3(x + h, y, z - h)};
    };
    quads[0] = {square(0, 0, 0, 12), GxFRect{0, 0, 1, 1}, 0xFFFFFFFF};
    quads[1] = {square(6, 0.5f, 4, 10), GxFRect{0.5f, 0, 1, 0.5f}, 0xC0FF8040};
    // Drawn last but lying lowest, so where it overlaps the others the depth test has a say in the
    // result. Its reversed coordinates also mirror the texture on both axes.
    quads[2] = {square(-5, -0.5f, -3, 9), GxFRect{1, 1, 0, 0}, 0x80FFFFFF};
    // Run once for each frame, since Begin resets the render state. The depth buffer is cleared
    // here because Begin clears only the colour, and depth left by the first frame would alter the
    // second.
    const auto setUp = [&] {
        GxGraphics::ApplyCameraTransform(camera);
        GxGraphics::SetWorldMatrix(GxMatrix().SetIdentity());
        GxGraphics::SetLighting(false);
        GxGraphics::SetCullMode(1);
        GxGraphics::SetZEnable(true);
        GxGraphics::SetZWriteEnable(true);
        GxGraphics::Clear(kGxGpuClearZBuffer, 0, 1.0f, 0, nullptr);
    };
    setUp();
    for (const GxQuad3D& quad : quads) {
        const uint32_t diffuse[4] = {quad.diffuse, quad.diffuse, quad.diffuse, quad.diffuse};
        GxGraphics::DrawTextureQuad3D(&texture, quad.corners, quad.uv, diffuse, nullptr, 2);
    }
    Read();
    const std::vector<uint32_t> oneByOne = m_Pixels;
    // The middle of the 320 by 180 frame, where the camera's target lies, inside the first quad.
    EXPECT_FALSE(GxGpuColorNear(At(160, 90), kClear)) << "the quads reach the frame";

    Begin();
    setUp();
    GxGpuDevice& device = *GxGraphics::Device();
    const uint64_t draws = device.GetDrawCallCount();
    GxGraphics::DrawTextureQuads3D(&texture, quads.data(), quads.size(), 2);
    // An empty batch must add no draw: the count below allows for the first call alone.
    GxGraphics::DrawTextureQuads3D(&texture, quads.data(), 0, 2);
    EXPECT_EQ(device.GetDrawCallCount(), draws + 1);
    Read();
    EXPECT_EQ(m_Pixels, oneByOne);
    texture.Release();
}

TEST_F(GraphicsDraw, TransparentTexelsKeepWhatLiesBelowInTheStartState) {
    // Left column opaque white, right column transparent, drawn in alpha blending over blue.
    GxTexture texture;
    // The transparent texels are white under their zero alpha. Drawn without blending they would
    // come out red like the left column, and not as the blue below.
    ASSERT_TRUE(texture.CreateFromFile(Png("half.png", 2, 2, {kWhite, 0x00FFFFFFu, kWhite, 0x00FFFFFFu}),
                                       F::A8R8G8B8, 1, 0, true));
    GxGraphics::Clear(kGxGpuClearTarget, kBlue, 1.0f, 0, nullptr);
    GxSpritePlacement at;
    at.x = 10;
    at.y = 10;
    // Each texel grows to 8 by 8 pixels: the left column covers 10 to 17 and the right one 18 to
    // 25, so (12, 14) and (22, 14) lie well inside them.
    at.scale = GxVector2(8, 8);
    GxGraphics::DrawTexture(&texture, at, GxFRect{0, 0, 2, 2}, GxVector2(), kRed, 0, 2);
    Read();
    EXPECT_TRUE(GxGpuColorNear(At(12, 14), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(22, 14), kBlue)) << "the transparent texels";
}

TEST_F(GraphicsDraw, FillsLinesFansAndCells) {
    const uint32_t green[5] = {kGreen, kGreen, kGreen, kGreen, kGreen};
    GxGraphics::FillRect(GxFRect{100, 100, 110, 105}, green, nullptr, 1);
    GxGraphics::DrawLine(5, 150, 60, 150, kWhite, 0, 1);
    // A fan without colours or coordinates: white, untextured.
    const std::array<GxVector4, 5> fan = {GxVector4(200, 10, 0, 1), GxVector4(200, 30, 0, 1),
                                          GxVector4(220, 30, 0, 1), GxVector4(220, 10, 0, 1),
                                          GxVector4(210, 20, 0, 1)};
    // Passes null for the texture and for all three arrays, so each default is used. The pixel
    // checked later, (210, 20), is the centre, where the four triangles meet.
    GxGraphics::DrawTextureFan(nullptr, fan, nullptr, nullptr, nullptr, GxVector2(), 1);
    // Cell (1, 0) of a 2x1 grid: the right half of the texture.
    GxTexture cells;
    ASSERT_TRUE(
        cells.CreateFromFile(Png("cells.png", 4, 2, {kRed, kRed, kBlue, kBlue, kRed, kRed, kBlue, kBlue}),
                             F::A8R8G8B8, 1, 0, true));
    GxSpritePlacement at;
    at.x = 150;
    at.y = 150;
    // A cell of the 4x2 texture is 2 by 2, so the sprite covers only pixels 150 and 151. Red there
    // would mean the wrong cell, and blue at 152 the wrong size.
    GxGraphics::DrawTextureCell(&cells, at, 2, 1, 1, 0, GxVector2(), kWhite, 0, 1);
    Read();
    EXPECT_TRUE(GxGpuColorNear(At(101, 101), kGreen));  // edges on pixel centres: no half-pixel shift
    EXPECT_TRUE(GxGpuColorNear(At(109, 104), kGreen));
    EXPECT_TRUE(GxGpuColorNear(At(110, 104), kClear));
    // Edges through pixel centres: the top row and left column are the fill's, the bottom and right are not.
    EXPECT_TRUE(GxGpuColorNear(At(100, 100), kGreen));
    EXPECT_TRUE(GxGpuColorNear(At(105, 99), kClear));
    EXPECT_TRUE(GxGpuColorNear(At(105, 105), kClear));
    EXPECT_TRUE(GxGpuColorNear(At(99, 102), kClear));
    // The line's own row, then rows two above and two below it. The rows next to it are not
    // checked.
    EXPECT_TRUE(GxGpuColorNear(At(30, 150), kWhite));
    EXPECT_TRUE(GxGpuColorNear(At(30, 152), kClear));
    EXPECT_TRUE(GxGpuColorNear(At(30, 148), kClear));
    EXPECT_TRUE(GxGpuColorNear(At(210, 20), kWhite));
    EXPECT_TRUE(GxGpuColorNear(At(150, 150), kBlue));
    EXPECT_TRUE(GxGpuColorNear(At(151, 151), kBlue));
    EXPECT_TRUE(GxGpuColorNear(At(152, 150), kClear));
    cells.Release();
}

TEST_F(GraphicsDraw, FlexTexturesDrawTileByTile) {
    // The colour changes at column 128, where the texture is cut into tiles of 128 and 72, so each
    // tile has its own colour.
    std::vector<uint32_t> pixels(200 * 4, kRed);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 128; x < 200; ++x) pixels[y * 200 + x] = kBlue;
    GxTextureFlex flex;
    ASSERT_TRUE(flex.CreateFromFile(Png("flex.png", 200, 4, pixels), F::A8R8G8B8, 0));
    GxSpritePlacement at;
    at.x = 10;
    at.y = 40;
    GxGraphics::DrawTextureFlex(&flex, at, kWhite, 0, 1);
    Read();
    EXPECT_TRUE(GxGpuColorNear(At(10, 40), kRed));
    // Columns 137 and 138 are the last of the first tile and the first of the second. A gap or an
    // overlap at the joint would show here, and column 209 is the picture's last.
    EXPECT_TRUE(GxGpuColorNear(At(137, 43), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(138, 40), kBlue));
    EXPECT_TRUE(GxGpuColorNear(At(209, 43), kBlue));
    flex.Release();
}

// A 200x140 picture of four tiles (128 + 72 wide, 128 + 12 tall) in
// transparent red: tile 1 inked at two texels, tile 2 opaque white, tiles 0
// and 3 wholly transparent.
std::vector<uint32_t> InkedTilesPicture() {
    // Red under zero alpha: invisible when blended, but seen at once where a draw or a format
    // ignores alpha.
    std::vector<uint32_t> pixels(200 * 140, 0x00FF0000);
    // Column 138 lies in the second tile, which starts at 128, so these two texels are (10, 20)
    // and (30, 50) within tile 1.
    pixels[20 * 200 + 128 + 10] = kGreen;
    pixels[50 * 200 + 128 + 30] = kBlue;
    for (uint32_t y = 128; y < 140; ++y)
        for (uint32_t x = 0; x < 128; ++x) pixels[y * 200 + x] = kWhite;
    return pixels;
}

TEST_F(GraphicsDraw, FlexTilesKnowWhereTheirTexelsAreNotTransparent) {
    GxTextureFlex flex;
    ASSERT_TRUE(flex.CreateFromFile(Png("inks.png", 200, 140, InkedTilesPicture()), F::A8R8G8B8, 0));
    const std::vector<GxFlexTileInk> inks = flex.GetTileInks();
    ASSERT_EQ(inks.size(), 4u);
    EXPECT_TRUE(inks[0].IsEmpty());
    // right and bottom are exclusive: the inked texels (10, 20) and (30, 50) give 31 and 51, one
    // past the last of them. Tile 2 below likewise reports its full 128 by 12.
    EXPECT_EQ(std::vector<int>({inks[1].left, inks[1].top, inks[1].right, inks[1].bottom}),
              std::vector<int>({10, 20, 31, 51}));
    EXPECT_EQ(std::vector<int>({inks[2].left, inks[2].top, inks[2].right, inks[2].bottom}),
              std::vector<int>({0, 0, 128, 12}));
    EXPECT_TRUE(inks[3].IsEmpty());
    flex.Release();
    // Without alpha, or made blank, every tile counts as inked all over.
    GxTextureFlex opaque;
    ASSERT_TRUE(opaque.CreateFromFile(Png("opaque.png", 200, 140, InkedTilesPicture()), F::X8R8G8B8, 0));
    GxTextureFlex blank;
    ASSERT_TRUE(blank.CreateTexture(u"blank", 200, 140, F::A8R8G8B8));
    // Tile 3, which was empty with alpha, now reports its full size of 72 by 12. Both ways of
    // having no known transparency must give the same answer.
    for (GxTextureFlex* made : {&opaque, &blank}) {
        const std::vector<GxFlexTileInk> all = made->GetTileInks();
        ASSERT_EQ(all.size(), 4u);
        EXPECT_EQ(all[3].right, 72);
        EXPECT_EQ(all[3].bottom, 12);
        EXPECT_EQ(all[0].left + all[0].top, 0);
    }
    opaque.Release();
    blank.Release();
}

TEST_F(GraphicsDraw, TransparentPartsOfFlexTilesAreLeftOutWhereTheyDrawNothing) {
    GxTextureFlex flex;
    ASSERT_TRUE(flex.CreateFromFile(Png("inks.png", 200, 140, InkedTilesPicture()), F::A8R8G8B8, 0));
    GxGpuDevice& device = *GxGraphics::Device();
    GxSpritePlacement at;
    at.x = 10;
    at.y = 20;
    struct Case {
        const char* name;
        uint32_t blendMode;
        GxGpuTextureFilter filter;
        // Four when each tile is drawn, two when only the tiles with ink, 1 and 2, are.
        uint64_t draws;        // the wholly transparent tiles are left out where they draw nothing
        uint32_t transparent;  // what a transparent texel leaves: the clear, or its own red unblended
    };
    const Case cases[] = {
        {"blended, nearest texels", 2, GxGpuTextureFilter::Point, 2, kClear},
        {"added, nearest texels", 3, GxGpuTextureFilter::Point, 2, kClear},
        {"blended, smoothed", 2, GxGpuTextureFilter::Linear, 2, kClear},
        {"unblended", 1, GxGpuTextureFilter::Point, 4, kRed},
    };
    // Each case draws on a freshly cleared frame; red left over from the unblended mode would
    // otherwise spoil another case's checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        GxGraphics::SetTextureFilter(c.filter);
        // Counted from here for each case, since the device's counter runs on through the whole
        // test.
        const uint64_t draws = device.GetDrawCallCount();
        GxGraphics::DrawTextureFlex(&flex, at, kWhite, 0, c.blendMode);
        EXPECT_EQ(device.GetDrawCallCount() - draws, c.draws);
        Read();
        // The inked texels at the edges of tile 1's inked part, and the
        // transparent texels beside them and in the tiles left out.
        EXPECT_TRUE(GxGpuColorNear(At(10 + 138, 20 + 20), kGreen));
        EXPECT_TRUE(GxGpuColorNear(At(10 + 158, 20 + 50), kBlue));
        // This texel lies inside tile 1's inked rectangle but is itself transparent. The alpha is
        // forced to opaque so that only the colour is compared, whatever alpha the draw left
        // behind.
        EXPECT_TRUE(GxGpuColorNear(At(10 + 138, 20 + 50) | 0xFF000000u, c.transparent));
        // Just past the right edge of the ink, the next line just before its left edge, and after
        // that a spot in tile 0, which has no ink at all.
        EXPECT_TRUE(GxGpuColorNear(At(10 + 159, 20 + 50) | 0xFF000000u, c.transparent));
        EXPECT_TRUE(GxGpuColorNear(At(10 + 137, 20 + 20) | 0xFF000000u, c.transparent));
        EXPECT_TRUE(GxGpuColorNear(At(10 + 40, 20 + 40) | 0xFF000000u, c.transparent));
        EXPECT_TRUE(GxGpuColorNear(At(10 + 50, 20 + 130), kWhite));
    }
    flex.Release();
}

// A font file: header fields and glyph records as stored.
std::string FontFile(uint32_t first, uint32_t last, uint32_t records) {
    // A header of 104 bytes and 16 for each record, all zero until written. The code range and the
    // number of records are separate arguments so that a test can make them disagree.
    std::string bytes(104 + 16 * size_t{records}, '\0');
    const auto put = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    put(16, first);
    put(20, last);
    put(40, 8);
    put(44, 8);
    put(48, 8);
    put(52, 10);
    for (uint32_t i = 0; i < records; ++i) {
        // Glyph i sits 8 texels right of the one before and advances by 6, which differs from its
        // width of 8, so a mix-up of the two would show. The last 4 bytes of each record stay
        // zero.
        const uint16_t glyph[6] = {static_cast<uint16_t>(i * 8), 0, 8, 8, 6, 0};
        std::memcpy(&bytes[104 + 16 * size_t{i}], glyph, sizeof glyph);
    }
    return bytes;
}

TEST(GraphicsFontFile, ParseChecksRangesAndSizes) {
    GxFontHeader header;
    std::unique_ptr<GxFontGlyph[]> glyphs;
    // Codes 65 to 67 need three records, so this file is 104 + 48 = 152 bytes long, exactly
    // enough.
    const std::string good = FontFile(65, 67, 3);
    ASSERT_TRUE(
        GxParseFontFile(reinterpret_cast<const uint8_t*>(good.data()), good.size(), &header, &glyphs));
    EXPECT_EQ(header.firstCode, 65u);
    EXPECT_EQ(header.lineHeight, 10u);
    EXPECT_EQ(glyphs[2].x, 16u);
    EXPECT_EQ(glyphs[2].advance, 6u);

    // Each entry spoils the good file in one way. For the range 0 to 0xFFFFFFFF the number of
    // glyphs, last - first + 1, wraps to 0 in 32 bits, so a check made on that sum alone would let
    // it through.
    const struct {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"shorter than the header", good.substr(0, 103)},
        {"records cut short", good.substr(0, good.size() - 1)},
        {"last below first", FontFile(67, 65, 3)},
        {"more than 65536 glyphs", FontFile(0, 0xFFFFFFFF, 3)},
        {"a huge range without records", FontFile(0, 70000, 0)},
        // The lookups compare 16-bit codes: a range past them indexed 4 G records away.
        {"codes past 0xFFFF", FontFile(0x10000, 0x10002, 3)},
        {"a range across 0xFFFF", FontFile(0xFFFF, 0x10000, 2)},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(GxParseFontFile(reinterpret_cast<const uint8_t*>(b.bytes.data()), b.bytes.size(),
                                     &header, &glyphs))
            << b.what;
        // glyphs still holds the good file's records when the loop starts, so a refused file has
        // to clear the pointer and not merely leave it alone.
        EXPECT_EQ(glyphs, nullptr) << b.what;
    }
}

TEST_F(GraphicsDraw, FontsPlaceGlyphsAdvanceStringsAndBreakLines) {
    // Two 8x8 cells: 'A' red, 'B' blue; advance and line height from the cell.
    std::vector<uint32_t> pixels(16 * 8, kRed);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 8; x < 16; ++x) pixels[y * 16 + x] = kBlue;
    const GxWString image = Png("font.png", 16, 8, pixels);
    GxFontData font;
    ASSERT_TRUE(font.CreateFixed(u"FONTAB", image, 'A', 'B', 8, 8, 2, 0, 0, 1));
    EXPECT_TRUE(font.IsCreated());
    EXPECT_EQ(font.GetGlyph(u'B')->x, 8u);
    EXPECT_EQ(font.GetCharAdvance(u'A'), 8u);
    EXPECT_EQ(font.GetCharAdvance(u'Z'), 8u);  // outside: the header's advance
    EXPECT_EQ(font.GetStringWidth(u"ABA"), 24u);
    // A cell is half the advance for 'A' and the whole advance for the full-width character, even
    // though the font has no glyph for that one.
    EXPECT_EQ(font.GetCellWidth(u'A'), 4u);
    EXPECT_EQ(font.GetCellWidth(u'あ'), 8u);
    GxFRect uv;
    EXPECT_FALSE(font.GetGlyphUVRect(&uv, u'Z'));
    // On failure the rectangle is zeroed, so a caller that ignores the result gets an empty one.
    EXPECT_FLOAT_EQ(uv.right, 0.0f);
    ASSERT_TRUE(font.GetGlyphUVRect(&uv, u'B'));
    // The cell of 'B' starts at texel 8 of 16.
    EXPECT_FLOAT_EQ(uv.left, 0.5f);
    // Where char is signed this value is negative, and the font holds only 'A' and 'B', so the
    // lookup has to answer false.
    EXPECT_FALSE(font.HasGlyphA(static_cast<char>(0xE9)));
    GxFontData refused;
    EXPECT_FALSE(refused.CreateFixed(u"bad", image, 'A', 'B', 8, 8, 0, 0, 0, 1));  // no columns
    EXPECT_FALSE(refused.IsCreated());

    GxSpritePlacement at;
    at.x = 100;
    at.y = 50;
    // The returned advance is the cell's 8, and the glyph covers columns 100 to 107.
    EXPECT_FLOAT_EQ(GxGraphics::DrawChar(u'B', &font, at, kWhite, 0, 1), 8.0f);
    at.x = 20;
    at.y = 20;
    GxGraphics::DrawString(u"AB", &font, at, kWhite, 0, 1);
    // In text boxes a half-width character takes half the advance (4 pixels),
    // and the glyph is centred in it: 2 pixels left of the pen.
    GxDrawFontDataText(&font, u"A\nB", 200, 100, GxVector2(1, 1), kWhite, 0, 1, u'\n');
    Read();
    EXPECT_TRUE(GxGpuColorNear(At(100, 50), kBlue));
    EXPECT_TRUE(GxGpuColorNear(At(107, 57), kBlue));
    EXPECT_TRUE(GxGpuColorNear(At(108, 50), kClear));
    EXPECT_TRUE(GxGpuColorNear(At(27, 20), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(28, 20), kBlue));  // B follows A by A's advance
    // The pen stands at 200 and the centred glyph starts 2 pixels before it, at 198; column 197 is
    // still clear.
    EXPECT_TRUE(GxGpuColorNear(At(198, 100), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(197, 100), kClear));
    EXPECT_TRUE(GxGpuColorNear(At(198, 108), kBlue));  // one line (8 pixels) down, at the left edge
}

TEST_F(GraphicsDraw, FontFilesLoadOrFailWithTheirMessage) {
    const GxWString image = Png("fmp.png", 32, 8, std::vector<uint32_t>(32 * 8, kWhite));
    // Both files claim codes 65 to 67, but short.fmp carries only two of the three records.
    m_Folder.WriteFile("good.fmp", FontFile(65, 67, 3));
    m_Folder.WriteFile("short.fmp", FontFile(65, 67, 2));
    GxFontData font;
    ASSERT_TRUE(font.CreateFromFile(m_Folder.Join(u"good.fmp"), image));
    // Line height and advance come from the file, 10 and 6, not from the 8 by 8 glyph size.
    EXPECT_EQ(font.GetHeight(), 10u);
    EXPECT_EQ(font.GetCharAdvance(u'C'), 6u);
    // Starts after the good load, so only messages of the failing one are captured.
    GxTestLogCapture log;
    // Loads into the font that is already created: a failed load must not leave the earlier font
    // in place.
    EXPECT_FALSE(font.CreateFromFile(m_Folder.Join(u"short.fmp"), image));
    EXPECT_FALSE(font.IsCreated());
    EXPECT_TRUE(log.HasError(u"Error/GxFontData CreateFromFile Failed(Name:\""));
}

}  // namespace
