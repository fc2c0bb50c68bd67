// The wait built-ins through the main novel scene: the holds they store and
// what ends each.
#include <gtest/gtest.h>

#include <string>

#include "core/task_layer.h"
#include "core/ui_manage.h"
#include "support/novel/vyn_builtin_test_fixture.h"

namespace {

using H = GxUserDataHolds;

class VynBuiltinWaitTest : public VynBuiltinFixture {
protected:
    // Runs the script from the label for one frame, from no hold and a shown window.
    void RunFrom(const GxWString& label) {
        // The cases share one script and one game data, so a hold or hide flag left by the case
        // before would pass for this one's result.
        m_Data.m_Holds = {};
        m_Data.m_HiddenByCommand = false;
        ASSERT_TRUE(Worker()->Start(label));
        // No time passes in this frame, so WA.TIME(500) still shows its full 500 when the test
        // reads it.
        Frame(0);
    }
};

TEST_F(VynBuiltinWaitTest, EachWaitStoresItsMaskWithBitOneAdded) {
    // The first label only exits, so no wait runs until a case starts at its own label.
    StartScript({u"*start", u"EXIT()", u"*click", u"WA.CLICK()", u"*click_hide_mask0", u"WA.CLICK(1, 0)",
                 u"*click_empty_hide_mask4", u"WA.CLICK(\"\", 4)", u"*time", u"WA.TIME(500)", u"*time_mask0",
                 u"WA.TIME(500, 0, 0)", u"*time_none", u"WA.TIME()", u"*time_hide_mask8",
                 u"WA.TIME(-20, 1, 8)"});
    struct Case {
        const char16_t* label;
        int32_t H::*member;
        int32_t mask;
        int32_t timeLeft;
        bool hidden;
    };
    // A click wait gets the argument with 1 and the click's 2 added: mask 0 gives 3 and mask 4
    // gives 7. A time wait gets only the 1: mask 0 gives 1 and mask 8 gives 9. Without a mask
    // argument both hold 15.
    const Case cases[] = {
        {u"click", &H::m_Hold_WaitClick, 15, 0, false},
        {u"click_hide_mask0", &H::m_Hold_WaitClick, 3, 0, true},
        {u"click_empty_hide_mask4", &H::m_Hold_WaitClick, 7, 0, false},
        {u"time", &H::m_Hold_WaitTime, 15, 500, false},
        {u"time_mask0", &H::m_Hold_WaitTime, 1, 500, false},
        {u"time_none", &H::m_Hold_WaitTime, 15, 0, false},
        {u"time_hide_mask8", &H::m_Hold_WaitTime, 9, -20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.label));
        RunFrom(c.label);
        EXPECT_EQ(m_Data.m_Holds.*c.member, c.mask);
        // The click cases read 0 here because RunFrom cleared the field and WA.CLICK never writes
        // it.
        EXPECT_EQ(m_Data.m_Holds.m_Hold_WaitTime_TimeLeft, c.timeLeft);
        EXPECT_EQ(m_Data.m_HiddenByCommand, c.hidden);
    }
    EXPECT_FALSE(Stopped());
}

TEST_F(VynBuiltinWaitTest, AClickEndsAClickWaitAndASkipStepOnlyWhenTheMaskAllowsIt) {
    StartScript({u"*start", u"WA.CLICK()", u"$r = 1", u"WA.CLICK(0, 0)", u"$r = 2", u"EXIT()"});
    Frame();
    EXPECT_EQ(m_Data.m_Holds.m_Hold_WaitClick, 15);
    EXPECT_TRUE(m_Scene->ReleaseHold(kVynReleaseSkip)) << "a skip step ends the default wait";
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 1);
    EXPECT_EQ(m_Data.m_Holds.m_Hold_WaitClick, 3);

    EXPECT_FALSE(m_Scene->ReleaseHold(kVynReleaseSkip)) << "mask 0 keeps skip mode waiting";
    // The refused release must leave the script where it was, so a whole frame passes and r keeps
    // its value.
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 1);
    Click();
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 2);
    EXPECT_FALSE(Running());
}

TEST_F(VynBuiltinWaitTest, ATimeWaitEndsWhenItsTimeHasRunOut) {
    StartScript({u"*start", u"WA.TIME(500, 0, 0)", u"$r = 1", u"WA.TIME(0)", u"$r = 2", u"EXIT()"});
    Frame();
    Click();
    // Frame counts in microseconds: 400000 takes 400 ms from the 500, which leaves the 100 checked
    // below.
    Frame(400000);
    EXPECT_EQ(Var(u"r").ToInt(), 0) << "mask 0 ignores the click; 400 of 500 ms passed";
    EXPECT_EQ(m_Data.m_Holds.m_Hold_WaitTime_TimeLeft, 100);
    Frame(100000);
    EXPECT_EQ(Var(u"r").ToInt(), 1);
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 2) << "a wait of 0 ms ends at the next update";
}

TEST_F(VynBuiltinWaitTest, ALayerWaitHoldsOnlyWhileSomethingMovesUnderTheVisualFolder) {
    // The script runs twice, so it sets r back to 0 first; otherwise the 1 from the first run
    // would hide that the second run is held.
    StartScript({u"*start", u"$r = 0", u"WA.LAYER(1)", u"$r = 1", u"EXIT()"});
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 1) << "nothing moves: the script goes on";
    EXPECT_FALSE(m_Data.m_HiddenByCommand) << "and the hide argument is not applied";
    EXPECT_EQ(m_Data.m_Holds.m_Hold_EndOfLayerActionAll, 0);

    auto* background = TaskAs<GxTaskLayer>(kVynBGLayerName);
    GxActionParam wait;
    wait.m_TimeLeft = wait.m_TimeTotal = 100;
    // A pending action of 100 ms on the background is enough to make WA.LAYER find movement under
    // the visual folder.
    background->AddAction(0, wait);
    RunFrom(u"start");
    EXPECT_EQ(m_Data.m_Holds.m_Hold_EndOfLayerActionAll, 15);
    EXPECT_TRUE(m_Data.m_HiddenByCommand);
    EXPECT_EQ(Var(u"r").ToInt(), 0);
    Click();
    EXPECT_TRUE(background->IsActionIdle()) << "the click runs the action to its end";
    EXPECT_EQ(m_Data.m_Holds.m_Hold_EndOfLayerActionAll, 0);
    // The click only clears the hold; the script takes its next step in the following frame.
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 1);
}

}  // namespace
