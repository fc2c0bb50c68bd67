// The widget classes by UI type: every type this library is to build has a
// creator, and the fixture tables build their widgets with the right classes
// and records.
#include "ui/ui_widget_registry.h"

#include <gtest/gtest.h>

#include "core/core_lookups.h"
#include "support/foundation/log_capture.h"
#include "support/ui/ui_fixture.h"
#include "ui/ui_button.h"
#include "ui/ui_drop_menu.h"
#include "ui/ui_null.h"
#include "ui/ui_panel.h"

namespace {

// Compares the two tables in both directions, since each is kept by hand in its own place: a class
// the factory names must have a creator, and a creator must be for a type the factory names.
TEST(GxUIWidgetRegistryTest, EveryTypeOfTheFactoryTableHasACreator) {
    GxUIWidgetFactory factory;
    ASSERT_TRUE(GxRegisterUIWidgets(factory));
    for (const GxUIWidgetClass& entry : GxUIWidgetFactory::GetClasses())
        EXPECT_NE(factory.Find(entry.m_UIType), nullptr)
            << entry.m_UIType << " " << GxWideToUtf8(entry.m_ClassName);
    // The reverse check catches a row whose UI type the factory's class table doesn't know, which
    // the loop above would never visit.
    for (const GxUIWidgetCreator& creator : GxGetUIWidgetCreators())
        EXPECT_NE(GxUIWidgetFactory::GetClassName(creator.m_UIType), nullptr) << creator.m_UIType;
}

TEST(GxUIWidgetRegistryTest, EachCreatorMakesItsClassWithItsTaskTypeAsTheParentsLastChild) {
    GxUITestWorld world;
    // Hung under the world's root and not deleted here.
    auto* scene = new GxSeqBase(world.root, u"SeqTest");
    GxUIWidgetFactory factory;
    GxRegisterUIWidgets(factory);
    for (const GxUIWidgetCreator& creator : GxGetUIWidgetCreators()) {
        // All widgets share the name "w" under one scene, so the UI type doubles as the local
        // index. That keeps them apart for the FindTaskLocal check below, which could otherwise
        // meet an earlier widget.
        GxTaskUIBase* widget = factory.Create(creator.m_UIType, scene, nullptr, u"w", creator.m_UIType);
        ASSERT_NE(widget, nullptr) << creator.m_UIType;
        // Catches a row that pairs one class's type with another class's creator.
        EXPECT_EQ(widget->GetTaskType(), creator.m_UIType);
        EXPECT_EQ(scene->GetLastChild(), widget);
        EXPECT_EQ(scene->FindTaskLocal(u"w", creator.m_UIType), widget);
        // The button family carries the push-sound flag, but for the drop
        // menu's own button; nothing else does.
        const bool button = dynamic_cast<GxTaskUIButtonIs*>(widget) != nullptr &&
                            creator.m_UIType != GxTaskUIDropMenuIs::kUIType;
        EXPECT_EQ(widget->HasKind(kGxTaskKindPushSound), button) << creator.m_UIType;
    }
}

// Adds nothing to the fixture; it gives the tests that build from the fixture tables a suite name
// of their own.
class GxUIBuildTest : public GxUIFixture {};

TEST_F(GxUIBuildTest, TheLayoutGroupBuildsItsWidgetsWithTheLayoutThenTheModuleApplied) {
    BuildScene();
    struct Row {
        const GxWChar* name;
        int32_t type;
    };
    // The types are written as plain numbers and not as kUIType, so a changed constant fails here
    // instead of changing the expectation with it.
    const Row rows[] = {{u"btn_ok", 18},          {u"tgl_auto", 19}, {u"btn_repeat", 22}, {u"btn_timer", 23},
                        {u"btn_text", 21},        {u"frame", 15},    {u"anim", 16},       {u"autohide", 12},
                        {u"null_eventcaller", 1}, {u"box", 15}};
    for (const Row& row : rows) {
        auto* widget = Widget<GxTaskUIBase>(row.name);
        // Asserted, as the next line reads through the pointer.
        ASSERT_NE(widget, nullptr) << GxWideToUtf8(row.name);
        EXPECT_EQ(widget->GetTaskType(), row.type) << GxWideToUtf8(row.name);
    }
    EXPECT_EQ(Widget<GxTaskUIBase>(u"btn_hidden"), nullptr) << "a record without its create flag";
    // The radio button is looked up under the box with local index 3, so this checks its parent as
    // well as its class.
    auto* box = Widget<GxTaskFolder>(u"box");
    EXPECT_NE(Widget<GxTaskUIRadioButtonIs>(u"rb", 3, box), nullptr);

    auto* ok = Widget<GxTaskUIButtonIs>(u"btn_ok");
    EXPECT_EQ(ok->GetPos().x, 100.0f);
    EXPECT_EQ(ok->GetPos().y, 200.0f);
    EXPECT_EQ(ok->GetOrderZ(), 10.5f);
    EXPECT_EQ(ok->GetText(), u"OK");
    EXPECT_EQ(ok->GetLabel(), u"ok");
    EXPECT_EQ(ok->GetSystemSoundID(), 3);
    EXPECT_EQ(ok->GetAutoHelpTime(), 500);
    EXPECT_EQ(ok->GetDescript(), u"Press it");
    EXPECT_EQ(ok->GetModuleID(), 1);
    // The record holds the bare set name; ApplyModuleData puts "uigis/" before it and ".gis" after
    // it.
    EXPECT_EQ(ok->GetImageSetName(), u"uigis/test.gis");
    EXPECT_EQ(ok->GetImageName(), u"btn");
    // Sizes from the off image's first cell, the client rectangle from them.
    EXPECT_EQ(ok->GetContentWidth(), 100);
    EXPECT_EQ(ok->GetContentHeight(), 40);
    EXPECT_EQ(ok->GetClientWidth(), 100);
    auto* timer = Widget<GxTaskUITimerButtonIs>(u"btn_timer");
    EXPECT_EQ(timer->GetClientWidth(), 80);  // 100 - 2 x 10
    EXPECT_EQ(timer->GetClientHeight(), 30);
    EXPECT_EQ(timer->GetMax(), 100.0);
    EXPECT_FALSE(Widget<GxTaskUIBase>(u"null_eventcaller")->IsVisible());
    EXPECT_EQ(Widget<GxTaskUIToggleButtonIs>(u"tgl_auto")->GetValue(), 1.0);
    EXPECT_EQ(Widget<GxTaskUIAnimePanelIs>(u"anim")->GetAnimeSpeed(), 3);
    EXPECT_EQ(Widget<GxTaskUITextButtonIs>(u"btn_text")->GetTextFontIndex(), 4);
    EXPECT_EQ(Widget<GxTaskUITextButtonIs>(u"btn_text")->GetTextFontSize(), 20);  // FONT_SIZE_4
}

// Two ways for a load to fail: for "ghost" the set itself is missing, for "blank" the set is there
// but has no "_off" image of that name.
TEST_F(GxUIBuildTest, AMissingImageSetOrOffImageIsReportedAndLeavesTheButtonWithoutImages) {
    struct Row {
        const GxWChar* module;
        const char16_t* message;
    };
    const Row rows[] = {
        {u"ghost", u"GxTaskUIButtonIs/ImageSet wasn't Loaded:uigis/none.gis [/w[0]:18]\n"},
        {u"blank", u"GxTaskUIButtonIs/Image not found:nothing_off.png [/w[1]:18]\n"},
    };
    // Done before the widgets are created, so the load under test is the explicit call in the
    // loop.
    m_World.MakeCurrent(0, m_Scene);
    // Gives each button its own local index, which shows in the message's task path: w[0], then
    // w[1]. The 18 after it is the button's UI type.
    int32_t index = 0;
    for (const Row& row : rows) {
        const DBUIModuleRecord* module = GxFindUIModule(row.module, u"SeqTest", false);
        ASSERT_NE(module, nullptr);
        // The cast is unchecked and relies on both module records being of the button type.
        auto* button =
            static_cast<GxTaskUIButtonIs*>(m_Scene->CreateUIWidgetFromModule(m_Scene, module, u"w", index++));
        ASSERT_NE(button, nullptr);
        // Started after the button is created, so that only messages of the LoadImage call below
        // are captured.
        GxTestLogCapture log;
        EXPECT_FALSE(button->LoadImage());
        // The whole list is compared, so a second message for the same failure would fail the test
        // too.
        EXPECT_EQ(log.Errors(), std::vector<GxWString>{row.message});
        // Each slot is looked at, because a failed load must not leave a part of the images
        // behind.
        for (int32_t slot = 0; slot < GxTaskUIButtonIs::kSlotCount; ++slot)
            EXPECT_EQ(button->GetImage(slot), nullptr);
    }
}

}  // namespace
