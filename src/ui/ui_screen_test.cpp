// The screen catcher: clicks of every button anywhere on the screen, the wheel
// with its sign, keys with the ones it leaves to others, behind the widgets in
// front of it.
#include "ui/ui_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/input.h"
#include "core/system_config.h"
#include "platform/input/scan_code.h"
#include "support/ui/ui_fixture.h"

namespace {

using Codes = std::vector<int32_t>;

class GxUIScreenTest : public GxUIFixture {
protected:
    void SetUp() override {
        GxUIFixture::SetUp();
        BuildScene();
        // Made after the other widgets, it is offered every input after them.
        screen = new GxTaskUIScreenFx(m_Scene, nullptr, u"screen");
        GxInputSetSystem(&m_Input);
    }
    void TearDown() override {
        GxInputSetSystem(nullptr);
        GxUIFixture::TearDown();
    }
    // The last event the scene handled, which must come from the catcher.
    GxUIEvent Last() {
        Step();
        EXPECT_FALSE(m_Scene->handled.empty());
        const GxUIEvent event = m_Scene->handled.empty() ? GxUIEvent() : m_Scene->handled.back();
        EXPECT_EQ(event.m_Sender, screen);
        m_Scene->handled.clear();
        return event;
    }

    GxInputSystem m_Input;
    GxTaskUIScreenFx* screen = nullptr;
};

TEST_F(GxUIScreenTest, ItCoversTheScreenBehindEverything) {
    EXPECT_EQ(screen->GetTaskType(), 53);
    EXPECT_EQ(screen->GetOrderZ(), -1.0f);
    EXPECT_EQ(screen->GetClientWidth(), 1280);
    EXPECT_EQ(screen->GetClientHeight(), 720);
    EXPECT_EQ(screen->GetTaskLocalIndex(), 0);
}

TEST_F(GxUIScreenTest, EachButtonAnywhereOnTheScreenBecomesAnEventUnlessAWidgetInFrontTookIt) {
    using Dispatch = std::function<int32_t(GxTaskManage&, const GxVector2&)>;
    struct Row {
        int32_t code;
        Dispatch dispatch;
    };
    const Row rows[] = {
        {kUIEventLButtonDown,
         [](GxTaskManage& m, const GxVector2& p) { return m.DispatchMouseLeftDown(p, 0); }},
        {kUIEventRButtonDown,
         [](GxTaskManage& m, const GxVector2& p) { return m.DispatchMouseRightDown(p, 0); }},
        {kUIEventMButtonDown,
         [](GxTaskManage& m, const GxVector2& p) { return m.DispatchMouseMiddleDown(p, 0); }},
    };
    for (const Row& row : rows) {
        m_Cursor.MoveTo(1279, 0);
        EXPECT_EQ(row.dispatch(*m_World.manager, GxVector2(1279, 0)), 1) << row.code;
        const GxUIEvent event = Last();
        EXPECT_EQ(event.m_Code, row.code);
        EXPECT_EQ(event.m_CursorPos.x, 1279.0f);
        EXPECT_EQ(event.m_SenderPos.x, 0.0f);
    }
    // The button in front consumes its press; a panel that does not block lets it through.
    EXPECT_EQ(Click(150, 220), 1);
    Step();
    EXPECT_EQ(m_Scene->handled.back().m_Sender, Widget<GxTaskUIBase>(u"btn_ok"));
    m_Scene->handled.clear();
    EXPECT_EQ(Click(600, 450), 1);
    Step();
    ASSERT_EQ(m_Scene->handled.size(),
              3u);  // enter and press of the auto-hide panel, then the catcher's press
    EXPECT_EQ(m_Scene->handled.back().m_Sender, screen);
    m_Scene->handled.clear();

    // Not reported: the press goes on to the tasks behind.
    screen->DisableEventReport(kUIEventLButtonDown);
    EXPECT_EQ(m_World.manager->DispatchMouseLeftDown(GxVector2(5, 700), 0), 0);
    screen->SetEnabled(false);
    EXPECT_EQ(m_World.manager->DispatchMouseRightDown(GxVector2(5, 700), 0), 0) << "refused";
}

TEST_F(GxUIScreenTest, TheWheelCarriesItsSignedStepAndIsTakenEvenWhenNotReported) {
    EXPECT_EQ(m_World.manager->OnMouseWheel(GxVector2(640, 700), -120, 4), 1);
    GxUIEvent event = Last();
    EXPECT_EQ(event.m_Code, kUIEventWheel);
    EXPECT_EQ(event.m_Value, -120) << "towards the user";
    EXPECT_EQ(event.m_Extra, 4);
    EXPECT_EQ(m_World.manager->OnMouseWheel(GxVector2(640, 700), 240, 0), 1);
    EXPECT_EQ(Last().m_Value, 240);

    screen->DisableEventReport(kUIEventWheel);
    EXPECT_EQ(m_World.manager->OnMouseWheel(GxVector2(640, 700), 120, 0), 1);
    Step();
    EXPECT_TRUE(m_Scene->handled.empty());
    screen->SetEventBlockFlag(false);
    EXPECT_EQ(m_World.manager->OnMouseWheel(GxVector2(640, 700), 120, 0), 0);
}

TEST_F(GxUIScreenTest, KeysBecomeEventsExceptEscapeF12AndShiftedFunctionKeysInDeveloperMode) {
    struct Row {
        uint32_t key;
        bool developer;
        bool shift;
        bool event;
    };
    const Row rows[] = {
        {'A', false, false, true},
        {GxTaskUIScreenFx::kKeyEscape, false, false, false},
        {GxTaskUIScreenFx::kKeyF12, false, false, false},
        {GxTaskUIScreenFx::kKeyF12, true, true, false},
        {116, true, true, false},  // F5 with Shift in developer mode
        {116, true, false, true},
        {116, false, true, true},
        {'A', true, true, true},
    };
    GxInputDevice* keyboard = m_Input.GetDevice(kGxInputKeyboard);
    for (const Row& row : rows) {
        m_World.config->m_DebugModeFlag = row.developer;
        keyboard->m_Down.reset();
        if (row.shift) keyboard->m_Down.set(row.key == 'A' ? GX_SCAN_RSHIFT : GX_SCAN_LSHIFT);
        EXPECT_EQ(m_World.manager->OnKeyDown(row.key, 0x1E0001), row.event ? 1 : 0) << row.key;
        Step();
        if (!row.event) {
            EXPECT_TRUE(m_Scene->handled.empty()) << row.key;
            continue;
        }
        ASSERT_EQ(m_Scene->handled.size(), 1u) << row.key;
        EXPECT_EQ(m_Scene->handled[0].m_Code, kUIEventKeyDown);
        EXPECT_EQ(m_Scene->handled[0].m_Value, static_cast<int32_t>(row.key));
        EXPECT_EQ(m_Scene->handled[0].m_Extra, 0x1E0001);
        m_Scene->handled.clear();
    }
    screen->Lock();
    EXPECT_EQ(m_World.manager->OnKeyDown('A', 0), 0) << "refused";
}

TEST_F(GxUIScreenTest, ItEntersWhereverTheCursorIsAndLeavesOnlyOffTheScreen) {
    MoveTo(5, 5);
    Step();
    EXPECT_EQ(Events(), Codes{kUIEventMouseEnter});
    EXPECT_EQ(screen->GetHoverCount(), 1);
    m_Cursor.MoveTo(-3, 5);
    Step(2);  // raised in the first update, handled in the next
    EXPECT_EQ(Events(), Codes{kUIEventMouseLeave});
}

}  // namespace
