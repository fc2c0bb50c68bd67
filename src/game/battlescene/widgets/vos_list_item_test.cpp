// List rows: their state images read back, presses, drags and releases, the
// cell helpers, font-map alpha and the placement of cell widgets.
#include "game/battlescene/widgets/vos_list_item.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/fonts.h"
#include "graphics/gdi_font_map.h"
#include "support/game/battlescene/widgets/vos_widget_test_fixture.h"

namespace {

using namespace vos_widget_test;

// Rows are built under m_Scene, which collects the event codes they raise. TakeCodes hands out the
// codes gathered since the last call, so each check covers only the steps after the previous one.
class VosListItemTest : public VosWidgetTest {
protected:
    // Places the row at (100, 50), so the point (108, 58) used throughout lies 8 pixels inside its
    // corner. The default state bit 1 makes the row pressable but not draggable.
    VosTaskUIListViewItemIs* MakeRow(const GxWString& image, int32_t stateBit = 1) {
        auto* row = new VosTaskUIListViewItemIs(m_Scene, nullptr, u"row", 0);
        row->SetImagePath(u"uigis/vw/" + image);
        row->SetPos(GxVector3(100, 50, 0));
        row->SetStateFlag(stateBit);
        return row;
    }
    // The brightest red channel in the box.
    int MaxRed(int x0, int y0, int x1, int y1) const {
        // The right and lower bounds are exclusive, and an empty box gives 0. The maximum is taken
        // because glyph edges are blended and only the inside of a stroke shows the full opacity.
        int best = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) best = std::max(best, static_cast<int>((At(x, y) >> 16) & 0xFF));
        return best;
    }
};

// Follows one click through the countdown that OnMouseLeftDown starts and UpdateRow runs down.
TEST_F(VosListItemTest, StateImagesFollowHoverPressAndAPressedLookOfFifteenFrames) {
    VosTaskUIListViewItemIs* row = MakeRow(u"row");
    m_World.MakeCurrent(0, m_Scene);
    DrawAndRead(row);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kRed)) << "off at rest";

    MoveTo(108, 58);
    Step();
    DrawAndRead(row);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kGreen)) << "over while hovered";

    // Press and release both arrive before the next step, so the release has already replaced the
    // press mark. What keeps the pressed image up is the countdown alone, not a held button.
    m_World.manager->DispatchMouseLeftDown(GxVector2(108, 58), 0);
    m_World.manager->OnMouseLeftUp(GxVector2(108, 58), 0);
    // Frame n sees 16 - n steps left: 15 on the first and 1 on the fifteenth, both still pressed.
    for (int frame = 1; frame <= 15; ++frame) {
        Step();
        DrawAndRead(row);
        EXPECT_TRUE(GxGpuColorNear(At(108, 58), kBlue)) << "pressed on frame " << frame;
    }
    // The countdown is now 0 and the pointer still lies on the row, so the hover image returns
    // rather than the off image.
    Step();
    DrawAndRead(row);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kGreen)) << "over again on frame 16";
    // Entering came with the pointer's move, before the click, so 7 stands ahead of the press and
    // the release.
    EXPECT_EQ(m_Scene->TakeCodes(), (std::vector<int32_t>{7, 1, 4}));

    // Leaving: event 8 and the off image.
    MoveTo(10, 10);
    Step(2);
    EXPECT_EQ(m_Scene->TakeCodes(), (std::vector<int32_t>{8}));
    DrawAndRead(row);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kRed));
}

// The keyboard's focus shows on a row (a deck slot) as the pointer's hover
// does, until the pointer moves.
TEST_F(VosListItemTest, AKeyFocusedRowShowsItsOverImageUntilThePointerMoves) {
    VosTaskUIListViewItemIs* row = MakeRow(u"row");
    m_World.MakeCurrent(0, m_Scene);
    // The pointer is parked off the row first, so the green below can come only from the key
    // focus.
    MoveTo(10, 10);
    Step();
    row->SetKeyFocus(true);
    Step();
    DrawAndRead(row);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kGreen)) << "over while focused";
    // The new place is still outside the row: the move alone drops the focus, and no hover takes
    // over.
    MoveTo(12, 12);
    Step();
    EXPECT_FALSE(row->HasKeyFocus());
    DrawAndRead(row);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kRed)) << "off once the pointer moved";
}

// The "half" set stands for a row with only some of its state images, so the fallbacks are what
// gets drawn.
TEST_F(VosListItemTest, AMissingOnImageUsesOverAndAMissingNotAvailableImageUsesOff) {
    VosTaskUIListViewItemIs* row = MakeRow(u"half");
    m_World.MakeCurrent(0, m_Scene);
    MoveTo(108, 58);
    m_World.manager->DispatchMouseLeftDown(GxVector2(108, 58), 0);
    Step();
    DrawAndRead(row);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kGreen)) << "pressed shows _over";
    // No step follows, so the row's image index is still that of the press. The off image appears
    // at once because drawing looks at the enabled flag first.
    row->SetEnabled(false);
    DrawAndRead(row);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kRed)) << "disabled shows _off";
}

TEST_F(VosListItemTest, ADisabledRowDrawsItsCellsOnlyWhenAsked) {
    VosTaskUIListViewItemIs* row = MakeRow(u"row");
    VosListItemElement element;
    // With an empty text DrawText returns at once, which leaves a cell of just an icon.
    VosListItemCell* icon = VosListItemElement::AddTextCell(element.m_Cells, u"mana_fire_s", u"");
    // Set before SetElement, which copies the cells; a change to this pointer afterwards would not
    // reach the row.
    icon->m_Offset = GxVector2(40, 0);
    row->SetElement(element, false);
    m_World.MakeCurrent(0, m_Scene);
    DrawAndRead(row);
    // The icon starts at (140, 50), the row's corner plus the offset, so this point lies 2 pixels
    // inside it.
    EXPECT_TRUE(GxGpuColorNear(At(142, 52), kWhite)) << "the icon cell at its offset";

    row->SetEnabled(false);
    DrawAndRead(row);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kRed)) << "the not-available image";
    EXPECT_TRUE(GxGpuColorNear(At(142, 52), kBlack)) << "no cells";
    // Brings the cells back while the row stays disabled; the flag is read on each draw, so no
    // step is needed.
    row->m_IsDrawCellsDisabled = true;
    DrawAndRead(row);
    EXPECT_TRUE(GxGpuColorNear(At(142, 52), kWhite));
}

TEST_F(VosListItemTest, BitOnePressesAndBitTwoAlsoDragsTheIdsLowWord) {
    struct Case {
        int32_t bit;
        bool drags;
        float y;
    };
    // The rows stand 40 pixels apart so that a click meets one of them. Bit 0 sets a flag that the
    // press does not look at, so that row must stay silent.
    const Case cases[] = {{1, false, 50}, {2, true, 90}, {0, false, 130}};
    std::vector<VosTaskUIListViewItemIs*> rows;
    for (const Case& c : cases) {
        VosTaskUIListViewItemIs* row = MakeRow(u"row", c.bit);
        row->SetPos(GxVector3(100, c.y, 0));
        row->SetSystemSoundID(7);
        VosListItemElement element;
        // An id wider than 32 bits: its low half is 5, and the 1 in the upper half must not show
        // up in the drag.
        element.m_ID = 0x100000005ull;
        row->SetElement(element, false);
        rows.push_back(row);
    }
    m_World.MakeCurrent(0, m_Scene);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Case& c = cases[i];
        VosTaskUIListViewItemIs* row = rows[i];
        m_World.sound.m_Played.clear();
        // The pointer is not moved onto the row first, so no entering code comes before the press.
        m_World.manager->DispatchMouseLeftDown(GxVector2(108, c.y + 8), 0);
        Step();
        // Without bit 1 or 2 a row takes no press.
        EXPECT_EQ(m_Scene->TakeCodes(), c.bit == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{1})
            << c.bit;
        // The drag state is the difference between the two pressable rows: both report event 1,
        // but only bit 2 starts a drag.
        EXPECT_EQ(row->GetDragState().m_Pressed != 0, c.drags) << c.bit;
        if (c.drags) {
            EXPECT_EQ(row->GetDragState().m_Words[0], 5);
            EXPECT_EQ(row->GetDragState().m_PressY, c.y + 8);
            // The pair is the drag sound's number, 4, and the sound id given to the row above, 7.
            EXPECT_EQ(m_World.sound.m_Played, (std::vector<std::pair<int32_t, int32_t>>{{4, 7}}));
        } else {
            EXPECT_TRUE(m_World.sound.m_Played.empty());
        }
        // A release elsewhere raises nothing but ends the drag.
        m_World.manager->OnMouseLeftUp(GxVector2(5, 5), 0);
        Step();
        EXPECT_TRUE(m_Scene->TakeCodes().empty());
        EXPECT_EQ(row->GetDragState().m_Pressed, 0);
    }
}

TEST_F(VosListItemTest, CellHelpersFillTheirDefaults) {
    VosListItemElement element;
    // The index -1 must leave the default bitmap font 1 in place, which is checked before the next
    // append, while the pointer is certain to hold.
    VosListItemCell* number = VosListItemElement::AddNumberCell(element.m_Cells, 42, -1);
    EXPECT_TRUE(number->m_IsBitmapFont);
    EXPECT_EQ(number->m_Text, u"42");
    EXPECT_EQ(number->m_BitmapFontIndex, 1);
    VosListItemCell* mapped = VosListItemElement::AddCell(element.m_Cells, 2, false, u"x");
    EXPECT_EQ(mapped->m_FontMapIndex, 2);
    // A font-map cell writes only its own index; the bitmap index keeps its default.
    EXPECT_EQ(mapped->m_BitmapFontIndex, 1);
    // Two cells were added, so 2 is the first index past the end.
    EXPECT_EQ(element.GetCell(2), nullptr);
    EXPECT_EQ(element.GetCell(-1), nullptr);
    ASSERT_NE(element.GetCell(1), nullptr);
    // The copy has its own vector of cells, with the texts carried over.
    const VosListItemElement copy = element;
    EXPECT_EQ(copy.m_Cells.size(), 2u);
    EXPECT_EQ(copy.m_Cells[1].m_Text, u"x");
}

TEST_F(VosListItemTest, FontMapTextIsDrawnHalfAsOpaqueAgainAtMostOne) {
    // Font maps are reached by index and shared, so the font set here is cleared again at the end
    // of the test.
    GxGetFontMap(3)->SetFont(20, nullptr);
    struct Case {
        float alpha;
        float drawn;
    };
    // 0.4 * 1.5 gives 0.6, while 0.8 * 1.5 would be 1.2 and is held at 1.0.
    for (const Case& c : {Case{0.4f, 0.6f}, Case{0.8f, 1.0f}}) {
        // A new cell for each case, because the raised alpha stays in the cell and would carry
        // over into the next one.
        VosListItemCell cell;
        cell.m_FontMapIndex = 3;
        cell.m_Text = u"WWW";
        cell.m_Color.a = c.alpha;
        ASSERT_TRUE(GxGraphics::BeginScene());
        // On black, white text at alpha 0.6 reads as a red of about 153, so the channel measures
        // the opacity directly. The black outline adds nothing to it.
        GxGraphics::Clear(kGxGpuClearTarget, kBlack, 1.0f, 0, nullptr);
        GxGraphics::EndScene();
        {
            GxUIDrawScope scope;
            // Called directly, not through DrawCells, which would set the alpha back after the
            // text and hide the raised value checked below.
            VosListItemElement::DrawText(cell, GxVector3(20, 20, 0));
        }
        ReadBackBuffer();
        EXPECT_FLOAT_EQ(cell.m_Color.a, c.drawn);
        EXPECT_NEAR(MaxRed(20, 20, 120, 60), c.drawn * 255.0f, 3.0f) << c.alpha;
    }
    GxGetFontMap(3)->Clear();
}

TEST_F(VosListItemTest, CellWidgetsMoveOnlyWithThePlacementFlag) {
    VosTaskUIListViewItemIs* row = MakeRow(u"row");
    auto* widget = new GxFakeWidget(m_Scene, nullptr, u"thumb", 0);
    widget->SetPos(GxVector3(1, 2, 0));
    VosListItemElement element;
    VosListItemCell* cell = VosListItemElement::AddWidgetCell(element.m_Cells, widget);
    cell->m_Offset = GxVector2(10, 20);
    cell->m_Value = 9.0;
    cell->m_IsWidgetEnabled = false;
    element.m_IsWidgetPlacement = false;
    row->SetElement(element, true);
    // With apply set, the flag and the value reach the widget at once, before any draw.
    EXPECT_FALSE(widget->IsEnabled());
    EXPECT_EQ(widget->GetValue(), 9.0);
    m_World.MakeCurrent(0, m_Scene);
    DrawAndRead(row);
    EXPECT_EQ(widget->GetPos(), GxVector3(1, 2, 0));
    // Changed through the row, since the local element is no longer connected to what the row
    // draws.
    row->GetElement().m_IsWidgetPlacement = true;
    DrawAndRead(row);
    // The row's (100, 50) plus the offset (10, 20).
    EXPECT_EQ(widget->GetPos(), GxVector3(110, 70, 0));
    // The widget is the scene's child, not the row's, so it disappears only because the row passes
    // its visibility on to its cells.
    row->Hide();
    EXPECT_FALSE(widget->IsVisible());
}

// A cell's widget lands at the row's place + the offset on the screen,
// whether it lies beside the row or under it (a child's own position is its
// parent's: the row's place counted once, not twice).
TEST_F(VosListItemTest, ACellWidgetUnderTheRowStandsAtTheOffsetInsideIt) {
    VosTaskUIListViewItemIs* row = MakeRow(u"row");  // at (100, 50)
    auto* beside = new GxFakeWidget(m_Scene, nullptr, u"beside", 0);
    auto* under = new GxFakeWidget(row, nullptr, u"under", 0);
    VosListItemElement element;
    // On the screen: 100 + 112 and 50 + 100, which gives (212, 150).
    VosListItemElement::AddWidgetCell(element.m_Cells, beside)->m_Offset = GxVector2(112, 100);
    VosListItemElement::AddWidgetCell(element.m_Cells, under)->m_Offset = GxVector2(8, 8);
    row->SetElement(element, true);
    m_World.MakeCurrent(0, m_Scene);
    DrawAndRead(row);
    EXPECT_EQ(beside->GetWorldPos(), GxVector3(212, 150, 0));
    EXPECT_EQ(under->GetWorldPos(), GxVector3(108, 58, 0));
    // The row's own place is taken off again: 108 - 100 and 58 - 50. Without that the widget would
    // stand at (208, 108) on the screen.
    EXPECT_EQ(under->GetPos(), GxVector3(8, 8, 0));
}

// A missing state image and icon are reported once; a row whose image set is
// not loaded (a card grid's rows have none) is not reported at all.
TEST_F(VosListItemTest, MissingImagesAndIconsAreReportedOnceNotPerFrameAndAMissingSetNot) {
    // Two different cases: this row's path leads to no image set at all, while the row below has a
    // set that lacks its off image.
    auto* lost = new VosTaskUIListViewItemIs(m_Scene, nullptr, u"lost", 0);
    lost->SetImagePath(u"uigis/none/row");
    VosTaskUIListViewItemIs* row = MakeRow(u"nothing");
    VosListItemElement element;
    VosListItemElement::AddTextCell(element.m_Cells, u"no_such_icon", u"");
    row->SetElement(element, false);
    m_World.MakeCurrent(0, m_Scene);
    // Several draws, so that a message repeated on each frame would be counted three times.
    for (int frame = 0; frame < 3; ++frame) {
        DrawAndRead(row);
        DrawAndRead(lost);
    }
    int images = 0, icons = 0, sets = 0;
    for (const GxWString& line : m_Log.Errors()) {
        if (line.find(u"Image not found:nothing_off.png") != GxWString::npos) ++images;
        if (line.find(u"ImageSet wasn't Loaded") != GxWString::npos) ++sets;
    }
    // A missing icon is only a slight error, so it is looked for in the other list.
    for (const GxWString& line : m_Log.SlightErrors())
        if (line.find(u"no_such_icon") != GxWString::npos) ++icons;
    EXPECT_EQ(images, 1);
    EXPECT_EQ(sets, 0);
    EXPECT_EQ(icons, 1);
}

}  // namespace
