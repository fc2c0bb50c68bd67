/*
 * Moves test time by sleeps and spin steps, and runs scheduled actions inside the sleep that
 * reaches them.
 */
#include "support/platform/fake_clock.h"

#include <algorithm>
#include <chrono>

GxFakeClock::GxFakeClock(int64_t startUs) : m_NowUs(startUs) {
    GxSysSetClock(this);
}

GxFakeClock::~GxFakeClock() {
    GxSysSetClock(nullptr);
}

void GxFakeClock::SleepMs(uint32_t ms) {
    if (std::this_thread::get_id() != m_Owner) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    m_Sleeps.push_back(ms);
    const int64_t target = m_NowUs + static_cast<int64_t>(ms) * 1000;
    if (m_Scheduled.empty() || m_Scheduled.begin()->first > target) {
        m_NowUs = target;
        return;
    }
    // An overdue action must not turn time back: at 1,000,000 us, one due at 900,000 runs with the
    // clock unchanged.
    m_NowUs = std::max(m_NowUs.load(), m_Scheduled.begin()->first);
    while (!m_Scheduled.empty() && m_Scheduled.begin()->first <= m_NowUs) {
        // Taken out before it runs, since the action may itself call At or SleepMs.
        std::function<void()> action = std::move(m_Scheduled.begin()->second);
        m_Scheduled.erase(m_Scheduled.begin());
        action();
    }
}

void GxFakeClock::At(int64_t us, std::function<void()> action) {
    m_Scheduled.emplace(us, std::move(action));
}

void GxFakeClock::SpinPause() {
    ++m_Spins;
    m_NowUs += m_SpinStepUs;
}
