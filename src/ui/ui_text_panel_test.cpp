// Text panels and the notice panel: their text settings, saved keys, and the
// notice's slide in and out.
#include "ui/ui_text_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "support/ui/ui_fixture.h"
#include "ui/ui_text_box.h"

namespace {

class GxUITextPanelTest : public GxUIFixture {};

TEST_F(GxUITextPanelTest, TextPanelsTakeTheirFontFromTheModuleAndSaveTheirTextSettings) {
    auto* panelFx = new GxTaskUITextPanelFx(m_Scene, nullptr, u"$NAMEWIN", 0);
    auto* panelIs = new GxTaskUITextPanelIs(m_Scene, nullptr, u"name", 0);
    m_World.MakeCurrent(0, m_Scene);
    // The values a text panel has with no module applied: font 2 at 24 pixels, white text, centred
    // across.
    EXPECT_EQ(panelFx->GetTextFontIndex(), 2);
    EXPECT_EQ(panelFx->GetTextFontSize(), 24);
    EXPECT_EQ(panelFx->GetTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(panelFx->GetEdgeColor(), m_World.config->m_SystemEdgeColor);
    EXPECT_EQ(panelFx->GetAutoAlign(), 1);

    DBUIModuleRecord module;
    module.FontIndex = 4;
    panelIs->ApplyModuleData(module);
    EXPECT_EQ(panelIs->GetTextFontIndex(), 4);
    // The size follows the font index: only the index was in the record.
    EXPECT_EQ(panelIs->GetTextFontSize(), 20);

    panelFx->SetTextColor(0xFF112233u);
    panelFx->SetAutoAlign(2);
    const std::vector<std::string> keys = SaveAndLoad(panelFx, 7);
    // One key of the panel's own, then the six text settings. The image-set panel below has three
    // of its own, which makes nine.
    EXPECT_EQ(keys, (std::vector<std::string>{"m_ImageName", "m_TextFontIndex", "m_TextFontSize",
                                              "m_TextColor", "m_EdgeColor", "m_UseEdge", "m_AutoAlign"}));
    EXPECT_EQ(panelFx->GetTextColor(), 0xFF112233u);
    EXPECT_EQ(panelFx->GetAutoAlign(), 2);
    EXPECT_EQ(SaveAndLoad(panelIs, 9),
              (std::vector<std::string>{"m_ImageName", "m_ImageSetName", "m_PatternIndex", "m_TextFontIndex",
                                        "m_TextFontSize", "m_TextColor", "m_EdgeColor", "m_UseEdge",
                                        "m_AutoAlign"}));
    EXPECT_EQ(panelIs->GetTextFontIndex(), 4);
}

TEST_F(GxUITextPanelTest, ANoticeSlidesDownAtTheRightStaysAndSlidesOut) {
    auto* notice = new GxTaskUINoticePanelFx(m_Scene, nullptr, u"tip_sysnotice", 0);
    m_World.MakeCurrent(0, m_Scene);
    notice->SetWidth(300);
    notice->SetHeight(40);
    // Hidden first, so that the visibility checked below can only come from Show.
    notice->Hide();
    notice->Show(1000);

    auto at = [&](float x, float y) {
        EXPECT_NEAR(notice->GetPos().x, x, 0.01f);
        EXPECT_NEAR(notice->GetPos().y, y, 0.01f);
    };
    EXPECT_TRUE(notice->IsVisible());
    EXPECT_EQ(notice->GetAlpha(), 0);
    // 1280 - 300 - 8 = 972 across, and minus the height of 40 puts the notice wholly above the
    // screen.
    at(972, -40);
    // Half way down, eased out: 1 - 0.5^2.6 of the way.
    notice->Update(0, 125000);
    // Update takes microseconds, so 125000 is half of the 250 ms slide. 0.5^2.6 is about 0.165, so
    // y is about -40 + 48 x 0.835 = 0.08, nearly at rest already.
    at(972, -40 + 48 * (1 - std::pow(0.5f, 2.6f)));
    notice->Update(0, 125000);
    at(972, 8);
    EXPECT_EQ(notice->GetAlpha(), 255);
    // Uses up the whole hold of 1000 ms; the notice is still in place and opaque at its end.
    notice->Update(0, 1000000);
    at(972, 8);
    EXPECT_EQ(notice->GetAlpha(), 255);
    // Half way out, eased in: 0.5^2.6 of the way.
    notice->Update(0, 125000);
    // The way out is 1280 - 972 = 308 pixels. Eased in, half the time covers only about 51 of
    // them, to x = 1022.8.
    at(972 + 308 * std::pow(0.5f, 2.6f), 8);
    notice->Update(0, 125000);
    // One more frame lets the queue get past the finished slide to the hide.
    notice->Update(0, 16667);
    at(1280, 8);
    EXPECT_EQ(notice->GetAlpha(), 0);
    EXPECT_FALSE(notice->IsVisible());
    EXPECT_TRUE(notice->IsActionIdle());

    // Showing again starts afresh, whatever was queued.
    notice->Show(500);
    // The second call replaces the first. Had the 500 ms notice stayed queued, it would have been
    // gone after 1000 ms, but at 2250 ms the notice is still at rest.
    notice->Show(2000);
    at(972, -40);
    // A single Update carries its time over from the slide into the wait behind it.
    notice->Update(0, 250000 + 2000000);
    at(972, 8);
}

}  // namespace

namespace {

// A fixed width for every character makes the expected breaks independent of installed fonts.
int32_t TenPixels(const void*, char16_t) {
    return 10;
}

}  // namespace

// A notice names a file whole: a bracketed name the box would cut moves to
// the next line; one that fits, or one longer than a line, stays as it was.
TEST(GxUIKeepNamesWholeTest, ABracketedNameTheBoxWouldCutMovesToTheNextLine) {
    // In the first case the 27 characters take at least 270 pixels, more than the box's 250, while
    // the 20 of the name fit a line alone. At 400 all of it fits; at 150 a break would not save
    // the name. A name at the start of its line has nowhere better to go, a bar already present is
    // kept beside the new one, and a bracket that never closes is no name, however long the text.
    const struct {
        const GxWChar* text;
        int32_t box;
        const GxWChar* kept;
    } cases[] = {
        {u"图像文件未找到[cg/stand/taro/gone]", 250, u"图像文件未找到|[cg/stand/taro/gone]"},
        {u"图像文件未找到[cg/stand/taro/gone]", 400, u"图像文件未找到[cg/stand/taro/gone]"},
        {u"图像文件未找到[cg/stand/taro/gone]", 150, u"图像文件未找到[cg/stand/taro/gone]"},
        {u"[cg/stand/taro/gone] 未找到", 250, u"[cg/stand/taro/gone] 未找到"},
        {u"a|bcdefg[cg/bg/x]", 150, u"a|bcdefg|[cg/bg/x]"},
        {u"open [never closed", 100, u"open [never closed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GxUIKeepNamesWhole(c.text, c.box, 10, TenPixels, nullptr, u'|'), c.kept)
            << GxWideToUtf8(c.text) << " in " << c.box;
    }
}
