/*
 * Checks the per-step bookkeeping of an input device by setting down bits and sticks directly,
 * with no real hardware or reader behind them. Step stands in for one logic step, replacing the
 * whole down set before the edges are derived, so consecutive calls form a timeline for one bit.
 * The cases cover hold and repeat timing, what survives the two kinds of clearing, and bit numbers
 * out of range.
 */
#include "core/input_device.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One logic step with the given bit down or up.
void Step(GxInputDevice& d, int32_t bit, bool down) {
    d.m_Down.reset();
    if (down) d.m_Down.set(static_cast<size_t>(bit));
    d.UpdateEdges();
}

TEST(GxInputDeviceTest, FortyStepHoldPressesOnceAndRepeatsAfterThirtySteps) {
    GxInputDevice d;
    // Step 1 repeats because a press counts as a repeat; step 31 is the first with 30 finished
    // steps behind it, and every second step follows.
    const std::set<int> kRepeatSteps = {1, 31, 33, 35, 37, 39};
    for (int step = 1; step <= 40; ++step) {
        Step(d, 0x39, true);
        SCOPED_TRACE(step);
        EXPECT_TRUE(d.IsDown(0x39));
        EXPECT_EQ(d.IsPressed(0x39), step == 1);
        EXPECT_FALSE(d.IsReleased(0x39));
        EXPECT_EQ(d.IsRepeat(0x39), kRepeatSteps.count(step) == 1);
        EXPECT_EQ(d.m_HoldCount[0x39], static_cast<uint64_t>(step));
        EXPECT_EQ(d.m_IdleCount[0x39], 0u);
    }
    Step(d, 0x39, false);
    EXPECT_TRUE(d.IsReleased(0x39));
    EXPECT_FALSE(d.IsDown(0x39));
    EXPECT_FALSE(d.IsRepeat(0x39));
    EXPECT_EQ(d.m_HoldCount[0x39], 0u);
    EXPECT_EQ(d.m_IdleCount[0x39], 1u);
    Step(d, 0x39, false);
    EXPECT_FALSE(d.IsReleased(0x39));
    EXPECT_EQ(d.m_IdleCount[0x39], 2u);
    // Pressed again after a break: a fresh press, and the repeat count restarts.
    Step(d, 0x39, true);
    EXPECT_TRUE(d.IsPressed(0x39));
    EXPECT_EQ(d.m_HoldCount[0x39], 1u);
}

TEST(GxInputDeviceTest, EdgesKeepTheStepsSticksAsThePreviousOnes) {
    GxInputDevice d;
    d.m_Stick[1] = {3.0f, -4.0f};
    d.m_StickChanged[1] = true;
    d.m_Down.set(7);
    d.UpdateEdges();
    EXPECT_EQ(d.m_PrevDown, d.m_Down);
    EXPECT_EQ(d.m_PrevStick[1].x, 3.0f);
    EXPECT_EQ(d.m_PrevStick[1].y, -4.0f);
    EXPECT_TRUE(d.m_PrevStickChanged[1]);
    // Clearing the reading empties the down set but leaves m_PrevDown holding bit 7, which is why
    // the next update reports a release.
    d.ClearReading();
    EXPECT_TRUE(d.m_Down.none());
    EXPECT_EQ(d.m_Stick[1].x, 0.0f);
    EXPECT_FALSE(d.m_StickChanged[1]);
    // The previous step is what the next edges compare with.
    d.UpdateEdges();
    EXPECT_TRUE(d.IsReleased(7));
}

TEST(GxInputDeviceTest, ClearKeysKeepsTheStickModeAndThePreviousStepResetDoesNot) {
    GxInputDevice d;
    d.m_StickMode = 1;
    Step(d, 5, true);
    d.m_Stick[0] = {1.0f, 1.0f};
    d.m_StickChanged[0] = true;
    d.UpdateEdges();  // the stick moves into the previous step too
    d.ClearKeys();
    EXPECT_EQ(d.m_StickMode, 1);
    EXPECT_TRUE(d.m_Down.none() && d.m_Pressed.none() && d.m_Released.none() && d.m_Repeat.none());
    // Two updates with the bit down had brought this count to 2.
    EXPECT_EQ(d.m_HoldCount[5], 0u);
    EXPECT_EQ(d.m_Stick[0].x, 0.0f);
    EXPECT_FALSE(d.m_StickChanged[0]);
    EXPECT_TRUE(d.m_PrevDown.test(5));
    EXPECT_EQ(d.m_PrevStick[0].x, 1.0f);
    EXPECT_TRUE(d.m_PrevStickChanged[0]);
    // So a key still up at the next step shows its release.
    Step(d, 5, false);
    EXPECT_TRUE(d.IsReleased(5));

    d.Reset();
    EXPECT_EQ(d.m_StickMode, 0);
    EXPECT_TRUE(d.m_PrevDown.none());
    EXPECT_EQ(d.m_PrevStick[0].x, 0.0f);
}

TEST(GxInputDeviceTest, BitsOutsideTheDeviceReadAsUp) {
    GxInputDevice d;
    // With every bit down, a false answer can only come from the range check.
    d.m_Down.set();
    d.UpdateEdges();
    EXPECT_FALSE(d.IsDown(-1));
    EXPECT_FALSE(d.IsDown(256));
    EXPECT_FALSE(d.IsPressed(1000));
    EXPECT_TRUE(d.IsPressed(255));
}

}  // namespace
