#include "support/platform/fake_clock.h"

GxFakeClock::GxFakeClock(int64_t startUs) : m_NowUs(startUs) {
    GxSysSetClock(this);
}

GxFakeClock::~GxFakeClock() {
    GxSysSetClock(nullptr);
}

void GxFakeClock::SleepMs(uint32_t ms) {
    m_Sleeps.push_back(ms);
    m_NowUs += static_cast<int64_t>(ms) * 1000;
}

void GxFakeClock::SpinPause() {
    ++m_Spins;
    m_NowUs += m_SpinStepUs;
}
