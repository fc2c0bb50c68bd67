#include "foundation/frame_timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/platform/fake_clock.h"

namespace {

using Sleeps = std::vector<uint32_t>;

// A timer whose first wait has run, with the sleeps recorded from then on.
struct Paced {
    GxFakeClock clock;
    GxFrameTimer timer;
    Paced() {
        timer.WaitFrame();
        clock.ClearSleeps();
    }
    // The frame's own work takes workMs, then the timer waits.
    int64_t Frame(int64_t workMs) {
        clock.AdvanceMs(workMs);
        return timer.WaitFrame();
    }
};

}  // namespace

TEST(FrameTimerTest, FirstWaitNeitherSleepsNorCatchesUp) {
    GxFakeClock clock;
    clock.AdvanceMs(500);  // start-up work before the first frame
    GxFrameTimer timer;
    EXPECT_EQ(timer.WaitFrame(), 0);
    EXPECT_EQ(timer.GetSteps(), 1);
    EXPECT_EQ(clock.Sleeps(), Sleeps{0});
    EXPECT_EQ(clock.Spins(), 0);
    EXPECT_EQ(timer.GetCarry(), 0);
    EXPECT_EQ(timer.GetAccumulator(), 0);
    EXPECT_EQ(timer.GetFrameCounter(), 1u);

    // Init starts over the same way.
    clock.AdvanceMs(40);
    timer.WaitFrame();
    clock.AdvanceMs(300);
    timer.Init();
    clock.ClearSleeps();
    EXPECT_EQ(timer.WaitFrame(), 0);
    EXPECT_EQ(timer.GetSteps(), 1);
    EXPECT_EQ(clock.Sleeps(), Sleeps{0});
}

TEST(FrameTimerTest, ShortFrameSleepsToThePeriodWithoutSpinning) {
    Paced p;
    // 1 ms of work leaves 15,666 µs: one sleep, rounded up to the 1 ms tick.
    EXPECT_EQ(p.Frame(1), 17000) << "16,666 µs rounded up to the clock's 1 ms";
    EXPECT_EQ(p.clock.Sleeps(), Sleeps{16});
    EXPECT_EQ(p.timer.GetSteps(), 1);
    EXPECT_EQ(p.timer.GetCarry(), 334);
    EXPECT_EQ(p.timer.GetAccumulator(), 334);

    // A frame with no work: 16,332 µs left (16,666 − 334 carry) sleeps 17.
    p.clock.ClearSleeps();
    EXPECT_EQ(p.Frame(0), 17000);
    EXPECT_EQ(p.clock.Sleeps(), Sleeps{17});
    EXPECT_EQ(p.timer.GetCarry(), 668);
    // The carry shortens the next period: 15,998 − 9,000 leaves 7 ms.
    p.clock.ClearSleeps();
    EXPECT_EQ(p.Frame(9), 16000);
    EXPECT_EQ(p.clock.Sleeps(), Sleeps{7});
    EXPECT_EQ(p.clock.Spins(), 0) << "a waiting frame never spins";
}

TEST(FrameTimerTest, ASleepThatWakesEarlySleepsAgain) {
    // A clock whose sleeps wake after half the time asked for.
    class EarlyClock final : public GxSysClockSource {
    public:
        uint32_t NowMs() override { return static_cast<uint32_t>(m_NowUs / 1000); }
        int64_t NowUs() override { return m_NowUs; }
        void SleepMs(uint32_t ms) override {
            m_Sleeps.push_back(ms);
            m_NowUs += int64_t{ms} * 500;
        }
        void SpinPause() override { ++m_Spins; }
        int64_t m_NowUs = 1'000'000;
        Sleeps m_Sleeps;
        int64_t m_Spins = 0;
    } clock;
    GxSysSetClock(&clock);
    GxFrameTimer timer;
    timer.WaitFrame();
    clock.m_Sleeps.clear();
    clock.m_NowUs += 1000;
    EXPECT_EQ(timer.WaitFrame(), 17000);
    EXPECT_EQ(clock.m_Sleeps, (Sleeps{16, 8, 4, 2, 1, 1}));
    EXPECT_EQ(clock.m_Spins, 0);
    GxSysSetClock(nullptr);
}

TEST(FrameTimerTest, LateFrameRunsCatchUpStepsAndCarriesAtMost4ms) {
    Paced p;
    EXPECT_EQ(p.Frame(40), 40000);
    EXPECT_EQ(p.clock.Sleeps(), Sleeps{0}) << "already late: no waiting";
    EXPECT_EQ(p.clock.Spins(), 0);
    EXPECT_EQ(p.timer.GetSteps(), 2);  // 40,000 / 16,666
    EXPECT_EQ(p.timer.GetAccumulator(), 6668);
    EXPECT_EQ(p.timer.GetCarry(), 4000);

    // The next period is 16,666 − 4,000 = 12,666 µs: 1 ms of work leaves
    // 11,666 µs, a sleep of 12 ms that ends at 13 ms.
    p.clock.ClearSleeps();
    EXPECT_EQ(p.Frame(1), 13000);
    EXPECT_EQ(p.clock.Sleeps(), Sleeps{12});
    EXPECT_EQ(p.timer.GetSteps(), 1);                                      // (13,000 + 6,668) / 16,666
    EXPECT_EQ(p.timer.GetAccumulator(), 6668 * 90 / 100 + 13000 - 16666);  // decays by 10 %
    EXPECT_EQ(p.timer.GetCarry(), 334);
}

TEST(FrameTimerTest, StepsAreCappedAt15AndSoIsTheOwedTime) {
    Paced p;
    EXPECT_EQ(p.Frame(1000), 1000000);
    EXPECT_EQ(p.timer.GetSteps(), 15) << "not 60";
    EXPECT_EQ(p.timer.GetAccumulator(), 15 * 16666);
    // The owed time is caught up over the following frames, decaying.
    p.Frame(100);
    EXPECT_EQ(p.timer.GetSteps(), 15);  // (100,000 + 249,990) / 16,666 = 21, capped
    EXPECT_EQ(p.timer.GetAccumulator(), 249990 * 90 / 100 + 100000 - 15 * 16666);
    p.Frame(0);
    EXPECT_EQ(p.timer.GetSteps(), (13000 + 75001) / 16666);

    // Without catch-up every frame runs one step and owes nothing.
    p.timer.SetCatchUp(false);
    p.Frame(1000);
    EXPECT_EQ(p.timer.GetSteps(), 1);
    EXPECT_EQ(p.timer.GetAccumulator(), 0);
}

TEST(FrameTimerTest, ResetForgetsTheTimeOfALongLoad) {
    Paced p;
    p.Frame(40);
    p.clock.AdvanceMs(3000);  // a synchronous load
    p.timer.Reset();
    p.clock.ClearSleeps();
    // A full period from now, one step, no carry kept.
    EXPECT_EQ(p.timer.WaitFrame(), 17000);
    EXPECT_EQ(p.clock.Sleeps(), Sleeps{17});
    EXPECT_EQ(p.timer.GetSteps(), 1);
    EXPECT_EQ(p.timer.GetAccumulator(), 334);
}

TEST(FrameTimerTest, RateZeroRunsUnpacedWithoutDividingByZero) {
    Paced p;
    p.timer.SetTargetRate(0);
    p.timer.SetCatchUp(false);
    for (int64_t work : {0, 1, 5, 40, 1000}) {
        EXPECT_EQ(p.Frame(work), work * 1000);
        EXPECT_EQ(p.timer.GetSteps(), 1);
        EXPECT_EQ(p.timer.GetCarry(), 0);
    }
    EXPECT_EQ(p.clock.Sleeps(), Sleeps(5, 0)) << "never more than a sleep of 0";
    EXPECT_EQ(p.clock.Spins(), 0);

    // Catch-up still follows its own switch.
    p.timer.SetCatchUp(true);
    p.Frame(40);
    EXPECT_EQ(p.timer.GetSteps(), 2);
    EXPECT_EQ(p.timer.GetCarry(), 0);

    // A negative rate is unpaced as well.
    p.timer.SetTargetRate(-30);
    p.clock.ClearSleeps();
    p.Frame(3);
    EXPECT_EQ(p.clock.Sleeps(), Sleeps{0});
    EXPECT_EQ(p.timer.GetCarry(), 0);
}

TEST(FrameTimerTest, MeasuresTheRateOverTwoSecondWindows) {
    Paced p;
    int frames = 1;
    while (p.timer.GetMeasuredFrames() != 0) {
        EXPECT_EQ(p.timer.GetMeasuredRate(), 0.0f) << "nothing measured before 2 s";
        p.Frame(2);
        ++frames;
        ASSERT_LT(frames, 1000);
    }
    // The carry keeps the average period at 16,666 µs: 60 frames a second.
    EXPECT_NEAR(p.timer.GetMeasuredRate(), 60.0f, 0.5f);
    EXPECT_EQ(p.timer.GetFrameCounter(), static_cast<uint64_t>(frames));
    EXPECT_NEAR(frames, 121, 1);
}

TEST(FrameTimerTest, PacingHoldsAcrossTheMillisecondCounterWrap) {
    GxFakeClock clock((int64_t{0xFFFFFFFF} - 20) * 1000);  // 21 ms before the wrap
    GxFrameTimer timer;
    timer.WaitFrame();
    for (int i = 0; i < 4; ++i) {
        clock.ClearSleeps();
        clock.AdvanceMs(1);
        int64_t frameTime = timer.WaitFrame();
        EXPECT_GE(frameTime, 12000);
        EXPECT_LE(frameTime, 17000);
        ASSERT_EQ(clock.Sleeps().size(), 1u);
        EXPECT_LE(clock.Sleeps()[0], 16u);
        EXPECT_EQ(timer.GetSteps(), 1);
    }
}

TEST(FrameTimerTest, ASkippedFrameIsCountedAsTheWaitOfAFrameThatTookNoTimeWouldCountIt) {
    // Two timers on one clock: one waits 200 frames of no work, the other
    // skips them; both must end with the same times, carry, steps and counts,
    // after a carry left by a late frame too.
    for (const int64_t lateMs : {0, 19, 40}) {
        SCOPED_TRACE(lateMs);
        Paced waited;
        waited.Frame(lateMs);
        GxFrameTimer skipped = waited.timer;
        for (int32_t frame = 0; frame < 200; ++frame) {
            const int64_t next = skipped.GetNextFrameUs();
            EXPECT_EQ(skipped.SkipFrame(), [&] {
                waited.timer.WaitFrame();
                return waited.timer.GetSteps();
            }());
            ASSERT_EQ(next, waited.clock.NowUs()) << "frame " << frame;
            ASSERT_EQ(skipped.GetFrameTime(), waited.timer.GetFrameTime());
            ASSERT_EQ(skipped.GetCarry(), waited.timer.GetCarry());
            ASSERT_EQ(skipped.GetAccumulator(), waited.timer.GetAccumulator());
        }
        EXPECT_EQ(skipped.GetFrameCounter(), waited.timer.GetFrameCounter());
        EXPECT_EQ(skipped.GetMeasuredFrames(), waited.timer.GetMeasuredFrames());
        EXPECT_EQ(skipped.GetMeasuredRate(), waited.timer.GetMeasuredRate());
        EXPECT_EQ(skipped.GetLastFrameUs(), waited.timer.GetLastFrameUs());
    }
}

TEST(FrameTimerTest, FramesCanBeSkippedOnlyOncePacedAndStarted) {
    GxFakeClock clock;
    GxFrameTimer timer;
    EXPECT_FALSE(timer.CanSkipFrames()) << "before the first frame";
    timer.WaitFrame();
    EXPECT_TRUE(timer.CanSkipFrames());
    timer.SetTargetRate(0);
    EXPECT_FALSE(timer.CanSkipFrames()) << "unpaced: no frame time to skip to";
}
