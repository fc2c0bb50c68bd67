// Buttons drawn on the graphics device and read back from the back buffer: a
// plain button in its off, over and on states, and a text button's two lines
// centred in its text box.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "anim2d/nc_core_service.h"
#include "core/anim2d_service.h"
#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "core/ui_test_fixture.h"
#include "graphics/gdi_font_map.h"
#include "graphics/image_file.h"
#include "graphics/texture_factory.h"
#include "platform/gpu/gpu_device.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/platform/gpu_draw_fixture.h"
#include "support/platform/gpu_test_device.h"
#include "support/ui/ui_readback_fixture.h"
#include "ui/ui_button.h"

namespace {

// Opaque 0xAARRGGBB values. Red has a zero low (blue) byte, which the text test relies on to tell
// the white text from the red face.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// A current scene on the graphics device with the image set "uigis/rb.gis":
// one 48 by 16 texture whose three 16 by 16 cells are the images "btn_off.png"
// (red), "btn_over.png" (green) and "btn_on.png" (blue).
class GxUIButtonReadbackTest : public GxUIReadbackFixture {
protected:
    // The set and its PNG are written before the pool is asked for the set, and the service is
    // installed before that too.
    void SetUp() override {
        GxUIReadbackFixture::SetUp();
        m_Game = std::make_unique<GxTestAnimGame>(false);
        std::vector<uint32_t> pixels(48 * 16);
        for (size_t i = 0; i < pixels.size(); ++i) {
            // The pixels run row by row, so the remainder is the column: i = 100 is row 2, column
            // 4, a red pixel.
            const size_t x = i % 48;
            pixels[i] = x < 16 ? kRed : x < 32 ? kGreen : kBlue;
        }
        GxTestGis gis;
        gis.crammedFiles = {u"btn.png"};
        // The second pattern argument is the cell's left edge, 0, 16 or 32, and must match the
        // colour bands filled in above.
        gis.images = {{u"btn_off.png", {GxTestPattern(0, 0, 0, 16, 16)}},
                      {u"btn_over.png", {GxTestPattern(0, 16, 0, 16, 16)}},
                      {u"btn_on.png", {GxTestPattern(0, 32, 0, 16, 16)}}};
        m_Game->Write("uigis/rb.gis", GxTestGisBytes(gis));
        ASSERT_EQ(GxSavePngFile(m_Game->Path(u"uigis/btn.png"), 48, 16, pixels.data()), 1);
        m_PreviousService = GxSetAnim2DService(&GxNcGetCoreService());
        ASSERT_NE(GxNcImageSetPool::Add(u"uigis/rb.gis"), nullptr);
    }
    // Undoes SetUp from the top down: the tasks go before the images they draw, and the earlier
    // service returns before the game object is destroyed.
    void TearDown() override {
        m_World.core.DeleteTaskManage();
        GxNcImageSetPool::ReleaseAll();
        GxSetAnim2DService(m_PreviousService);
        m_Game.reset();
        GxUIReadbackFixture::TearDown();
    }

    std::unique_ptr<GxTestAnimGame> m_Game;

private:
    GxAnim2DServiceBase* m_PreviousService = nullptr;
};

TEST_F(GxUIButtonReadbackTest, AButtonShowsItsOffOverAndOnImages) {
    auto* button = new GxTaskUIButtonIs(m_Scene, nullptr, u"btn", 0);
    button->SetImagePath(u"uigis/rb/btn");
    button->SetPos(GxVector3(100, 50, 0));
    m_World.MakeCurrent(0, m_Scene);
    ASSERT_NE(button->GetImage(GxTaskUIButtonIs::kOff), nullptr);

    DrawAndRead(button);
    // The 16 by 16 face covers x 100 to 115 and y 50 to 65, so x = 116 and x = 99 are the first
    // columns outside it.
    EXPECT_TRUE(GxGpuColorNear(At(100, 50), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(115, 65), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(116, 58), kBlack));
    EXPECT_TRUE(GxGpuColorNear(At(99, 58), kBlack));

    m_Cursor.MoveTo(108, 58);
    m_World.manager->OnMouseMove(GxVector2(108, 58), 0);
    // The step comes before the draw because the button picks its image for the new hover state
    // there.
    m_World.manager->UpdateAll(0, 16667);
    DrawAndRead(button);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kGreen));

    m_World.manager->DispatchMouseLeftDown(GxVector2(108, 58), 0);
    m_World.manager->UpdateAll(0, 16667);
    DrawAndRead(button);
    // The pointer is still over the button, so blue here also shows that the on image wins over
    // the hover image.
    EXPECT_TRUE(GxGpuColorNear(At(100, 50), kBlue));
    EXPECT_TRUE(GxGpuColorNear(At(115, 65), kBlue));
}

TEST_F(GxUIButtonReadbackTest, ATextButtonCentresItsLinesInItsTextBox) {
    GxGetFontMap(3)->SetFont(20, nullptr);
    auto* button = new GxTaskUITextButtonIs(m_Scene, nullptr, u"text", 0);
    button->SetImagePath(u"uigis/rb/btn");
    button->SetPos(GxVector3(40, 20, 0));
    button->SetTextFontIndex(3);
    button->SetAutoAlign(2);
    button->SetText(u"W|W");
    m_World.MakeCurrent(0, m_Scene);
    // The box stands beside the 16 by 16 face: (60, 20) to (180, 140).
    button->SetClientRect(20, 0, 120, 120);
    DrawAndRead(button);

    // Each bound starts past the opposite end, so the first text pixel replaces all four. With no
    // text, right stays -1 and left 320, which the assertion below catches.
    int32_t left = 320, right = -1, top = 180, bottom = -1;
    for (int32_t y = 20; y < 140; ++y) {
        for (int32_t x = 60; x < 180; ++x) {
            // The low byte is blue: 0xFF in white, 0 in the red face and the black background.
            if ((At(x, y) & 0xFF) < 0x80) continue;  // the white text, not its dark edge
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, left) << "the text was drawn";
    EXPECT_GT(bottom - top, 30) << "two lines";
    // The box's middle is (60 + 180) / 2 = 120 across and (20 + 140) / 2 = 80 down; the tolerance
    // leaves room for the glyphs' own margins.
    EXPECT_NEAR((left + right) / 2.0, 120.0, 3.0);
    EXPECT_NEAR((top + bottom) / 2.0, 80.0, 4.0);
    EXPECT_TRUE(GxGpuColorNear(At(45, 25), kRed)) << "the face under it";
    GxGetFontMap(3)->Clear();
}

}  // namespace
