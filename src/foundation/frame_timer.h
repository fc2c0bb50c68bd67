// GxFrameTimer paces the main loop to a target frame rate and decides how many
// fixed logic steps each frame runs, so that game logic keeps its speed when
// drawing falls behind. It sleeps for the remaining frame time (it never spins,
// so an idle game costs next to no CPU), carries small timing errors into the
// next frame and measures the real frame rate over windows of 2 seconds.
//
// Times are microseconds taken from the millisecond clock of platform/sys (so
// their resolution is 1 ms), which tests replace with a fake clock.
#pragma once

#include <cstdint>

class GxFrameTimer {
public:
    GxFrameTimer();

    // Back to the state after construction, except the measuring window and the
    // rates: the next wait neither sleeps nor catches up.
    void Init();
    // Forgets the time since the last wait, so that a window move or a long
    // blocking load is not caught up with extra logic steps; the next wait
    // waits a full period and runs one step.
    void Reset();
    // Waits for the end of the frame, updates the step count and returns the
    // frame time (µs). Called once per frame.
    int64_t WaitFrame();

    // The clock the timer paces by (µs, whole milliseconds); wake times handed
    // to a sleeping loop are on it.
    int64_t NowUs() { return Now(); }
    // Whether frames can be counted without running them: the timer paces and
    // has run its first frame.
    bool CanSkipFrames() const { return !m_FirstFrame && m_TargetRate > 0 && m_LastTime != 0; }
    // When the next wait ends if the frame before it took no time: the end of
    // its period at the clock's next whole millisecond.
    int64_t GetNextFrameUs() const;
    // When the last wait ended: the time of the frame that followed it.
    int64_t GetLastFrameUs() const { return m_LastTime; }
    // Counts the next frame as waited for and run on time without waiting: a
    // loop that slept through it keeps the steps, the carry, the counters and
    // the measured rate as if it had run. Returns the logic steps it had.
    int32_t SkipFrame();

    // Frames per second to pace to; 0 (or less) runs unpaced.
    int32_t GetTargetRate() const { return m_TargetRate; }
    void SetTargetRate(int32_t rate) { m_TargetRate = rate; }
    // Whether several logic steps may run in one frame.
    bool GetCatchUp() const { return m_CatchUp; }
    void SetCatchUp(bool on) { m_CatchUp = on; }
    // Duration of the last frame (µs).
    int64_t GetFrameTime() const { return m_FrameTime; }
    void SetFrameTime(int64_t us) { m_FrameTime = us; }
    // Logic steps to run in this frame, 1 to GetMaxSteps().
    int32_t GetSteps() const { return m_Steps; }
    void SetSteps(int32_t steps) { m_Steps = steps; }
    // Frames in the current measuring window; 0 right after a rate was measured.
    uint64_t GetMeasuredFrames() const { return m_MeasuredFrames; }
    void SetMeasuredFrames(uint64_t frames) { m_MeasuredFrames = frames; }
    // Frames per second over the last completed window; 0 until the first one.
    float GetMeasuredRate() const { return m_MeasuredRate; }
    void SetMeasuredRate(float rate) { m_MeasuredRate = rate; }

    uint64_t GetFrameCounter() const { return m_FrameCounter; }
    int64_t GetCarry() const { return m_Carry; }
    int64_t GetAccumulator() const { return m_Accumulator; }
    int32_t GetReferenceRate() const { return m_ReferenceRate; }
    int32_t GetMaxSteps() const { return m_MaxSteps; }

    static constexpr int64_t kCarryLimit = 4000;
    static constexpr int64_t kMeasureWindow = 2'000'000;

private:
    // The millisecond clock in µs, unwrapped: the 32-bit counter wraps after
    // about 49.7 days, and the difference of two readings stays right across it.
    int64_t Now();
    // Everything a wait does after it ended at `now`.
    void EndWait(int64_t now);

    bool m_FirstFrame = true;
    int64_t m_FrameTime = 0;
    int64_t m_LastTime = 0;  // 0 = not yet taken
    int32_t m_TargetRate = 60;
    int64_t m_Carry = 0;
    uint64_t m_FrameCounter = 0;
    int64_t m_WindowStart = 0;  // 0 = not started
    uint64_t m_MeasuredFrames = 0;
    float m_MeasuredRate = 0.0f;
    bool m_CatchUp = true;
    int32_t m_Steps = 1;
    const int32_t m_ReferenceRate = 60;
    const int32_t m_MaxSteps = 15;
    int64_t m_Accumulator = 0;
    bool m_FirstCatchUp = true;

    bool m_ClockTaken = false;
    uint32_t m_LastRawMs = 0;
    int64_t m_UnwrappedMs = 0;
};
