// The millisecond clock and sleep that every timer, cache and pacing loop reads.
// Both go through one replaceable source so that tests drive time by hand.
#pragma once

#include <cstdint>

class GxSysClockSource {
public:
    virtual ~GxSysClockSource() = default;
    // Milliseconds since an arbitrary start; wraps at 2^32 like the multimedia clock.
    virtual uint32_t NowMs() = 0;
    // Microseconds with the same start, for pacing; a source may derive it from NowMs.
    virtual int64_t NowUs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
    // Called by busy-wait loops between two readings of the clock. The real clock
    // only hints the processor; a test clock moves time on here, since nothing
    // else would while the loop spins.
    virtual void SpinPause() {}
};

// The real monotonic clock.
GxSysClockSource& GxSysRealClock();

// Installs a replacement source (not owned); null restores the real clock.
void GxSysSetClock(GxSysClockSource* source);
// No replacement is installed: a wait may block in the system rather than
// only through SleepMs.
bool GxSysClockIsReal();

uint32_t GxSysTimeMs();
int64_t GxSysTimeUs();
void GxSysSleepMs(uint32_t ms);
void GxSysSpinPause();
