#include "platform/sys/crt_random.h"

int32_t GxSysCrtRandom::Next() {
    // The linear congruential generator that the C standard gives as its example
    // of rand(): 32-bit state, bits 16 to 30 returned.
    uint32_t old = m_State.load(std::memory_order_relaxed);
    uint32_t next = 0;
    do {
        next = old * 1103515245u + 12345u;
    } while (!m_State.compare_exchange_weak(old, next, std::memory_order_relaxed));
    return static_cast<int32_t>((next >> 16) & kMax);
}

GxSysCrtRandom& GxSysGlobalCrtRandom() {
    static GxSysCrtRandom generator;
    return generator;
}
