/*
 * Feeds hand-built frames straight to a renderer, without a player or a graph, and reads back the
 * texels on show. A typical test makes a texture with a known fill, sets a format, renders one
 * frame and compares single texels. The frames are coloured so that a texel tells which source
 * pixel it came from, and the fill tells where nothing was written.
 */
#include "sound/movie/movie_renderer.h"

#include <gtest/gtest.h>

#include "support/sound/movie/movie_test_fixture.h"

namespace {

// A type the renderer accepts; the refusal tests spoil one field of it at a time.
GxSysMediaType VideoType(int32_t width, int32_t height) {
    GxSysMediaType type;
    type.major = GxSysMediaMajorType::Video;
    type.subtype = GxSysMediaSubtype::Rgb24;
    type.formatType = GxSysMediaFormatType::VideoInfo;
    type.width = width;
    type.height = height;
    type.bitCount = 24;
    return type;
}

// A bottom-up 24-bit frame: every pixel of source row r (0 = first in memory)
// is blue = r, green = r >> 8, red = the column.
std::vector<uint8_t> RowFrame(int32_t width, int32_t height) {
    // The same rounding to four bytes as the renderer's own. Padding, present when the width is
    // not a multiple of four, stays 0xEE.
    const int32_t pitch = (width * 3 + 3) & ~3;
    std::vector<uint8_t> frame(static_cast<size_t>(pitch) * height, 0xEE);
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = frame.data() + static_cast<size_t>(r) * pitch + x * 3;
            // Two bytes hold the row, as a picture may have more than 256: row 359 is 0x167, so
            // blue is 0x67 and green 1. The column keeps only its low byte, so column 639 reads as
            // 127.
            p[0] = static_cast<uint8_t>(r);
            p[1] = static_cast<uint8_t>(r >> 8);
            p[2] = static_cast<uint8_t>(x);
        }
    }
    return frame;
}

// A frame of one colour (blue, green, red).
std::vector<uint8_t> SolidFrame(int32_t width, int32_t height, uint8_t b, uint8_t g, uint8_t r) {
    const int32_t pitch = (width * 3 + 3) & ~3;
    std::vector<uint8_t> frame(static_cast<size_t>(pitch) * height, 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = frame.data() + static_cast<size_t>(y) * pitch + x * 3;
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
    return frame;
}

// The sample only points at the frame's bytes, so the frame must live until the call returns. The
// size is the vector's real one, which lets a test pass a frame that is too short.
GxSysMediaResult Render(GxMovieRenderer& renderer, const std::vector<uint8_t>& frame) {
    GxSysMediaSample sample;
    sample.data = frame.data();
    sample.size = static_cast<uint32_t>(frame.size());
    return renderer.DoRenderSample(&sample);
}

class MovieRendererTest : public GxMovieTest {};

TEST_F(MovieRendererTest, AFrameFillsTheTopLeftWithTheLastSourceRowFirst) {
    GxTextureMovie* texture = MakeTexture(640, 360, GxGpuFormat::A8R8G8B8, 0xFF123456u);
    // The sizes are rounded up to powers of two, which leaves a margin right of and below the
    // picture to check.
    ASSERT_EQ(texture->GetWidth(), 1024u);
    ASSERT_EQ(texture->GetHeight(), 512u);
    GxMovieRenderer renderer(texture, false);
    ASSERT_EQ(renderer.CheckMediaType(VideoType(640, 360)), GxSysMediaError::kOk);
    ASSERT_EQ(renderer.SetMediaType(VideoType(640, 360)), GxSysMediaError::kOk);
    int32_t width = 0, height = 0, pitch = 0;
    renderer.GetVideoSize(&width, &height, &pitch);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 360);
    EXPECT_EQ(pitch, 1920);

    const int32_t shownBefore = texture->GetCurrentIndex();
    ASSERT_EQ(Render(renderer, RowFrame(640, 360)), GxSysMediaError::kOk);
    // A changed index shows that the buffers were swapped and the frame is not merely waiting in
    // the back one.
    EXPECT_NE(texture->GetCurrentIndex(), shownBefore);
    const std::vector<uint32_t> t = Shown(*texture);
    // Texel rows are 1024 wide, as the texture is, not 640.
    const auto at = [&](uint32_t x, uint32_t y) { return t[y * 1024 + x]; };
    EXPECT_EQ(at(0, 0), 0xFF000000u | 0u << 16 | (359 >> 8) << 8 | (359 & 0xFF));  // source row 359
    EXPECT_EQ(at(200, 0), 0xFF000000u | 200u << 16 | (359 >> 8) << 8 | (359 & 0xFF));
    EXPECT_EQ(at(639, 359), 0xFF000000u | (639u & 0xFF) << 16);  // source row 0
    EXPECT_EQ(at(640, 0), 0xFF123456u);                          // beyond the picture: untouched
    EXPECT_EQ(at(0, 360), 0xFF123456u);
    EXPECT_EQ(at(1023, 511), 0xFF123456u);
}

TEST_F(MovieRendererTest, AVideoWiderThanItsTextureIsCutAtTheTextureWidth) {
    GxTextureMovie* texture = MakeTexture(64, 32, GxGpuFormat::A8R8G8B8, 0xFF000000u);
    GxMovieRenderer renderer(texture, false);
    // 20 rows fit into the texture's 32, so only the width is cut, from 100 columns to 64.
    ASSERT_EQ(renderer.SetMediaType(VideoType(100, 20)), GxSysMediaError::kOk);
    ASSERT_EQ(Render(renderer, RowFrame(100, 20)), GxSysMediaError::kOk);
    const std::vector<uint32_t> t = Shown(*texture);
    EXPECT_EQ(t[63], 0xFF000000u | 63u << 16 | 19u);  // row 0, last column: source column 63 of row 19
    // Texture row 19 is the picture's lowest and comes from source row 0, so blue is 0 and red is
    // the column, 5. Row 20 below it keeps the fill.
    EXPECT_EQ(t[19 * 64 + 5], 0xFF000000u | 5u << 16);
    EXPECT_EQ(t[20 * 64], 0xFF000000u);
}

TEST_F(MovieRendererTest, EachTextureFormatGetsItsOwnPixels) {
    struct Case {
        GxGpuFormat format;
        uint32_t fill;
        uint32_t white;
        uint32_t black;
        uint32_t teal;  // blue 0x90, green 0x60, red 0x30
    };
    // clang-format off
    const Case cases[] = {
        {GxGpuFormat::A8R8G8B8, 0x11223344u, 0xFFFFFFFFu, 0xFF000000u, 0xFF306090u},
        {GxGpuFormat::X8R8G8B8, 0x11223344u, 0xFFFFFFFFu, 0xFF000000u, 0xFF306090u},
        {GxGpuFormat::A1R5G5B5, 0x11223344u, 0xFFFFu,     0x8000u,     0x8000u | 6u << 10 | 12u << 5 | 18u},
        {GxGpuFormat::A4R4G4B4, 0x11223344u, 0xFFFFu,     0xF000u,     0xF369u},
        // Any other format is left as it was.
        {GxGpuFormat::R5G6B5,   0x00000000u, 0x0000u,     0x0000u,     0x0000u},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        GxTextureMovie* texture = MakeTexture(8, 8, c.format, c.fill);
        ASSERT_EQ(texture->GetFormat(), c.format);
        GxMovieRenderer renderer(texture, false);
        ASSERT_EQ(renderer.SetMediaType(VideoType(8, 8)), GxSysMediaError::kOk);
        ASSERT_EQ(Render(renderer, SolidFrame(8, 8, 0xFF, 0xFF, 0xFF)), GxSysMediaError::kOk);
        // Texel 9 of a texture 8 wide is row 1, column 1, so the step from row to row is covered
        // too. White shows that every colour bit can be set, black leaves just the opaque bits,
        // and teal tells the channels apart.
        EXPECT_EQ(Shown(*texture)[9], c.white);
        ASSERT_EQ(Render(renderer, SolidFrame(8, 8, 0, 0, 0)), GxSysMediaError::kOk);
        EXPECT_EQ(Shown(*texture)[9], c.black);
        ASSERT_EQ(Render(renderer, SolidFrame(8, 8, 0x90, 0x60, 0x30)), GxSysMediaError::kOk);
        // With five bits a channel, 0x30, 0x60 and 0x90 lose three bits each and become 6, 12 and
        // 18. The format without a conversion still renders with kOk and keeps its zero fill.
        EXPECT_EQ(Shown(*texture)[9], c.teal);
    }
}

TEST_F(MovieRendererTest, ANegativeHeightCountsByItsSizeAndRowsStayBottomUp) {
    GxTextureMovie* texture = MakeTexture(16, 16);
    GxMovieRenderer renderer(texture, false);
    ASSERT_EQ(renderer.CheckMediaType(VideoType(16, -16)), GxSysMediaError::kOk);
    ASSERT_EQ(renderer.SetMediaType(VideoType(16, -16)), GxSysMediaError::kOk);
    int32_t height = 0;
    // The null arguments also show that a caller may ask for the height alone.
    renderer.GetVideoSize(nullptr, &height, nullptr);
    EXPECT_EQ(height, 16);
    ASSERT_EQ(Render(renderer, RowFrame(16, 16)), GxSysMediaError::kOk);
    // Blue 15 is the last source row, on top just as with a positive height.
    EXPECT_EQ(Shown(*texture)[0] & 0xFF, 15u);
}

TEST_F(MovieRendererTest, OnlyTwentyFourBitRgbVideoIsAccepted) {
    GxMovieRenderer renderer(MakeTexture(16, 16), false);
    GxSysMediaType rgb32 = VideoType(16, 16);
    rgb32.subtype = GxSysMediaSubtype::Rgb32;
    GxSysMediaType sound = VideoType(16, 16);
    sound.major = GxSysMediaMajorType::Audio;
    GxSysMediaType noFormat = VideoType(16, 16);
    // Only the format type is wrong here, and it has an error of its own; a wrong subtype or major
    // type gives kFail.
    noFormat.formatType = GxSysMediaFormatType::WaveFormatEx;
    EXPECT_EQ(renderer.CheckMediaType(rgb32), GxSysMediaError::kFail);
    EXPECT_EQ(renderer.CheckMediaType(sound), GxSysMediaError::kFail);
    EXPECT_EQ(renderer.CheckMediaType(noFormat), GxSysMediaError::kInvalidArg);
    EXPECT_EQ(renderer.CheckMediaType(VideoType(16, 16)), GxSysMediaError::kOk);
}

TEST_F(MovieRendererTest, WithoutATextureItMakesAnOpaqueBlackOneOfItsOwn) {
    GxMovieRenderer renderer(nullptr, false);
    // The size is not known until a format is set, so there is no texture yet.
    EXPECT_EQ(renderer.GetTexture(), nullptr);
    ASSERT_EQ(renderer.SetMediaType(VideoType(100, 50)), GxSysMediaError::kOk);
    GxTextureMovie* texture = renderer.GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 128u);
    EXPECT_EQ(texture->GetHeight(), 64u);
    EXPECT_EQ(texture->GetFormat(), GxGpuFormat::A8R8G8B8);
    // Texel 127 ends the first row, beyond the 100 columns of the picture, and shows the fill of
    // the new 128 by 64 texture.
    EXPECT_EQ(Shown(*texture)[127], 0xFF000000u);
    ASSERT_EQ(Render(renderer, SolidFrame(100, 50, 1, 2, 3)), GxSysMediaError::kOk);
    // Blue 1, green 2 and red 3 read as 0x030201 below the opaque alpha.
    EXPECT_EQ(Shown(*texture)[0], 0xFF030201u);
}

TEST_F(MovieRendererTest, MissingSamplesAndBuffersAreRefusedWithoutACopy) {
    GxTextureMovie* texture = MakeTexture(16, 16);
    GxMovieRenderer renderer(texture, false);
    ASSERT_EQ(renderer.SetMediaType(VideoType(16, 16)), GxSysMediaError::kOk);
    EXPECT_EQ(renderer.DoRenderSample(nullptr), GxSysMediaError::kPointer);
    // Rows of 48 bytes make 720 bytes for 15 rows, short of the 768 that 16 rows need.
    std::vector<uint8_t> shortFrame = RowFrame(16, 15);
    EXPECT_EQ(Render(renderer, shortFrame), GxSysMediaError::kFail);  // fewer rows than the type says
    // Still the first buffer: neither refused frame caused a swap.
    EXPECT_EQ(texture->GetCurrentIndex(), 0);
    // The renderer keeps its pointer to the texture, which is still alive but has no back buffer
    // to give.
    texture->Release();  // the buffers are gone
    EXPECT_EQ(Render(renderer, RowFrame(16, 16)), GxSysMediaError::kUnexpected);
}

}  // namespace
