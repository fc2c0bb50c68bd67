#include "foundation/frame_timer.h"

#include <algorithm>

#include "platform/sys/clock.h"

// The system timer already runs at 1 ms resolution here, so there is no timer
// period to raise at construction or to restore at destruction.
GxFrameTimer::GxFrameTimer() {
    Init();
}

void GxFrameTimer::Init() {
    m_FirstFrame = true;
    m_FirstCatchUp = true;
    Reset();
}

void GxFrameTimer::Reset() {
    m_FrameTime = 0;
    m_LastTime = 0;
    m_Carry = 0;
    m_Accumulator = 0;
    m_Steps = 1;
}

int64_t GxFrameTimer::Now() {
    uint32_t raw = GxSysTimeMs();
    if (!m_ClockTaken) {
        m_ClockTaken = true;
        m_UnwrappedMs = raw;
    } else {
        m_UnwrappedMs += static_cast<uint32_t>(raw - m_LastRawMs);
    }
    m_LastRawMs = raw;
    return m_UnwrappedMs * 1000;
}

int64_t GxFrameTimer::WaitFrame() {
    int64_t now = Now();
    // A rate of 0 (or less) runs unpaced: there is no period to divide out.
    const bool paced = m_TargetRate > 0;
    const int64_t period = paced ? 1'000'000 / m_TargetRate : 0;
    const int64_t limit = period - m_Carry;

    if (m_LastTime == 0) m_LastTime = now;
    if (m_WindowStart == 0) {
        m_WindowStart = now;
        m_MeasuredFrames = 0;
        m_MeasuredRate = 0.0f;
    }

    if (m_FirstFrame || !paced || now - m_LastTime >= limit) {
        // Already late (or nothing to wait for): only give other threads a turn.
        GxSysSleepMs(0);
    } else {
        // Sleep to the end of the period, never spin: a game waiting for a
        // click must cost next to no CPU. The clock counts whole milliseconds,
        // so the sleep is rounded up to the tick that ends the period; the
        // carry evens out the sleep's overshoot, and a sleep that woke early
        // sleeps again.
        while (now - m_LastTime < limit) {
            const int64_t remainingUs = m_LastTime + limit - now;
            GxSysSleepMs(static_cast<uint32_t>((remainingUs + 999) / 1000));
            now = Now();
        }
    }

    EndWait(now);
    return m_FrameTime;
}

int64_t GxFrameTimer::GetNextFrameUs() const {
    const int64_t limit = (m_TargetRate > 0 ? 1'000'000 / m_TargetRate : 0) - m_Carry;
    const int64_t end = m_LastTime + std::max<int64_t>(limit, 0);
    return (end + 999) / 1000 * 1000;
}

int32_t GxFrameTimer::SkipFrame() {
    EndWait(GetNextFrameUs());
    return m_Steps;
}

void GxFrameTimer::EndWait(int64_t now) {
    const bool paced = m_TargetRate > 0;
    const int64_t limit = (paced ? 1'000'000 / m_TargetRate : 0) - m_Carry;
    m_FrameTime = now - m_LastTime;

    if (m_CatchUp && !m_FirstCatchUp) {
        const int64_t stepPeriod = 1'000'000 / m_ReferenceRate;
        const int64_t maxOwed = int64_t{m_MaxSteps} * stepPeriod;
        int64_t steps = (m_FrameTime + m_Accumulator) / stepPeriod;
        steps = std::clamp<int64_t>(steps, 1, m_MaxSteps);
        m_Steps = static_cast<int32_t>(steps);
        // The owed time decays by 10 % a frame and is capped at the most steps
        // one frame may run, which bounds how much lost time is ever caught up.
        m_Accumulator = m_Accumulator * 90 / 100 + m_FrameTime - steps * stepPeriod;
        if (m_Accumulator >= maxOwed) m_Accumulator = maxOwed;
    } else {
        m_Steps = 1;
        m_Accumulator = 0;
    }

    // The carry keeps the average period exact when single frames run long or
    // short. Unpaced frames have no period to keep.
    if (m_FirstCatchUp || !paced) {
        m_Carry = 0;
    } else {
        m_Carry = std::clamp<int64_t>(m_FrameTime - limit, -kCarryLimit, kCarryLimit);
    }

    ++m_FrameCounter;
    ++m_MeasuredFrames;
    m_LastTime = now;
    m_FirstFrame = false;
    m_FirstCatchUp = false;

    if (now - m_WindowStart >= kMeasureWindow) {
        m_MeasuredRate = static_cast<float>(static_cast<double>(m_MeasuredFrames) * 1'000'000.0 /
                                            static_cast<double>(now - m_WindowStart));
        m_WindowStart = now;
        m_MeasuredFrames = 0;
    }
}
