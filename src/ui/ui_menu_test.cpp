// The menu over the fixture cells: its rows' hit area, hover, help text,
// choice and event, its lookups after the rows are cleared and its cells.
#include "ui/ui_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/foundation/log_capture.h"
#include "support/ui/ui_fixture.h"
#include "ui/ui_panel.h"

namespace {

using Names = std::vector<std::string>;

// The panel and the menu are created under m_Scene and linked to each other; the tests use them by
// plain pointers and never delete them.
class GxUIMenuTest : public GxUIFixture {
protected:
    void SetUp() override {
        GxUIFixture::SetUp();
        help = new GxTaskUIPanelFx(m_Scene, nullptr, u"help", 0);
        menu = new GxTaskUIMenuIs(m_Scene, nullptr, u"menu", 0);
        // The path must be set before MakeCurrent below, since the tests rely on the cells and the
        // row height being there without calling LoadImage.
        menu->SetImagePath(u"uigis/test/menu");
        menu->SetPos(GxVector3(100.0f, 100.0f, 0.0f));
        menu->SetHelpPanel(help);
        m_World.MakeCurrent(0, m_Scene);  // the cells are 100 by 40: rows 40 high
    }
    // The middle row is the disabled one, so the tests can check that the enabled rows on both
    // sides keep their own indices.
    void Fill() {
        menu->AddItem(u"Load", u"load", 10, u"Load a game");
        menu->AddItem(u"Save", u"save", 11, u"Not now")->m_Enabled = false;
        menu->AddItem(u"Quit", u"quit", 12, u"Leave");
    }

    GxTaskUIPanelFx* help = nullptr;
    GxTaskUIMenuIs* menu = nullptr;
};

TEST_F(GxUIMenuTest, RowsTakeTheHoverAndTheClickButTheHeaderFooterAndDisabledRowsDoNot) {
    EXPECT_EQ(menu->GetContentHeight(), 80) << "no rows: header and footer";
    // With no rows the hit area has no height, so even the point just under the header misses.
    EXPECT_EQ(Click(150, 160), 0) << "an empty menu takes no clicks";
    Fill();
    EXPECT_EQ(menu->GetContentHeight(), 200);

    struct Row {
        float y;
        int32_t hover;
        const char16_t* help;
    };
    // The order matters: the disabled row must clear the hover left by row 0, and the footer must
    // clear the help text left by row 2.
    const Row rows[] = {
        {120, -1, u""},            // the header
        {160, 0, u"Load a game"},  // row 0 spans y 140 to 180
        {200, -1, u"Not now"},     // disabled: its help, no hover
        {240, 2, u"Leave"},        // row 2 spans y 220 to 260
        {280, -1, u""},            // the footer
    };
    for (const Row& row : rows) {
        MoveTo(150, row.y);
        EXPECT_EQ(menu->GetHoverIndex(), row.hover) << row.y;
        EXPECT_EQ(help->GetText(), row.help) << row.y;
    }

    Events();
    EXPECT_EQ(Click(150, 200), 0) << "a disabled row is never chosen";
    EXPECT_EQ(menu->GetSelectedIndex(), -1);
    EXPECT_EQ(Click(150, 240), 1);
    Step();
    // Exactly one event after both clicks also shows that the click on the disabled row raised
    // none.
    ASSERT_EQ(m_Scene->handled.size(), 1u);
    EXPECT_EQ(m_Scene->handled[0].m_Code, kUIEventItemSelect);
    EXPECT_EQ(m_Scene->handled[0].m_Value, 2);
    EXPECT_EQ(menu->GetSelectedIndex(), 2);
    // The selected text is the row's value text "quit", not the "Quit" it shows.
    EXPECT_EQ(menu->GetSelectedText(), u"quit");
    EXPECT_EQ(menu->GetSelectedValue(), 12);

    // Cleared rows leave no index behind them, and lookups outside the rows are null.
    menu->ClearItems();
    EXPECT_EQ(menu->GetSelectedIndex(), -1);
    EXPECT_EQ(menu->GetHoverIndex(), -1);
    EXPECT_EQ(menu->GetSelectedText(), u"");
    EXPECT_EQ(menu->GetSelectedValue(), -1);
    EXPECT_EQ(menu->GetItem(0), nullptr);
    EXPECT_EQ(menu->GetItem(-1), nullptr);
    EXPECT_EQ(menu->GetColumnWidth(0), nullptr);
    menu->AddItem(u"New", u"new", 1, u"");
    EXPECT_EQ(menu->GetSelectedText(), u"") << "a new row is not selected by an old index";
}

TEST_F(GxUIMenuTest, TheCellsStackHeaderBodiesFooterAndAMissingCellIsReported) {
    Fill();
    // Called with its result dropped, so that earlier drawing does not count in the list compared
    // below.
    Drawn();
    menu->Draw(0, GxTaskUIBase::kRenderList);
    // One header, three bodies for three rows and one footer make five names, in drawing order.
    EXPECT_EQ(Drawn(),
              (Names{"menu_head.png", "menu_body.png", "menu_body.png", "menu_body.png", "menu_foot.png"}));

    GxTestLogCapture log;
    auto* broken = new GxTaskUIMenuIs(m_Scene, nullptr, u"broken", 0);
    // The set "uigis/test" exists but has no cells for "btn", so the load gets past the set and
    // fails at the first suffix.
    broken->SetImagePath(u"uigis/test/btn");
    EXPECT_FALSE(broken->LoadImage());
    EXPECT_TRUE(log.HasError(u"GxTaskUIMenuIs/Image not found:btn_head.png")) << "the first missing cell";
    // The height was never set, so (0 + 2) * 0 stays 0.
    EXPECT_EQ(broken->GetContentHeight(), 0) << "no size taken";
    // Here the set itself is missing, which takes the other message and names the set's file
    // instead of a cell.
    broken->SetImagePath(u"uigis/none/menu");
    EXPECT_FALSE(broken->LoadImage());
    EXPECT_TRUE(log.HasError(u"GxTaskUIMenuIs/ImageSet wasn't Loaded:uigis/none.gis"));
}

}  // namespace
