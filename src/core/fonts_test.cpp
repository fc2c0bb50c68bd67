// The core's fonts: what the set-up loads from the font folder, and a cast
// string drawn with them (read back).
#include "core/fonts.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/system_config.h"
#include "core/task_cast_string.h"
#include "core/ui_test_fixture.h"
#include "graphics/font_data.h"
#include "graphics/gdi_font_map.h"
#include "graphics/image_file.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

// Gives each test a started device, a font folder that holds only FONT8X16SYS.png, and a
// configuration pointing to it.
class GxFontsTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        // The system font's texture: every cell white.
        const std::vector<uint32_t> white(128 * 128, 0xFFFFFFFF);
        // 16 columns of 8 pixels fill the 128 width, and the 6 rows of 16 need 96 of the 128
        // height. With every cell white, any character draws as a solid block.
        ASSERT_EQ(GxSavePngFile(m_Folder.Join(u"FONT8X16SYS.png"), 128, 128, white.data()), 1);
        world.config->m_DirFonts = m_Folder.Join(u"");
    }
    void TearDown() override {
        // The font tables outlive the test, so they are emptied here, while the device their
        // textures belong to is still up.
        GxReleaseAllFonts();
        GxGraphicsDeviceFixture::TearDown();
    }
    GxUITestWorld world;
};

TEST_F(GxFontsTest, TheFontFolderGivesTheEngineAndUserFontsAndTheReleaseEmptiesThem) {
    world.config->m_FontSize[4] = 26;
    world.config->m_FontFileName[2] = u"mine";
    // Must exist before GxLoadFonts, which tries the user font at once and logs the failure
    // checked below.
    GxTestLogCapture log;
    GxLoadFonts(*world.config);
    // This request is what reads the font; GxLoadFonts only marked it.
    GxFontData* system = GxGetBitmapFont(0);
    EXPECT_TRUE(system->IsCreated());
    EXPECT_TRUE(system->GetTexture()->HasTexture());
    EXPECT_EQ(system->GetHeader().lastCode, 0x7Eu);
    EXPECT_EQ(GxGetFontMap(4)->GetSize(), 26u);
    EXPECT_EQ(GxGetFontMap(0)->GetSize(), 11u);
    // Only the named user font is tried, from "<folder>mine.fmp".
    EXPECT_FALSE(GxGetUserFont(2)->IsCreated());
    EXPECT_TRUE(log.HasError(u"mine.fmp"));
    EXPECT_FALSE(log.HasError(u"/.fmp")) << "the unnamed ones are not";
    EXPECT_EQ(GxGetBitmapFont(16), nullptr);
    EXPECT_EQ(GxGetFontMap(6), nullptr);
    EXPECT_EQ(GxGetUserFont(-1), nullptr);

    GxGDIFontMapGlyph glyph;
    // Asking for one glyph makes the map create a page, so that the release has something to
    // empty.
    GxGetFontMap(1)->GetGlyph(&glyph, u'A');
    EXPECT_EQ(GxGetFontMap(1)->GetPageCount(), 1u);
    GxReleaseAllFonts();
    // The old pointer may still be used: the release empties the font object but does not delete
    // it.
    EXPECT_FALSE(system->IsCreated());
    EXPECT_EQ(GxGetFontMap(1)->GetPageCount(), 0u);
}

TEST_F(GxFontsTest, AnEngineFontIsReadAtItsFirstRequestOnly) {
    // Only FONT8X16SYS (font 0) is in the folder; the other ten are missing.
    GxTestLogCapture log;
    // No user font is named here, so any line in the log would have to come from an engine font.
    GxLoadFonts(*world.config);
    EXPECT_TRUE(log.Lines().empty()) << "the set-up reads no engine font";

    GxFontData* number = GxGetBitmapFont(kGxFontNum8x16);
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(log.HasError(u"FONT8X16NUM.png")) << "read now";
    EXPECT_FALSE(log.HasError(u"FONT22X32NUM.png")) << "a font nobody asked for stays unread";
    // The count is taken after the first failure; a second attempt at the file would add to it.
    const size_t reported = log.Lines().size();
    EXPECT_EQ(GxGetBitmapFont(kGxFontNum8x16), number);
    EXPECT_EQ(log.Lines().size(), reported) << "a missing file is reported once";

    GxFontData* system = GxGetBitmapFont(0);
    EXPECT_TRUE(system->IsCreated());
    EXPECT_TRUE(system->GetTexture()->HasTexture());
    EXPECT_EQ(GxGetBitmapFont(0), system);

    // A release forgets the pending ones: nothing is read again until the next set-up.
    GxReleaseAllFonts();
    // The request still returns an object, but one that is not created, although the file is in
    // the folder.
    EXPECT_FALSE(GxGetBitmapFont(0)->IsCreated());
    // A new set-up marks the fonts as pending again, so the next request reads the file once more.
    GxLoadFonts(*world.config);
    EXPECT_TRUE(GxGetBitmapFont(0)->IsCreated());
}

// Draws the string twice, with the delay set by hand, and compares single pixels inside and
// outside the place where its two cells belong.
TEST_F(GxFontsTest, ACastStringIsDrawnCentredInItsBitmapFontOnceItsDelayIsOver) {
    GxLoadFonts(*world.config);
    auto* text = new GxTaskCastString2D(world.root);
    text->m_Text = u"12";  // two 8x16 cells: 16 x 16 centred on (100, 50)
    text->m_Position = GxVector4(100, 50, 0, 0);
    text->m_Color = GxFColor(1.0f, 0.0f, 0.0f, 1.0f);
    text->m_Life = 30;
    const auto drawn = [&] {
        EXPECT_TRUE(GxGraphics::BeginScene());
        // Each draw starts from black, so nothing left from the previous one can be mistaken for
        // text.
        GxGraphics::Clear(kGxGpuClearTarget, 0xFF000000, 1.0f, 0, nullptr);
        EXPECT_TRUE(GxGraphics::EndScene());
        text->Draw(0, 5);
        return ReadBackBuffer();
    };
    const auto at = [](const std::vector<uint32_t>& pixels, int x, int y) {
        // The back buffer is 320 pixels wide and stored row by row.
        return pixels[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)];
    };
    text->m_StartDelay = 1;
    EXPECT_TRUE(GxGpuColorNear(at(drawn(), 100, 50), 0xFF000000)) << "still waiting";
    text->m_StartDelay = 0;
    const std::vector<uint32_t> pixels = drawn();
    // The text covers x 92 to 107 and y 42 to 57. The first two points lie one pixel inside
    // opposite corners; the last two lie just past the right and bottom edges and must stay black.
    EXPECT_TRUE(GxGpuColorNear(at(pixels, 93, 43), 0xFFFF0000));
    EXPECT_TRUE(GxGpuColorNear(at(pixels, 106, 56), 0xFFFF0000));
    EXPECT_TRUE(GxGpuColorNear(at(pixels, 110, 50), 0xFF000000));
    EXPECT_TRUE(GxGpuColorNear(at(pixels, 100, 60), 0xFF000000));
}

}  // namespace
