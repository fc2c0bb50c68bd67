// The main novel scene's wait holds, skip and auto mode.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/task_layer.h"
#include "core/ui_manage.h"
#include "core/user_config_base.h"
#include "novel/seq_vyn_main.h"
#include "platform/input/scan_code.h"
#include "platform/window/window_message.h"
#include "support/novel/vyn_test_fixture.h"
#include "support/platform/fake_input_source.h"
#include "ui/ui_message_window.h"

namespace {

using H = GxUserDataHolds;

// The scene is driven through the task manager: a test builds it, sets holds or fake sound flags
// by hand, and steps. m_Data and m_Sound come from the base fixture. m_Config is set in the
// constructor, before any test calls BuildAndEnter.
class SeqVynMainHoldTest : public VynSceneFixture {
protected:
    SeqVynMainHoldTest() { m_Config = m_World.core.CreateUserConfig(); }

    // Null if the scene's window is of another type. The tests use the result unchecked, so call
    // it after BuildAndEnter.
    GxTaskUIMessageWindowFx* Window() const {
        return dynamic_cast<GxTaskUIMessageWindowFx*>(m_Scene->GetMessageWindow());
    }
    // Finds a standing picture by its local name in the scene's $STAND folder, index 0.
    GxTaskLayer* Stand(const GxWChar* name) const {
        return dynamic_cast<GxTaskLayer*>(TaskAs<GxTaskFolder>(u"$STAND:SeqVynMain")->FindTaskLocal(name, 0));
    }
    // An action with nothing but its time set. Left and total start equal, so it does nothing
    // except keep its layer busy for that many milliseconds.
    static GxActionParam Wait(int32_t milliseconds) {
        GxActionParam action;
        action.m_TimeLeft = action.m_TimeTotal = milliseconds;
        return action;
    }
    // One update. step is the index within the frame, with 0 as the first; elapsed is in
    // microseconds, so the default is about one frame at 60 Hz. Holds count in milliseconds:
    // Step(0, 101000) is 101 ms.
    void Step(int32_t step = 0, int64_t elapsed = 16667) { m_World.manager->UpdateAll(step, elapsed); }

    GxUserConfigBase* m_Config = nullptr;
};

// One hold: what keeps it, what ends it by itself, and what an early release does.
struct HoldCase {
    const char* name;
    // A pointer to member lets one loop drive every hold in the table.
    int32_t H::*member;
    // Null for the movie row: nothing is kept pending there, so the hold ends in the first step.
    std::function<void()> keep;    // its event still pending
    // Null for the click row, which no event ends.
    std::function<void()> finish;  // its event happens
    std::function<void()> check;   // after an early release
};

TEST_F(SeqVynMainHoldTest, EachHoldEndsByItselfOrByAClickOrASkip) {
    BuildAndEnter();
    GxTaskLayer* taro = Stand(u"太郎");
    GxTaskActor* background = TaskAs<GxTaskActor>(u"$BGLAYER:SeqVynMain");
    // The lambdas capture the test's locals by reference, so the table must stay inside this test.
    const std::vector<HoldCase> cases = {
        {"click", &H::m_Hold_WaitClick, [] {}, nullptr, [] {}},
        {"time", &H::m_Hold_WaitTime, [&] { m_Data.m_Holds.m_Hold_WaitTime_TimeLeft = 100; },
         [&] { Step(0, 101000); }, [&] { EXPECT_EQ(m_Data.m_Holds.m_Hold_WaitTime_TimeLeft, 0); }},
        {"movie", &H::m_Hold_EndOfMovie, nullptr, [] {}, [] {}},
        {"all layers", &H::m_Hold_EndOfLayerActionAll, [&] { background->AddAction(0, Wait(100)); },
         [&] { Step(0, 101000); }, [&] { EXPECT_TRUE(background->IsActionIdle()); }},
        {"one layer", &H::m_Hold_EndOfLayerActionSeparate,
         [&] {
             // The hold watches the layer named here. The background gets a wait ten times as
             // long, and finish runs the actions of 太郎 alone, so the hold must end while the
             // background is still busy.
             m_Data.m_Holds.m_Hold_EndOfLayerActionSeparate_LayerName = u"太郎";
             taro->AddAction(1, Wait(100));
             background->AddAction(0, Wait(1000));
         },
         [&] { taro->RunActions(1, 200); },
         [&] {
             // An early release also completes the named layer's action instead of leaving it
             // running.
             EXPECT_TRUE(taro->IsActionIdle());
             EXPECT_FALSE(background->IsActionIdle()) << "only the named layer";
             EXPECT_TRUE(m_Data.m_Holds.m_Hold_EndOfLayerActionSeparate_LayerName.empty());
             // The 1000 ms wait was meant to outlast the hold; cleared here, it cannot reach the
             // next round or row.
             background->ClearActions();
         }},
        {"music", &H::m_Hold_EndOfBGM, [&] { m_Sound.m_BGM = true; }, [&] { m_Sound.m_BGM = false; },
         [&] { EXPECT_EQ(m_Sound.m_Calls.back(), "StopBGM 0"); }},
        {"background voice", &H::m_Hold_EndOfBGV, [&] { m_Sound.m_BGV = true; },
         [&] { m_Sound.m_BGV = false; }, [&] { EXPECT_EQ(m_Sound.m_Calls.back(), "StopBGV 0"); }},
        {"effects", &H::m_Hold_EndOfSE, [&] { m_Sound.m_SE = true; }, [&] { m_Sound.m_SE = false; },
         [&] { EXPECT_EQ(m_Sound.m_Calls.back(), "StopAllSE"); }},
        {"voice", &H::m_Hold_EndOfVoice, [&] { m_Sound.m_Voice = true; }, [&] { m_Sound.m_Voice = false; },
         [&] { EXPECT_EQ(m_Sound.m_Calls.back(), "StopAllVoice"); }},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // By itself: it stays while its event is pending and ends when it happened.
        if (c.finish) {
            // 15 has the four lowest bits set. The mask plays no part in this half, where the hold
            // ends without ReleaseHold.
            m_Data.m_Holds.*c.member = 15;
            if (c.keep) c.keep();
            // 1 ms is far below the 100 ms waits, so nothing runs out by accident.
            Step(0, 1000);
            if (c.keep) {
                EXPECT_EQ(m_Data.m_Holds.*c.member, 15) << "still pending";
            }
            c.finish();
            // The sound rows merely flip a flag in finish; the scene needs one more step to notice
            // it.
            Step(0, 1000);
            EXPECT_EQ(m_Data.m_Holds.*c.member, 0);
        } else {
            m_Data.m_Holds.*c.member = 15;
            // Five steps of 1000000 microseconds, five seconds in all.
            for (int32_t i = 0; i < 5; ++i) Step(0, 1000000);
            EXPECT_EQ(m_Data.m_Holds.*c.member, 15) << "only a release ends it";
        }
        // Early: a mask sharing a bit releases it; one sharing none leaves it.
        for (const int32_t mask : {kVynReleaseClick, kVynReleaseSkip}) {
            // A fresh set leaves this hold as the sole one armed, since ReleaseHold takes the
            // first it finds in its order.
            m_Data.m_Holds = H();
            // Bits 1 and 4 belong to neither mask, so the value 5 must survive both.
            m_Data.m_Holds.*c.member = 1 | 4;
            EXPECT_FALSE(m_Scene->ReleaseHold(mask));
            EXPECT_EQ(m_Data.m_Holds.*c.member, 5);
            m_Data.m_Holds.*c.member = 1 | mask;
            if (c.keep) c.keep();
            EXPECT_TRUE(m_Scene->ReleaseHold(mask));
            EXPECT_EQ(m_Data.m_Holds.*c.member, 0);
            c.check();
            // With no hold left the result is false, which is what lets a click go on to its next
            // use in OnMouseLeftDown.
            EXPECT_FALSE(m_Scene->ReleaseHold(mask));
            // Puts the fakes back for the next mask; for music that is m_BGM = false.
            if (c.finish) c.finish();
        }
        m_Data.m_Holds = H();
        // The checks read the last recorded call, so an old one must not stand in for it.
        m_Sound.m_Calls.clear();
    }
}

TEST_F(SeqVynMainHoldTest, ReleasingTakesTheFirstHoldInOrderOnly) {
    BuildAndEnter();
    // The voice hold is set first, yet the timed one is released: the order is that of
    // ReleaseHold, not of setting.
    m_Data.m_Holds.m_Hold_EndOfVoice = 15;
    m_Data.m_Holds.m_Hold_WaitTime = 15;
    m_Data.m_Holds.m_Hold_WaitTime_TimeLeft = 500;
    m_Sound.m_Voice = true;
    EXPECT_TRUE(m_Scene->ReleaseHold(kVynReleaseClick));
    EXPECT_EQ(m_Data.m_Holds.m_Hold_WaitTime, 0);
    EXPECT_EQ(m_Data.m_Holds.m_Hold_EndOfVoice, 15);
    // No StopAllVoice, because the voice hold was not reached.
    EXPECT_TRUE(m_Sound.m_Calls.empty());
}

TEST_F(SeqVynMainHoldTest, HoldsFollowFrameTimeNotStepCount) {
    BuildAndEnter();
    m_Data.m_Holds.m_Hold_WaitTime = 15;
    m_Data.m_Holds.m_Hold_WaitTime_TimeLeft = 50;
    // One frame of 15 steps, with time in the first alone. 16667 microseconds count as 16 whole
    // milliseconds: 50 - 16 = 34.
    for (int32_t step = 0; step < 15; ++step) Step(step, step == 0 ? 16667 : 0);
    EXPECT_EQ(m_Data.m_Holds.m_Hold_WaitTime_TimeLeft, 34) << "catch-up steps carry no time";
    // The next two frames leave 18 and then 2, so the hold stands; the fourth frame passes zero
    // and ends it.
    Step(0, 16667);
    Step(0, 16667);
    EXPECT_EQ(m_Data.m_Holds.m_Hold_WaitTime, 15);
    Step(0, 16667);
    EXPECT_EQ(m_Data.m_Holds.m_Hold_WaitTime, 0);
}

// Skip over read and unread text, with and without the player's setting;
// unread text ends the skip mode, so the Skip button does not stay lit.
TEST_F(SeqVynMainHoldTest, SkippingPassesReadTextAndUnreadTextOnlyWhenAllowed) {
    BuildAndEnter();
    m_Config->m_FastShowReadText = false;
    struct Case {
        bool read;
        bool allowUnread;
        // Expected result: read || allowUnread.
        bool passes;
    };
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{false, true, true}}) {
        SCOPED_TRACE(std::string(c.read ? "read" : "unread") + (c.allowUnread ? " allowed" : ""));
        m_Config->m_AllowSkipUnreadText = c.allowUnread;
        Window()->SetMessageText(u"ABCDEF", true, c.read, false, false);
        // 9 is 1 | 8. Bit 1 is not in the skip mask, as the first test shows, so it is bit 8 that
        // skip matches.
        m_Data.m_Holds.m_Hold_EndOfSE = 9;
        m_Sound.m_SE = true;
        m_World.ui->m_SkipMode = true;
        // Passing a line takes two calls: the first lays out the rest and stops at the click wait,
        // the second passes that wait.
        m_Scene->SkipMessage();
        if (c.passes) {
            EXPECT_EQ(Window()->GetRestLength(), 0) << "the rest laid out at once";
            EXPECT_TRUE(Window()->IsClickWaiting());
        } else {
            EXPECT_GT(Window()->GetRestLength(), 0) << "unread text stops the skip step";
        }
        EXPECT_EQ(m_World.ui->m_SkipMode, c.passes) << "and with it the skip mode";
        m_Scene->SkipMessage();
        if (c.passes) {
            EXPECT_FALSE(Window()->IsClickWaiting()) << "the click wait passed";
        } else {
            EXPECT_GT(Window()->GetRestLength(), 0);
        }
        EXPECT_EQ(m_Data.m_Holds.m_Hold_EndOfSE == 0, c.passes) << "skip releases the holds";
        // In the unread row the hold is still 9 and the text unfinished, so all of it is reset for
        // the next row.
        m_Data.m_Holds = H();
        m_Sound.m_SE = false;
        Window()->ClearText();
    }
}

TEST_F(SeqVynMainHoldTest, SkipModeAndCtrlSkipInTheFirstStepOfAFrame) {
    BuildAndEnter();
    m_Config->m_FastShowReadText = false;
    GxFakeInputSource source;
    GxInputSystem input;
    ASSERT_TRUE(input.Init(source));
    // Declared after input, so it is destroyed first, and the global pointer is cleared before the
    // system it points to goes away, even when a test assertion returns early.
    struct Installed {
        explicit Installed(GxInputSystem* system) { GxInputSetSystem(system); }
        ~Installed() { GxInputSetSystem(nullptr); }
    } installed(&input);

    Window()->SetMessageText(u"ABCDEF", true, true, false, false);
    Step(1, 0);
    EXPECT_FALSE(m_Scene->IsSkippingFrame()) << "only the first step of a frame skips";
    m_World.ui->m_SkipMode = true;
    Step(0, 0);
    EXPECT_TRUE(m_Scene->IsSkippingFrame());
    EXPECT_EQ(Window()->GetRestLength(), 0);
    // The skipping state is worked out anew in a first step; it does not stick once the mode is
    // off.
    m_World.ui->m_SkipMode = false;
    Step(0, 0);
    EXPECT_FALSE(m_Scene->IsSkippingFrame());

    // Tells the core that the window is active before the keyboard is tried.
    m_World.core.WndProc(GxSysWindowMessage{GX_WM_ACTIVATE, 1, 0});
    input.Poll();
    Step(0, 0);
    EXPECT_FALSE(m_Scene->IsSkippingFrame()) << "no Ctrl";
    source.SetKey(GX_SCAN_LCONTROL, true);
    input.Poll();
    Step(0, 0);
    EXPECT_TRUE(m_Scene->IsSkippingFrame());
    // The skip-mode step above already laid out the text, so this second skipping step passes its
    // click wait.
    EXPECT_FALSE(Window()->IsClickWaiting());
    EXPECT_FALSE(m_World.ui->m_SkipMode) << "Ctrl does not switch skip mode on";
    source.SetKey(GX_SCAN_LCONTROL, false);
    input.Poll();
    Step(0, 0);
    EXPECT_FALSE(m_Scene->IsSkippingFrame()) << "only while it is held";
}

TEST_F(SeqVynMainHoldTest, AutoModeAdvancesAfterItsWaitAndTheVoice) {
    BuildAndEnter();
    m_Config->m_AutoWaitTime = 100;
    m_World.ui->m_AutoMode = true;
    // Without a click wait a step refills the countdown to the configured wait.
    Step(0, 0);
    EXPECT_EQ(m_World.ui->m_AutoCountdown, 100) << "the wait counts from the click wait";
    Window()->SetMessageText(u"A", true, true, false, false);
    ASSERT_TRUE(Window()->IsClickWaiting());
    m_Sound.m_Voice = true;
    // 60 ms off 100 leaves 40. The next 60 ms would give -20, but the countdown stops at 0 and
    // waits there for the voice.
    Step(0, 60000);
    EXPECT_EQ(m_World.ui->m_AutoCountdown, 40);
    Step(0, 60000);
    EXPECT_TRUE(Window()->IsClickWaiting()) << "the voice still plays";
    EXPECT_EQ(m_World.ui->m_AutoCountdown, 0);
    m_Sound.m_Voice = false;
    // No time is needed, since the countdown is already at 0.
    Step(0, 0);
    EXPECT_FALSE(Window()->IsClickWaiting()) << "advanced in the first step after the voice";
    EXPECT_EQ(m_Sound.m_Calls, GxTestCalls{"StopAllVoice"});

    m_Config->m_WaitVoiceEndOnAutoMode = false;
    m_Config->m_VoiceStopTiming = true;
    m_Sound.m_Calls.clear();
    // Refills the countdown for the second line, which would otherwise start at 0.
    Step(0, 0);
    Window()->SetMessageText(u"B", true, true, false, false);
    m_Sound.m_Voice = true;
    // The whole wait in one step, with the voice still on.
    Step(0, 100000);
    EXPECT_FALSE(Window()->IsClickWaiting()) << "without the voice wait";
    EXPECT_TRUE(m_Sound.m_Calls.empty()) << "the voice plays on";
}

}  // namespace

namespace {

TEST_F(SeqVynMainHoldTest, TheBGTransitCountsDownAndKeepsTheWidgetsInactive) {
    BuildAndEnter();
    auto* transit = TaskAs<GxTaskActor>(u"$BGTRANSIT:SeqVynMain");
    // A transit of 100 ms, used up below as 60 + 40.
    EXPECT_TRUE(m_Scene->StartBGTransit(u"cg/bg/room.png", u"", 100, false));
    EXPECT_TRUE(transit->IsVisible());
    EXPECT_FALSE(m_Scene->IsWidgetActive(Button(u"btn_save")));
    EXPECT_FALSE(m_Scene->IsUIReady());
    Step(0, 60000);
    // Nine further steps with zero elapsed time must not bring the end closer.
    for (int32_t step = 1; step < 10; ++step) Step(step, 0);
    EXPECT_TRUE(m_Scene->IsBGTransiting()) << "catch-up steps carry no time";
    Step(0, 40000);
    EXPECT_FALSE(m_Scene->IsBGTransiting());
    EXPECT_FALSE(transit->IsVisible());
    EXPECT_TRUE(m_Scene->IsWidgetActive(Button(u"btn_save")));
    EXPECT_TRUE(m_Scene->IsUIReady());
}

TEST_F(SeqVynMainHoldTest, TheClickWaitIconAndTheDevelopersKnockoutFollowEachFrame) {
    BuildAndEnter();
    GxTaskUIBase* icon = Button(u"icon_wait");
    Window()->SetMessageText(u"A", true, true, false, false);
    Step();
    EXPECT_TRUE(icon->IsVisible());
    // Advancing takes away the click wait, and the icon follows in the next step.
    Window()->Advance();
    Step();
    EXPECT_FALSE(icon->IsVisible());

    GxTaskLayer* taro = Stand(u"太郎");
    auto* backgroundW = TaskAs<GxTaskActor>(u"$BGWLAYER:SeqVynMain");
    // The knockout needs both switches. With this one alone the sublayer stays hidden, and below,
    // turning it off again hides both pictures although developer mode stays on.
    m_World.config->m_OutlineSwitch = true;
    Step();
    EXPECT_FALSE(taro->IsSubLayerVisible(0)) << "only in developer mode";
    m_World.config->m_DebugModeFlag = true;
    // Time is passed here on purpose: the step index decides, not the elapsed time.
    Step(1, 16667);
    EXPECT_FALSE(backgroundW->IsVisible()) << "only in the first step of a frame";
    Step();
    EXPECT_TRUE(taro->IsSubLayerVisible(0));
    EXPECT_TRUE(backgroundW->IsVisible());
    m_World.config->m_OutlineSwitch = false;
    Step();
    EXPECT_FALSE(taro->IsSubLayerVisible(0));
    EXPECT_FALSE(backgroundW->IsVisible());
}

}  // namespace
