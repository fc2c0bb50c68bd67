// Text widgets drawn on the graphics device in the default face and read back:
// a typed line of CJK text, shadows and outlines, the colour of read text,
// text-panel alignment, the balloon's rows, the row colours of the list box
// and the menu, and the text log's visible lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/fonts.h"
#include "graphics/gdi_font_map.h"
#include "support/platform/gpu_draw_fixture.h"
#include "support/ui/ui_readback_fixture.h"
#include "ui/ui_list_box.h"
#include "ui/ui_menu.h"
#include "ui/ui_message_window.h"
#include "ui/ui_text_log.h"
#include "ui/ui_text_panel.h"
#include "ui/ui_tip_help.h"

namespace {

// Pixels are read as 0xAARRGGBB; the colour tests below ignore the alpha byte.
uint32_t Red(uint32_t c) {
    return (c >> 16) & 0xFF;
}
uint32_t Green(uint32_t c) {
    return (c >> 8) & 0xFF;
}
uint32_t Blue(uint32_t c) {
    return c & 0xFF;
}
// The threshold of 200 leaves out the darker antialiased rim, so a box of white pixels may be
// slightly smaller than the drawn glyph.
bool IsWhite(uint32_t c) {
    return Red(c) > 200 && Green(c) > 200 && Blue(c) > 200;
}
// The channel must be more than twice each of the others, so white and grey fail: 255 is not above
// 510. IsBluish and IsGreenish work alike.
bool IsReddish(uint32_t c) {
    return Red(c) > 150 && Red(c) > 2 * Green(c) && Red(c) > 2 * Blue(c);
}
bool IsBluish(uint32_t c) {
    return Blue(c) > 150 && Blue(c) > 2 * Red(c) && Blue(c) > 2 * Green(c);
}
bool IsGreenish(uint32_t c) {
    return Green(c) > 150 && Green(c) > 2 * Red(c) && Green(c) > 2 * Blue(c);
}
// Adds the channels, so a pure colour counts as lit: blue alone gives 255. A dark grey of 50 in
// each channel gives 150 and does not.
bool IsLit(uint32_t c) {
    return Red(c) + Green(c) + Blue(c) > 150;
}

// Bounds of the matching pixels, both ends included, so right - left is the width less one. The
// inverted start values let the first match set all four sides, and stay inverted if nothing
// matches.
struct Box {
    int32_t left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
    int32_t MidX() const { return (left + right) / 2; }
    int32_t MidY() const { return (top + bottom) / 2; }
};

class GxUITextReadbackTest : public GxUIReadbackFixture {
protected:
    void SetUp() override {
        GxUIReadbackFixture::SetUp();
        // Font slots 0-2 in the default face at the configured sizes.
        const int32_t sizes[] = {11, 15, 24};
        for (int32_t slot = 0; slot < 3; ++slot) GxGetFontMap(slot)->SetFont(sizes[slot], nullptr);
    }
    void TearDown() override {
        // The widgets go first, then the fonts they draw with, then the base fixture's own
        // teardown.
        m_World.core.DeleteTaskManage();
        for (int32_t slot = 0; slot < 3; ++slot) GxGetFontMap(slot)->Clear();
        GxUIReadbackFixture::TearDown();
    }

    // The pixels passing the test inside [x0, x1) by [y0, y1).
    Box Find(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
             const std::function<bool(uint32_t)>& test) const {
        // The search area excludes x1 and y1, while the box returned includes its right and bottom
        // pixels.
        Box box;
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                if (!test(At(x, y))) continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
        return box;
    }
    // The text region starts at the window's corner, so the tests can count cells and ruby band
    // straight from x and y.
    GxTaskUIMessageWindowFx* MessageWindow(float x, float y) {
        auto* window = new GxTaskUIMessageWindowFx(m_Scene, nullptr, u"$MESWIN", 0);
        window->SetPos(GxVector3(x, y, 0));
        window->SetTextRegion(0, 0, 300, 100);
        m_World.MakeCurrent(0, m_Scene);
        return window;
    }
};

TEST_F(GxUITextReadbackTest, ATypedLineOfCJKTextInTheDefaultFace) {
    GxTaskUIMessageWindowFx* window = MessageWindow(10, 20);
    // With shadow and outline off, a lit pixel can only come from a glyph, and a cell not yet
    // typed stays black.
    window->SetUseShadow(false);
    window->SetEdgeColor(0);
    window->SetMessageText(u"漢字かな", false, false, false, false);
    // Cells are 24 + 4 pixels apart, below the ruby band of 11.
    auto cellLit = [&](int32_t i) { return !Find(10 + i * 28, 31, 10 + i * 28 + 24, 55, IsLit).Empty(); };

    window->Update(0, 16667);
    DrawAndRead(window);
    EXPECT_TRUE(cellLit(0));
    EXPECT_FALSE(cellLit(1)) << "one character typed so far";

    // A second is enough to type the other three characters.
    window->Update(0, 1000000);
    DrawAndRead(window);
    for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(cellLit(i)) << i;
    // The fifth cell would start at x = 122.
    EXPECT_TRUE(Find(10 + 4 * 28, 20, 10 + 4 * 28 + 60, 60, IsLit).Empty()) << "nothing past the text";
    EXPECT_TRUE(Find(0, 0, 320, 20, IsLit).Empty()) << "nothing above the window";
}

TEST_F(GxUITextReadbackTest, ShadowsFallFurtherWithAnOutline) {
    GxTaskUIMessageWindowFx* window = MessageWindow(20, 20);
    // White text, red outline and blue shadow differ by channel, so each layer can be found by
    // colour alone.
    window->SetShadowColor(0xFF0000FFu);
    window->SetEdgeColor(0xFFFF0000u);
    window->SetMessageText(u"■", false, false, false, false);
    // Shows the text at once, without running the typing.
    window->ShowAll(true, false);
    DrawAndRead(window);
    const Box glyph = Find(0, 0, 320, 180, IsWhite);
    ASSERT_FALSE(glyph.Empty());
    ASSERT_GT(glyph.right - glyph.left, 4) << "a filled square";
    EXPECT_TRUE(IsReddish(At(glyph.left - 1, glyph.MidY()))) << "the outline, one pixel out";
    EXPECT_TRUE(IsReddish(At(glyph.MidX(), glyph.top - 1)));
    // The square's antialiased edge takes one more pixel, the outline one beyond it.
    EXPECT_TRUE(IsBluish(At(glyph.right + 3, glyph.MidY()))) << "the shadow, three pixels down and right";
    EXPECT_TRUE(IsBluish(At(glyph.right + 3, glyph.bottom + 3)));
    // Five pixels out lies beyond the shadow, which bounds its distance from above as well.
    EXPECT_FALSE(IsLit(At(glyph.right + 5, glyph.bottom + 5)));

    // Without an outline the shadow falls two pixels.
    window->SetEdgeColor(0);
    DrawAndRead(window);
    EXPECT_TRUE(Find(0, 0, 320, 180, IsReddish).Empty()) << "no outline";
    EXPECT_TRUE(IsBluish(At(glyph.right + 2, glyph.bottom + 2)));
    // The pixel that was shadow at three pixels must now be free of it, which tells the two
    // distances apart.
    EXPECT_FALSE(IsBluish(At(glyph.right + 3, glyph.bottom + 3)));
    // The shadow falls to one side only, so the left stays dark.
    EXPECT_FALSE(IsLit(At(glyph.left - 2, glyph.MidY())));
}

TEST_F(GxUITextReadbackTest, ReadTextTakesTheSecondColourExceptEscapeColours) {
    GxTaskUIMessageWindowFx* window = MessageWindow(10, 20);
    window->SetUseShadow(false);
    window->SetEdgeColor(0);
    // The middle of the square drawn in cell i.
    auto centre = [&](int32_t i) {
        const Box box = Find(10 + i * 28, 31, 10 + i * 28 + 24, 55, IsLit);
        return At(box.MidX(), box.MidY());
    };

    // The second flag marks the text as read. It is drawn whole at once here, while the unread
    // text below is completed with ShowAll.
    window->SetMessageText(u"■%a(0xFF0000)■", false, true, false, false);
    DrawAndRead(window);
    EXPECT_TRUE(GxGpuColorNear(centre(0), m_World.config->m_MeswinTextColor1)) << std::hex << centre(0);
    // The escape gives no alpha, yet the text is drawn opaque; its colour wins over the read
    // colour, as over the normal one below.
    EXPECT_TRUE(GxGpuColorNear(centre(1), 0xFFFF0000u)) << std::hex << centre(1);

    window->SetMessageText(u"■%a(0xFF0000)■", false, false, false, false);
    window->ShowAll(true, false);
    DrawAndRead(window);
    EXPECT_TRUE(GxGpuColorNear(centre(0), m_World.config->m_MeswinTextColor0)) << std::hex << centre(0);
    EXPECT_TRUE(GxGpuColorNear(centre(1), 0xFFFF0000u));
}

TEST_F(GxUITextReadbackTest, TextPanelsCentreAcrossAndNoticesCentreBothWays) {
    auto* panel = new GxTaskUITextPanelFx(m_Scene, nullptr, u"$NAMEWIN", 0);
    auto* notice = new GxTaskUINoticePanelFx(m_Scene, nullptr, u"tip_sysnotice", 0);
    m_World.MakeCurrent(0, m_Scene);
    for (GxTaskUIBase* widget : {static_cast<GxTaskUIBase*>(panel), static_cast<GxTaskUIBase*>(notice)}) {
        widget->SetPos(GxVector3(20, 20, 0));
        // The same position, box and text for both widgets, so any difference in the result comes
        // from the alignment.
        widget->SetClientRect(0, 0, 200, 140);
        widget->SetText(u"■");
    }
    struct Case {
        GxTaskUIBase* widget;
        int32_t align;
        bool centredAcross;
        bool centredDown;
    };
    // Each widget's align 0 has to come first: its glyph is the reference that the widget's next
    // two rows are measured from.
    const Case cases[] = {
        {panel, 0, false, false},  {panel, 1, true, false}, {panel, 2, true, true},
        {notice, 0, false, false}, {notice, 1, true, true}, {notice, 2, true, true},
    };
    Box reference;
    for (const Case& c : cases) {
        if (c.widget == panel) panel->SetAutoAlign(c.align);
        if (c.widget == notice) notice->SetAutoAlign(c.align);
        DrawAndRead(c.widget);
        const Box glyph = Find(0, 0, 320, 180, IsWhite);
        ASSERT_FALSE(glyph.Empty()) << c.align;
        // Moved by half of what the 24-pixel line leaves of the 200 by 140 box.
        if (c.align == 0) reference = glyph;
        // (200 - 24) / 2 = 88 across and (140 - 24) / 2 = 58 down. Comparing with the reference
        // cancels the glyph's own offset inside its line.
        EXPECT_EQ(glyph.left, reference.left + (c.centredAcross ? 88 : 0)) << c.align;
        EXPECT_EQ(glyph.top, reference.top + (c.centredDown ? 58 : 0)) << c.align;
        // The reference itself must lie near the box's corner at (20, 20); otherwise a shift
        // common to all cases would go unnoticed.
        EXPECT_LT(reference.left, 30);
        EXPECT_LT(reference.top, 40);
    }
}

TEST_F(GxUITextReadbackTest, TheBalloonsRowsBreakAtTheBar) {
    auto* tip = new GxTaskUITipHelpIs(m_Scene, nullptr, u"tip_help", 0);
    m_World.MakeCurrent(0, m_Scene);
    tip->SetPos(GxVector3(50, 40, 0));
    tip->SetText(u"■|■");
    tip->Show();
    DrawAndRead(tip);
    // Font slot 1 (15 pixels) from the padding (8): rows 15 pixels apart.
    const Box first = Find(50, 40, 90, 63, IsWhite);
    const Box second = Find(50, 63, 90, 90, IsWhite);
    ASSERT_FALSE(first.Empty());
    ASSERT_FALSE(second.Empty());
    EXPECT_EQ(second.top - first.top, 15);
    EXPECT_EQ(second.left, first.left);
    // 50 + 8 = 58 is the padded left edge; up to three more pixels are allowed for the glyph's own
    // margin.
    EXPECT_GE(first.left, 58);
    EXPECT_LT(first.left, 62);
}

TEST_F(GxUITextReadbackTest, ListBoxRowsShowSelectionHoverAndDisabledColours) {
    auto* list = new GxTaskUIListBoxFx(m_Scene, nullptr, u"list", 0);
    list->SetPos(GxVector3(10, 10, 0));
    list->SetWidth(200);
    list->SetHeight(100);
    list->m_SelectedColor = 0xFF0000FFu;
    list->m_HoverColor = 0xFF00FF00u;
    list->m_DisabledColor = 0xFFFF0000u;
    m_World.MakeCurrent(0, m_Scene);  // rows of 15 + 2 pixels
    // Row 2 cannot be chosen; the others can.
    for (int32_t i = 0; i < 4; ++i) list->AddItem(u"■", u"", 0, u"", i, u"")->m_Selectable = i != 2;
    m_Cursor.MoveTo(100, 10 + 17 + 8);
    // The click comes first and the move second, leaving the selection on row 1 and the hover on
    // row 3. In the other order both would end on row 1.
    list->OnMouseLeftDown(GxVector2(100, 10 + 17 + 8), 0, false);  // row 1
    list->OnMouseMove(GxVector2(100, 10 + 3 * 17 + 8), 0);         // row 3
    ASSERT_EQ(list->GetSelectedIndex(), 1);
    ASSERT_EQ(list->GetHoverIndex(), 3);
    DrawAndRead(list);
    // The middle of a row. The checks read it at x = 150, far right of the single square, so they
    // see the fill and not the text.
    auto band = [&](int32_t row) { return 10 + row * 17 + 8; };
    EXPECT_EQ(At(150, band(0)), kBlack) << "a plain row has no fill";
    EXPECT_TRUE(IsBluish(At(150, band(1)))) << "the selected row's fill";
    EXPECT_TRUE(IsGreenish(At(150, band(3)))) << "the hovered row's fill";
    EXPECT_FALSE(Find(10, 10, 40, 10 + 17, IsWhite).Empty()) << "a plain row's text";
    // Row 2 lies 2 x 17 = 34 pixels below the list's top, from y = 44 to 60.
    EXPECT_FALSE(Find(10, 10 + 34, 40, 10 + 51, IsReddish).Empty()) << "a row that cannot be chosen";
}

TEST_F(GxUITextReadbackTest, MenuRowsHighlightTheHoverAndColourTheSelectedAndDisabledTexts) {
    auto* menu = new GxTaskUIMenuIs(m_Scene, nullptr, u"menu", 0);
    menu->SetPos(GxVector3(10, 10, 0));
    menu->SetWidth(200);
    menu->SetHeight(20);
    menu->SetClientRect(0, 0, 200, 20);
    menu->m_HighlightColor = 0xFF00FF00u;
    menu->m_SelectedColor = 0xFF0000FFu;
    menu->m_DisabledColor = 0xFFFF0000u;
    m_World.MakeCurrent(0, m_Scene);  // no cells: rows of 20 below a header row
    // Row 1 is the disabled one.
    for (int32_t i = 0; i < 3; ++i) menu->AddItem(u"■", u"", i, u"")->m_Enabled = i != 1;
    // The header takes y 10 to 29, so row 0 starts at 30, row 1 at 50 and row 2 at 70.
    auto rowY = [](int32_t row) { return 10 + 20 * (row + 1); };
    // Selects row 2 before the pointer moves to row 0, so highlight and selected text colour can
    // be checked on separate rows.
    menu->OnMouseLeftDown(GxVector2(100, static_cast<float>(rowY(2) + 10)), 0, false);
    menu->OnMouseMove(GxVector2(100, static_cast<float>(rowY(0) + 10)), 0);
    ASSERT_EQ(menu->GetSelectedIndex(), 2);
    ASSERT_EQ(menu->GetHoverIndex(), 0);
    DrawAndRead(menu);
    EXPECT_TRUE(IsGreenish(At(150, rowY(0) + 10))) << "the hovered row's highlight";
    // The selection shows only in the text's colour, unlike the list box, which fills the row.
    EXPECT_EQ(At(150, rowY(2) + 10), kBlack) << "no fill for the selection";
    EXPECT_FALSE(Find(10, rowY(1), 40, rowY(2), IsReddish).Empty()) << "the disabled row";
    EXPECT_FALSE(Find(10, rowY(2), 40, rowY(3), IsBluish).Empty()) << "the selected row";
    EXPECT_TRUE(Find(0, 0, 320, rowY(0), IsLit).Empty()) << "the header row is empty without cells";
}

TEST_F(GxUITextReadbackTest, TheTextLogDrawsTheLinesFromItsValueInTheWidgetsColour) {
    auto* log = new GxTaskUITextLogFx(m_Scene, nullptr, u"log", 0);
    log->SetPos(GxVector3(10, 10, 0));
    // Five lines with three in view give a first visible line of 5 - 3 = 2.
    log->SetMaxView(3);
    m_World.MakeCurrent(0, m_Scene);
    // Line i holds i + 1 squares, in its own red that the drawing does not use.
    GxWString squares;
    // The string grows with each call, so a line's width tells which line it is.
    for (int32_t i = 0; i < 5; ++i) log->AddLine(squares += u"■", u"", 0xFFFF0000u);
    ASSERT_EQ(log->GetValueInt(), 2) << "the last three lines in view";
    DrawAndRead(log);
    // Red anywhere would mean that a line's own colour had been used.
    EXPECT_TRUE(Find(0, 0, 320, 180, IsReddish).Empty());
    // Lines 15 pixels apart, holding 3, 4 and 5 squares; each square advances
    // 15 / 2 x 2 + 1 = 16 pixels.
    std::vector<Box> lines;
    for (int32_t row = 0; row < 3; ++row) {
        // Two pixels are trimmed from the top and bottom of each 15-pixel row, so that a
        // neighbouring line's edge is not picked up.
        lines.push_back(Find(0, 10 + 15 * row + 2, 320, 10 + 15 * row + 13, IsWhite));
        ASSERT_FALSE(lines.back().Empty()) << row;
        EXPECT_EQ(lines.back().left, lines[0].left) << row;
    }
    // Each row is one square wider than the one above, which proves both the order and the
    // starting line.
    EXPECT_EQ(lines[1].right - lines[0].right, 16);
    EXPECT_EQ(lines[2].right - lines[1].right, 16);
    // Three squares span two full advances and the third glyph, so more than 32 pixels.
    EXPECT_GT(lines[0].right - lines[0].left, 2 * 16) << "three squares, not one";
    // The third row ends at y = 10 + 45 = 55.
    EXPECT_TRUE(Find(0, 10 + 45 + 2, 320, 180, IsLit).Empty()) << "no fourth line";
}

}  // namespace
