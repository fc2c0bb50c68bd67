/*
 * Combines getrusage with /proc/self/status to report CPU time and memory in bytes, and reads
 * CLOCK_MONOTONIC as seconds. A source that cannot be read adds nothing to the figures instead of
 * failing the call.
 */
#include "platform/sys/process_usage.h"

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstring>

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in bytes; 0 when absent.
uint64_t StatusKilobytes(const char* name) {
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (!file) return 0;
    const size_t length = std::strlen(name);
    char line[256];
    unsigned long long kb = 0;
    while (std::fgets(line, sizeof line, file)) {
        // The ':' check stops a name from matching a longer one that starts with it. For "VmRSS:
        // 1234 kB", sscanf skips the blanks and reads 1234, which is returned as 1263616 bytes.
        if (std::strncmp(line, name, length) == 0 && line[length] == ':') {
            if (std::sscanf(line + length + 1, "%llu", &kb) != 1) kb = 0;
            break;
        }
    }
    std::fclose(file);
    return static_cast<uint64_t>(kb) * 1024;
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

GxSysProcessUsage GxSysGetProcessUsage() {
    GxSysProcessUsage usage;
    rusage self{};
    if (::getrusage(RUSAGE_SELF, &self) == 0) {
        usage.cpuSeconds = Seconds(self.ru_utime) + Seconds(self.ru_stime);
        usage.peakResidentBytes = static_cast<uint64_t>(self.ru_maxrss) * 1024;  // kilobytes on Linux
    }
    usage.residentBytes = StatusKilobytes("VmRSS");
    // The larger of the two peaks is kept; this one stands alone when getrusage fails.
    if (const uint64_t peak = StatusKilobytes("VmHWM"); peak > usage.peakResidentBytes)
        usage.peakResidentBytes = peak;
    return usage;
}

double GxSysMonotonicSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
