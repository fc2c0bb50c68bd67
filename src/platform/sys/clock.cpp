/*
 * Routes time, sleep and spin-wait calls to one replaceable clock source. Each call asks
 * Current(), which picks the source given to GxSysSetClock, or the steady real clock when that is
 * null. The override is a plain pointer not owned here, so a source must outlive every call that
 * may still be using it.
 */
#include "platform/sys/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class RealClock final : public GxSysClockSource {
public:
    // The cast wraps to 0 after 2^32 ms, about 49.7 days; unsigned differences stay right across
    // one wrap.
    uint32_t NowMs() override { return static_cast<uint32_t>(NowUs() / 1000); }
    int64_t NowUs() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now() - m_Start).count();
    }
    void SleepMs(uint32_t ms) override {
        if (ms == 0) {
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
    }
    void SpinPause() override {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

private:
    // Starting at a non-zero value keeps "0 = not taken yet" conventions of the timers valid.
    std::chrono::steady_clock::time_point m_Start =
        std::chrono::steady_clock::now() - std::chrono::seconds(1);
};

std::atomic<GxSysClockSource*> g_Override{nullptr};

GxSysClockSource& Current() {
    GxSysClockSource* o = g_Override.load(std::memory_order_acquire);
    return o ? *o : GxSysRealClock();
}

}  // namespace

GxSysClockSource& GxSysRealClock() {
    // Never destroyed: worker threads may still read the clock during static destruction.
    static RealClock* clock = new RealClock;
    return *clock;
}

void GxSysSetClock(GxSysClockSource* source) {
    // Pairs with the acquire load in Current(), so a thread that sees the new source also sees it
    // fully constructed.
    g_Override.store(source, std::memory_order_release);
}

bool GxSysClockIsReal() {
    return g_Override.load(std::memory_order_acquire) == nullptr;
}

uint32_t GxSysTimeMs() {
    return Current().NowMs();
}
int64_t GxSysTimeUs() {
    return Current().NowUs();
}
void GxSysSleepMs(uint32_t ms) {
    Current().SleepMs(ms);
}
void GxSysSpinPause() {
    Current().SpinPause();
}
