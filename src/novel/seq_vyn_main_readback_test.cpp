// The main novel scene drawn on the graphics device through its render lists
// and read back: a typed line, then the same frame with the windows hidden by
// the player; the background rule wipe half-way; the save thumbnail.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/fonts.h"
#include "core/frame_render_targets.h"
#include "core/ui_manage.h"
#include "core/user_config_base.h"
#include "foundation/byte_order.h"
#include "graphics/gdi_font_map.h"
#include "graphics/image_file.h"
#include "novel/seq_vyn_main.h"
#include "support/novel/vyn_test_fixture.h"
#include "support/ui/ui_readback_fixture.h"
#include "ui/ui_message_window.h"

namespace {

bool IsLit(uint32_t c) {
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) > 150;
}

class SeqVynMainReadbackTest : public GxUIReadbackFixture {
protected:
    void SetUp() override {
        GxUIReadbackFixture::SetUp();
        GxGetFontMap(GxTaskUIMessageWindowFx::kDefaultTextFont)->SetFont(24, nullptr);
        m_Previous = VynSetServices({&m_Data, &m_Sound});
        m_World.core.CreateUserConfig()->m_TextWaitTime = 0;
        VynLoadTestTables(m_Game, m_Tables.Tables(), VynTestModules(), VynTestLayouts(), VynTestCharacters());
        VynRegisterTestWidgets(m_World.core.GetUIWidgetFactory());
        m_Novel = new SeqVynMain(m_World.root);
        m_World.MakeCurrent(0, m_Novel);
    }
    void TearDown() override {
        m_World.core.DeleteTaskManage();
        GxGetFontMap(GxTaskUIMessageWindowFx::kDefaultTextFont)->Clear();
        VynSetServices(m_Previous);
        GxUIReadbackFixture::TearDown();
    }

    int32_t LitIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        int32_t lit = 0;
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) lit += IsLit(At(x, y)) ? 1 : 0;
        }
        return lit;
    }

    GxTestGameFolder m_Game;
    GxTestEngineTablesScope m_Tables;
    VynFakeGameData m_Data;
    VynFakeSound m_Sound;
    SeqVynMain* m_Novel = nullptr;

private:
    VynServices m_Previous;
};

TEST_F(SeqVynMainReadbackTest, ATypedLineShowsUntilThePlayerHidesTheWindows) {
    GxTaskUIMessageWindowFx* window = m_Novel->GetMessageWindow();
    ASSERT_NE(window, nullptr);
    window->SetMessageText(u"漢字", true, false, false, false);
    m_World.manager->UpdateAll(0, 16667);
    ASSERT_TRUE(window->IsClickWaiting());

    DrawScene();
    // The window stands at (10, 20); its two characters are 24 pixels high.
    EXPECT_GT(LitIn(10, 20, 80, 70), 20) << "the line is drawn";
    EXPECT_EQ(LitIn(0, 100, 320, 180), 0) << "nothing below the window";

    m_World.ui->m_WindowHidden = true;
    DrawScene();
    EXPECT_EQ(LitIn(0, 0, 320, 180), 0) << "hidden by the player: nothing is drawn";

    m_World.manager->DispatchMouseLeftDown(GxVector2(100.0f, 100.0f), 0);
    DrawScene();
    EXPECT_GT(LitIn(10, 20, 80, 70), 20) << "the click shows them again";
    EXPECT_TRUE(window->IsClickWaiting()) << "and does nothing else";
}

// The scene waiting for a click with a typed line is still: the gpu layer's
// frame comparison neither draws nor presents it again, and the click's next
// character is presented at once. The fixture's depth buffer is bound and
// never cleared nor written, and the click's new glyph is made in the middle
// of the window's glyphs: both once cost a redraw in every frame or a second
// present after the click.
TEST_F(SeqVynMainReadbackTest, AWaitingLineIsNotPresentedAgainUntilAClickMovesItOn) {
    GxTaskUIMessageWindowFx* window = m_Novel->GetMessageWindow();
    ASSERT_NE(window, nullptr);
    GxGpuDevice* device = GxGraphics::Device();
    ASSERT_TRUE(device->GetFrameComparison());
    window->SetMessageText(u"漢字%c後", true, false, false, false);
    for (int32_t i = 0; i < 3; ++i) RunFrame();
    ASSERT_TRUE(window->IsClickWaiting());
    const GxGpuFrameStats waiting = device->GetFrameStats();

    for (int32_t i = 0; i < 120; ++i) RunFrame();  // two seconds
    const GxGpuFrameStats waited = device->GetFrameStats();
    EXPECT_EQ(waited.framesPresented, waiting.framesPresented) << "nothing presented while waiting";
    EXPECT_EQ(waited.framesSkipped, waiting.framesSkipped + 120);
    EXPECT_EQ(waited.damagedPixels, waiting.damagedPixels) << "nor drawn";

    m_World.manager->DispatchMouseLeftDown(GxVector2(100.0f, 100.0f), 0);
    RunFrame();
    const GxGpuFrameStats clicked = device->GetFrameStats();
    EXPECT_EQ(window->GetShownCharCount(), 3);
    EXPECT_EQ(clicked.framesPresented, waited.framesPresented + 1) << "the click's change is shown";
    EXPECT_GT(clicked.damagedPixels, waited.damagedPixels);
    for (int32_t i = 0; i < 10; ++i) RunFrame();
    EXPECT_EQ(device->GetFrameStats().framesPresented, clicked.framesPresented) << "still again";
}

}  // namespace

namespace {

class SeqVynMainCaptureTest : public SeqVynMainReadbackTest {
protected:
    void SetUp() override {
        SeqVynMainReadbackTest::SetUp();
        ASSERT_TRUE(GxCreateFrameRenderTargets());
        m_World.core.SetSceneRender(&GxGetFrameRenderTargets());
    }
    void TearDown() override {
        m_World.core.SetSceneRender(&m_World.render);
        GxReleaseFrameRenderTargets();
        SeqVynMainReadbackTest::TearDown();
    }
    GxTaskLayer* Layer(const GxWChar* name) const {
        return dynamic_cast<GxTaskLayer*>(m_World.manager->FindTaskByName(name));
    }
};

TEST_F(SeqVynMainCaptureTest, TheRuleWipeHalfWayShowsTheOldSceneWhereTheRuleIsBright) {
    // The rule: black in the left half of the screen, white in the right.
    m_Game.Write("cg/tr/.folder", "");
    std::vector<uint32_t> rule(size_t{1280} * 720);
    for (size_t i = 0; i < rule.size(); ++i) rule[i] = (i % 1280) < 160 ? 0xFF000000u : 0xFFFFFFFFu;
    ASSERT_EQ(GxSavePngFile(u"cg/tr/half.png", 1280, 720, rule.data()), 1);
    GxTaskLayer* background = Layer(kVynBGLayerName);
    background->LoadSolidColor(0xFFFF0000u, 0);
    ASSERT_TRUE(m_Novel->CaptureSceneForBGTransit());
    m_Novel->StartBGTransit(u"", u"cg/tr/half.png", 1000, false);
    background->LoadSolidColor(0xFF00FF00u, 0);
    m_World.manager->UpdateAll(0, 500000);
    ASSERT_TRUE(m_Novel->IsBGTransiting());

    DrawScene();
    EXPECT_EQ(At(60, 150) & 0xFFFFFFu, 0x00FF00u) << "the dark rule: the new background already";
    EXPECT_EQ(At(260, 150) & 0xFFFFFFu, 0xFF0000u) << "the bright rule: still the old scene";

    m_World.manager->UpdateAll(0, 500000);
    EXPECT_FALSE(m_Novel->IsBGTransiting());
    DrawScene();
    EXPECT_EQ(At(260, 150) & 0xFFFFFFu, 0x00FF00u) << "the wipe is over";
}

TEST_F(SeqVynMainCaptureTest, TheThumbnailShowsTheKnockoutOverlayTheScreenDoesNot) {
    Layer(kVynBGLayerName)->LoadSolidColor(0xFFFF0000u, 0);
    GxTaskLayer* knockout = Layer(kVynBGWLayerName);
    knockout->LoadSolidColor(0xFF0000FFu, 0);
    m_Novel->CaptureThumbnail();
    EXPECT_FALSE(knockout->IsVisible());
    GxBinBuffer& thumbnail = GxGetFrameRenderTargets().GetThumbnail();
    ASSERT_EQ(thumbnail.GetSize(), 160u * 90u * 4u);
    EXPECT_EQ(GxLoadLE<uint32_t>(thumbnail.GetData() + (45 * 160 + 150) * 4), 0xFF0000FFu);
    DrawScene();
    EXPECT_EQ(At(60, 150) & 0xFFFFFFu, 0xFF0000u);
}

}  // namespace
