// The list box: its geometry from the image, scrolling by value and wheel with
// the linked bar, hover and help text, the choice and its event, and the kept keys.
#include "ui/ui_list_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui/ui_fixture.h"

namespace {

class GxUIListBoxTest : public GxUIFixture {
protected:
    void SetUp() override {
        GxUIFixture::SetUp();
        help = new GxTaskUIPanelFx(m_Scene, nullptr, u"help", 0);
        bar = new GxTaskUIPanelFx(m_Scene, nullptr, u"bar", 0);
        list = new GxTaskUIListBoxFx(m_Scene, nullptr, u"list", 0);
        list->SetPos(GxVector3(100.0f, 100.0f, 0.0f));
        list->SetWidth(200);
        list->SetHeight(100);
        list->SetClientRect(10, 5, 0, 0);
        list->SetHelpPanel(help);
        list->SetScrollBar(bar);
        m_World.MakeCurrent(0, m_Scene);  // no image: the client box and rows from the size
    }
    // Rows "0" to "n-1"; row 3 cannot be chosen.
    void Fill(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            const GxWString text = GxUtf8ToWide(std::to_string(i));
            GxUIListBoxItem* item = list->AddItem(text, u"", 0, u"v" + text, 100 + i, u"help " + text);
            item->m_Selectable = i != 3;
        }
    }
    // The y of the middle of visible row r.
    static float RowY(int32_t r) { return 100.0f + 5.0f + 17.0f * static_cast<float>(r) + 8.0f; }

    GxTaskUIPanelFx* help = nullptr;
    GxTaskUIPanelFx* bar = nullptr;
    GxTaskUIListBoxFx* list = nullptr;
};

TEST_F(GxUIListBoxTest, TheScrollPositionStaysInItsRangeAndTheBarFollows) {
    EXPECT_EQ(list->GetClientWidth(), 190) << "width less the client left";
    EXPECT_EQ(list->GetClientHeight(), 95);
    EXPECT_EQ(list->GetVisibleRowCount(), 5) << "95 / (15 + 2)";

    Fill(3);
    EXPECT_EQ(bar->GetMax(), 0.0) << "fewer rows than fit";
    list->SetValueInt(2);
    EXPECT_EQ(list->GetValue(), 0.0);

    Fill(5);  // 8 rows
    EXPECT_EQ(bar->GetMax(), 3.0);
    const struct {
        double set;
        double got;
    } values[] = {{10.0, 3.0}, {-1.0, 0.0}, {2.0, 2.0}};
    for (const auto& v : values) {
        list->SetValue(v.set);
        EXPECT_EQ(list->GetValue(), v.got) << v.set;
    }
    list->SetValueBool(true);
    EXPECT_EQ(list->GetValue(), 1.0);

    // The wheel only over the widget: down one row, up one row, never past the ends.
    MoveTo(150, RowY(1));
    EXPECT_EQ(m_World.manager->OnMouseWheel(GxVector2(150, RowY(1)), -120, 0), 1);
    EXPECT_EQ(list->GetValue(), 2.0);
    EXPECT_EQ(bar->GetValue(), 2.0);
    EXPECT_EQ(list->GetHoverIndex(), -1) << "the wheel forgets the hover";
    EXPECT_EQ(list->OnMouseWheel(GxVector2(500, 500), -120, 0), 0);
    EXPECT_EQ(list->GetValue(), 2.0);
    for (int32_t i = 0; i < 4; ++i) list->OnMouseWheel(GxVector2(150, RowY(1)), 240, 0);
    EXPECT_EQ(list->GetValue(), 0.0);

    list->ClearItems();
    EXPECT_EQ(list->GetValue(), 0.0);
    EXPECT_EQ(bar->GetMax(), 0.0);
    EXPECT_EQ(list->GetItem(0), nullptr);
    EXPECT_EQ(list->GetColumnWidth(0), nullptr);
}

TEST_F(GxUIListBoxTest, HoverHelpAndChoiceFollowTheScrolledRows) {
    Fill(8);
    list->SetValueInt(2);  // rows 2 to 6 are shown
    struct Row {
        float y;
        int32_t hover;
        const char16_t* help;
    };
    const Row rows[] = {
        {RowY(0), 2, u"help 2"},
        {RowY(1), -1, u"help 3"},  // cannot be chosen: its help, no hover
        {RowY(4), 6, u"help 6"},
        {400.0f, -1, u""},  // below the widget
    };
    for (const Row& row : rows) {
        MoveTo(150, row.y);
        EXPECT_EQ(list->GetHoverIndex(), row.hover) << row.y;
        EXPECT_EQ(help->GetText(), row.help) << row.y;
    }

    Events();
    struct Click_ {
        float y;
        int32_t selected;
    };
    // A click that chooses nothing still raises the event, with no selection.
    const Click_ clicks[] = {{RowY(2), 4}, {RowY(1), -1}, {RowY(0), 2}};
    for (const Click_& click : clicks) {
        EXPECT_EQ(Click(150, click.y), 1) << click.y;
        Step();
        ASSERT_EQ(m_Scene->handled.size(), 1u) << click.y;
        EXPECT_EQ(m_Scene->handled[0].m_Code, kUIEventItemSelect);
        EXPECT_EQ(m_Scene->handled[0].m_CursorPos.y, static_cast<float>(click.selected));
        m_Scene->handled.clear();
        EXPECT_EQ(list->GetSelectedIndex(), click.selected);
    }
    EXPECT_EQ(list->GetSelectedText(), u"v2");
    EXPECT_EQ(list->GetSelectedValue(), 102);

    // Below the last row of a short list.
    list->ClearItems();
    Fill(2);
    Click(150, RowY(0));
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    Click(150, RowY(3));
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_EQ(list->GetSelectedText(), u"");
    EXPECT_EQ(list->GetSelectedValue(), -1);
}

TEST_F(GxUIListBoxTest, TheTextSettingsAreKept) {
    list->SetTextFontIndex(2);
    list->SetTextColor(0xFF102030u);
    EXPECT_EQ(list->GetTextFontSize(), 24);
    EXPECT_EQ(SaveAndLoad(list, 5), (std::vector<std::string>{"m_TextFontIndex", "m_TextFontSize",
                                                              "m_TextColor", "m_EdgeColor", "m_UseEdge"}));
    EXPECT_EQ(list->GetTextFontSize(), 24);
}

}  // namespace
