// What this process has cost so far, from the system's own accounting, and
// the system's monotonic clock that outside tools measure with. For reports
// (the player's --bench-report); nothing paces or decides by them.
#pragma once

#include <cstdint>

struct GxSysProcessUsage {
    double cpuSeconds = 0.0;         // user and system time of every thread
    uint64_t residentBytes = 0;      // resident set now
    uint64_t peakResidentBytes = 0;  // the largest resident set so far
};

GxSysProcessUsage GxSysGetProcessUsage();

// Seconds on the system's monotonic clock (the one `time.monotonic()` of
// other programs reads), not the injectable clock of clock.h: its readings
// are compared with those of another process.
double GxSysMonotonicSeconds();
