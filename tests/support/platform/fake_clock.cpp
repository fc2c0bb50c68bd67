#include "support/platform/fake_clock.h"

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
    m_NowUs += static_cast<int64_t>(ms) * 1000;
}

void GxFakeClock::SpinPause() {
    ++m_Spins;
    m_NowUs += m_SpinStepUs;
}
