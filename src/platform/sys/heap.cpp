/*
 * Tunes glibc's malloc thresholds and trims its heap on request; with other C libraries both
 * functions do nothing.
 */
#include "platform/sys/heap.h"

#include <malloc.h>

void GxSysKeepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

void GxSysReleaseFreedMemory(size_t keptBytes) {
#if defined(__GLIBC__)
    if (mallinfo2().fordblks > keptBytes) malloc_trim(0);
#else
    (void)keptBytes;
#endif
}
