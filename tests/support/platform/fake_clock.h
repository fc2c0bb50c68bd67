// A hand-driven clock for tests: time moves only when the test (or a sleep
// through the clock) moves it. Installs itself for its lifetime.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "platform/sys/clock.h"

class GxFakeClock final : public GxSysClockSource {
public:
    explicit GxFakeClock(int64_t startUs = 1'000'000);
    ~GxFakeClock() override;
    GxFakeClock(const GxFakeClock&) = delete;
    GxFakeClock& operator=(const GxFakeClock&) = delete;

    uint32_t NowMs() override { return static_cast<uint32_t>(m_NowUs.load() / 1000); }
    int64_t NowUs() override { return m_NowUs.load(); }
    // Sleeping on the thread that made the clock advances the clock by the
    // requested time and records the call. Other threads (job workers polling
    // their queue) really sleep and leave the time alone, so they neither spin
    // nor move the clock under the test.
    void SleepMs(uint32_t ms) override;
    // A busy-wait step moves the clock by the spin step (1 us unless set) and is counted.
    void SpinPause() override;

    void AdvanceUs(int64_t us) { m_NowUs += us; }
    void AdvanceMs(int64_t ms) { m_NowUs += ms * 1000; }
    void SetUs(int64_t us) { m_NowUs = us; }
    // Runs `action` on the owning thread when a sleep reaches `us`: the sleep
    // ends there, early, as a wait woken by an event does.
    void At(int64_t us, std::function<void()> action);
    // Every sleep requested so far, in milliseconds.
    const std::vector<uint32_t>& Sleeps() const { return m_Sleeps; }
    void ClearSleeps() { m_Sleeps.clear(); }
    void SetSpinStepUs(int64_t us) { m_SpinStepUs = us; }
    int64_t Spins() const { return m_Spins; }

private:
    std::atomic<int64_t> m_NowUs;
    std::vector<uint32_t> m_Sleeps;
    std::multimap<int64_t, std::function<void()>> m_Scheduled;
    int64_t m_SpinStepUs = 1;
    int64_t m_Spins = 0;
    std::thread::id m_Owner = std::this_thread::get_id();
};
