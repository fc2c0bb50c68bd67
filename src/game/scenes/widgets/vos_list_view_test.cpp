// The game list view: clamping of the top index, the wheel, row events turned
// into list events with the element's position, the hovered row after a
// scroll, rows bound at once by AddElement and the scroll buttons' ends.
#include "game/scenes/widgets/vos_list_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/seq_base.h"
#include "game/core/vos_ui_widgets.h"
#include "game/scenes/widgets/vos_scene_widget_registry.h"
#include "graphics/image_file.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/ui/ui_readback_fixture.h"
#include "ui/ui_value_widgets.h"

namespace {

// A scene that may claim the row clicks before the list view sees them.
class ClaimingScene : public GxRecordingScene {
public:
    using GxRecordingScene::GxRecordingScene;
    // A nonzero return is what makes the list view drop the event, so setting `claim` lets a test
    // play both answers of the scene.
    int32_t OnUIButtonEvent(GxTaskUIBase*, const GxUIEvent*) override { return claim ? 1 : 0; }
    bool claim = false;
};

// Builds a list of three rows inside a scene that records the events it handles. Tests add records
// with Fill, act on the rows or the list, and read the results through TakeEvents and RowId.
class VosListViewTest : public GxUIReadbackFixture {
protected:
    void SetUp() override {
        GxUIReadbackFixture::SetUp();
        m_Claiming = new ClaimingScene(m_World.root, u"SeqClaim");
        // The scene is the list's parent, so it is the one asked before a row event is converted.
        m_List = new VosTaskUIListViewFx(m_Claiming, nullptr, u"list", 0);
        m_List->SetWidth(200);
        m_List->SetHeight(120);
        m_List->SetClientRect(0, 0, 200, 120);
        for (int32_t i = 0; i < 3; ++i) {
            auto* row = new VosTaskUIListViewItemIs(m_List, nullptr, u"vos_litem", i);
            // Three rows at y 0, 40 and 80 divide the list's height of 120.
            row->SetPos(GxVector3(0, 40.0f * i, 0));
        }
        // The rows must exist by now, because binding stops at the first local index it cannot
        // find.
        m_List->BindItemWidgets(u"vos_litem", 1);
        m_World.MakeCurrent(0, m_Claiming);
    }
    // Elements with ids 100 + i.
    void Fill(int32_t count, int32_t top = 0) {
        for (int32_t i = 0; i < count; ++i) {
            VosListItemElement element;
            element.m_ID = 100 + static_cast<uint64_t>(i);
            element.m_Group = 0;
            m_List->AddElement(element);
        }
        // The filter comes after the records: until then the shown count is 0 and any top index
        // would be clamped to 0.
        m_List->SetGroupFilter(VosTaskUIListViewFx::kAllGroups, top);
    }
    // Optional, so that tests can also run the list with no slider. Tests that fill the list call
    // this first, so the fill sets the slider's range as well.
    void LinkSliderAndButtons() {
        m_Slider = new GxTaskUIVSliderIs(m_List, nullptr, u"vos_vsld", 0);
        m_Up = new GxTaskUIVSliderIs(m_List, nullptr, u"vos_up", 0);
        m_Down = new GxTaskUIVSliderIs(m_List, nullptr, u"vos_down", 0);
        // A button's value is the number of rows it scrolls by; at 0 it would not move the list.
        m_Up->SetValueInt(1);
        m_Down->SetValueInt(1);
        m_List->m_pSlider = m_Slider;
        m_List->m_pScrollUp = m_Up;
        m_List->m_pScrollDown = m_Down;
        // The list must listen to these widgets, or their change events would not rebind the rows.
        for (GxTaskUIBase* w : {static_cast<GxTaskUIBase*>(m_Slider), static_cast<GxTaskUIBase*>(m_Up),
                                static_cast<GxTaskUIBase*>(m_Down)})
            w->SetEventListener(m_List);
    }
    // The list events handled by the scene since the last call: (code, value).
    std::vector<std::pair<int32_t, int32_t>> TakeEvents() {
        // A frame is run first, so that events waiting for the update are included.
        m_World.manager->UpdateAll(0, 16667);
        std::vector<std::pair<int32_t, int32_t>> events;
        for (const GxUIEvent& e : m_Claiming->handled)
            if (e.m_Sender == m_List) events.emplace_back(e.m_Code, e.m_Value);
        m_Claiming->handled.clear();
        return events;
    }
    uint64_t RowId(int32_t row) const { return m_List->GetItemWidget(row)->GetElement().m_ID; }

    ClaimingScene* m_Claiming = nullptr;
    VosTaskUIListViewFx* m_List = nullptr;
    GxTaskUIBase* m_Slider = nullptr;
    GxTaskUIBase* m_Up = nullptr;
    GxTaskUIBase* m_Down = nullptr;
};

TEST_F(VosListViewTest, AnEmptyListDisablesEveryRowAndBothScrollButtons) {
    LinkSliderAndButtons();
    ASSERT_EQ(m_List->GetRowCount(), 3);
    // A top index of 5 with no records has to end at 0, since the limit is max(0, 0 - 3).
    m_List->SetGroupFilter(VosTaskUIListViewFx::kAllGroups, 5);
    EXPECT_EQ(m_List->GetValueInt(), 0);
    for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(m_List->GetItemWidget(i)->IsEnabled()) << i;
    EXPECT_EQ(m_Slider->GetMax(), 0.0);
    EXPECT_FALSE(m_Up->IsEnabled());
    EXPECT_FALSE(m_Down->IsEnabled());
    // Indices just outside both ends give null instead of reading past the rows.
    EXPECT_EQ(m_List->GetItemWidget(3), nullptr);
    EXPECT_EQ(m_List->GetItemWidget(-1), nullptr);
}

TEST_F(VosListViewTest, TheTopIndexIsClampedAndTheWheelMovesOneRowPerNotch) {
    Fill(10);
    struct Case {
        double set;
        int32_t top;
    };
    // Ten records on three rows make 7 the highest top index. The value 1e12 does not fit in 32
    // bits, so it shows that clamping happens before the conversion.
    for (const Case& c : {Case{0, 0}, Case{7, 7}, Case{9, 7}, Case{-3, 0}, Case{1e12, 7}, Case{NAN, 0}}) {
        m_List->SetValue(c.set);
        EXPECT_EQ(m_List->GetValueInt(), c.top) << c.set;
    }
    m_List->SetValueInt(4);
    const GxVector2 over(50, 50);
    m_List->OnMouseWheel(over, 240, 0);
    EXPECT_EQ(m_List->GetValueInt(), 3) << "+240 moves up one row only";
    m_List->OnMouseWheel(over, -60, 0);
    EXPECT_EQ(m_List->GetValueInt(), 3) << "less than a notch";
    // A thousand notches in one message still move a single row.
    m_List->OnMouseWheel(over, -120000, 0);
    EXPECT_EQ(m_List->GetValueInt(), 4);
    // x 250 lies beyond the list's width of 200.
    m_List->OnMouseWheel(GxVector2(250, 50), -120, 0);
    EXPECT_EQ(m_List->GetValueInt(), 4) << "outside the list";
}

// Three records on three rows leave nothing to scroll, so the handler returns before it touches
// the value.
TEST_F(VosListViewTest, TheWheelDoesNothingWhenEveryElementIsShown) {
    Fill(3);
    EXPECT_EQ(m_List->OnMouseWheel(GxVector2(50, 50), -120, 0), 0);
    EXPECT_EQ(m_List->GetValueInt(), 0);
}

TEST_F(VosListViewTest, RowEventsCarryTheElementPositionUnlessTheSceneOrASenderRefuses) {
    Fill(10, 4);
    // Drops whatever the setup raised, so the comparison below sees just the two row events.
    TakeEvents();
    m_List->GetItemWidget(2)->RaiseEvent(kUIEventLButtonDown);
    m_List->GetItemWidget(2)->RaiseEvent(kUIEventLButtonUp);
    // Top 4 plus row 2 is position 6, with code 1 for the press and 4 for the release.
    EXPECT_EQ(TakeEvents(), (std::vector<std::pair<int32_t, int32_t>>{{1, 6}, {4, 6}}));

    // A widget named otherwise is not converted; the case of the name does not matter.
    auto* foreign = new VosTaskUIListViewItemIs(m_List, nullptr, u"other", 1);
    foreign->SetEventListener(m_List);
    foreign->RaiseEvent(kUIEventLButtonDown);
    auto* sameName = new VosTaskUIListViewItemIs(m_List, nullptr, u"VOS_LITEM", 1);
    sameName->SetEventListener(m_List);
    sameName->RaiseEvent(kUIEventLButtonDown);
    // One event for two presses: the widget named \"other\" gives none, and the one in capitals
    // gives 4 + 1 = 5.
    EXPECT_EQ(TakeEvents(), (std::vector<std::pair<int32_t, int32_t>>{{1, 5}}));

    m_Claiming->claim = true;
    m_List->GetItemWidget(2)->RaiseEvent(kUIEventLButtonDown);
    EXPECT_TRUE(TakeEvents().empty()) << "the scene took the click first";
}

TEST_F(VosListViewTest, AfterAWheelTheHoveredRowReportsItsNewElement) {
    LinkSliderAndButtons();
    Fill(10, 2);
    m_List->GetItemWidget(1)->RaiseEvent(kUIEventMouseEnter);
    // Row 1 with top 2 is position 3; entering a row comes out of the list as code 15.
    EXPECT_EQ(TakeEvents(), (std::vector<std::pair<int32_t, int32_t>>{{15, 3}}));
    EXPECT_EQ(m_List->GetHoveredRow(), 1);

    m_List->OnMouseWheel(GxVector2(50, 50), -120, 0);
    const auto events = TakeEvents();
    ASSERT_FALSE(events.empty());
    // The slider's change is reported too, so only the last event is compared. The same row now
    // stands for 3 + 1 = 4.
    EXPECT_EQ(events.back(), (std::pair<int32_t, int32_t>{15, 4}));
    // Ids start at 100, so position 4 holds 104.
    EXPECT_EQ(RowId(1), 104u) << "the rows were rebound through the slider";
    EXPECT_EQ(m_Slider->GetValueInt(), 3);
}

TEST_F(VosListViewTest, ScrollButtonsAreEnabledAwayFromTheirEnd) {
    LinkSliderAndButtons();
    Fill(10);
    struct Case {
        int32_t top;
        bool up, down;
    };
    for (const Case& c : {Case{0, false, true}, Case{3, true, true}, Case{7, true, false}}) {
        // Setting the top index alone leaves the slider where it was, and the buttons are judged
        // by the slider. The flag makes the refresh bring it along.
        m_List->m_IsSliderResync = true;
        m_List->SetValueInt(c.top);
        m_List->RefreshRows(true);
        EXPECT_EQ(m_Up->IsEnabled(), c.up) << c.top;
        EXPECT_EQ(m_Down->IsEnabled(), c.down) << c.top;
    }
    // The down button steps by its value, and the slider follows.
    m_List->SetValueInt(0);
    m_Down->RaiseEvent(kUIEventValueChange);
    EXPECT_EQ(m_List->GetValueInt(), 1);
    // The slider stood at 7 after the last case, so reading 1 shows that it was moved.
    EXPECT_EQ(m_Slider->GetValueInt(), 1);
    // Row 0 showing id 101 means the button's change reached the rows through the slider's event.
    EXPECT_EQ(RowId(0), 101u);
}

TEST_F(VosListViewTest, RowsPastTheLastElementAreHiddenWithEnableOffAndDisabledWithItOn) {
    Fill(2);
    // Fill refreshes with enable on, so the third row, which has no record, is disabled.
    EXPECT_FALSE(m_List->GetItemWidget(2)->IsEnabled());
    EXPECT_TRUE(m_List->GetItemWidget(1)->IsEnabled());
    m_List->RefreshRows(false);
    EXPECT_FALSE(m_List->GetItemWidget(2)->IsVisible());
    EXPECT_TRUE(m_List->GetItemWidget(1)->IsVisible());
}

TEST_F(VosListViewTest, AddElementBindsTheFirstRowsAtOnceAndReturnsThePosition) {
    VosListItemElement element;
    for (uint64_t id : {7u, 8u, 9u}) {
        element.m_ID = id;
        EXPECT_EQ(m_List->AddElement(element), static_cast<int32_t>(id - 7));
    }
    EXPECT_EQ(RowId(0), 7u) << "row 0 at once";
    EXPECT_EQ(RowId(1), 8u);
    // At the third append the count equals the number of rows, so nothing is bound and the row
    // keeps its default id.
    EXPECT_EQ(RowId(2), 0u) << "the third waits for RefreshRows";
    // Hundreds more grow the vector; the positions stay good.
    for (int32_t i = 0; i < 500; ++i) m_List->AddElement(element);
    // The 503 records exceed the capacity reserved for them, so the vector has moved its contents
    // by now.
    m_List->SetGroupFilter(VosTaskUIListViewFx::kAllGroups, 0);
    EXPECT_EQ(RowId(2), 9u);
    m_List->ClearElements();
    // Clearing also leaves the all-groups filter, so the count comes from the emptied index list.
    EXPECT_EQ(m_List->GetShownCount(), 0);
    EXPECT_EQ(m_List->GetShownElement(0), nullptr);
}

TEST_F(VosListViewTest, ABackgroundImageSizesTheListAndAnEmptyClientArea) {
    GxTestAnimGame game(false);
    const std::vector<uint32_t> pixels(64 * 48, 0xFF00FF00u);
    ASSERT_EQ(GxSavePngFile(game.Path(u"lv_bg.png"), 64, 48, pixels.data()), 1);
    // A client area of 0 by 0 is to be worked out from the image, with 4 and 6 as margins.
    m_List->SetClientRect(4, 6, 0, 0);
    ASSERT_TRUE(m_List->SetImagePath(u"lv_bg.png"));
    ASSERT_TRUE(m_List->LoadImage());
    EXPECT_EQ(m_List->GetContentWidth(), 64);
    EXPECT_EQ(m_List->GetContentHeight(), 48);
    // The margin counts on both sides: 64 - 2 * 4 = 56 and 48 - 2 * 6 = 36.
    EXPECT_EQ(m_List->GetClientWidth(), 56);
    EXPECT_EQ(m_List->GetClientHeight(), 36);
    // A missing image: no texture and a size of 0 by 0.
    ASSERT_TRUE(m_List->SetImagePath(u"none.png"));
    EXPECT_FALSE(m_List->LoadImage());
    EXPECT_EQ(m_List->GetContentWidth(), 0);
    m_List->ReleaseImage();
}

TEST_F(VosListViewTest, TheGameFactoryMakesEachSceneWidgetForItsType) {
    GxUIWidgetFactory factory(VosGetUIWidgetClasses());
    // The scene widgets are added to a factory that already holds the game's other classes, so a
    // refused type would show here.
    ASSERT_TRUE(VosRegisterSceneWidgets(factory));
    for (const int32_t type : {1002, 1004, 1008, 1009, 1010, 1020}) {
        GxTaskUIBase* made = factory.Create(type, m_Claiming, nullptr, u"made", 0);
        ASSERT_NE(made, nullptr) << type;
        // Fails if a class does not set its own type after its base constructor has set another.
        EXPECT_EQ(made->GetTaskType(), type);
    }
}

}  // namespace
