#include "foundation/random.h"

#include <atomic>

#include "foundation/date_time.h"
#include "platform/sys/clock.h"

namespace {

constexpr uint32_t kN = 624;
constexpr uint32_t kM = 397;

// The seeds of unseeded generators other than the global one.
std::atomic<uint32_t> g_NextAutoSeed{1};

void Refill(GxMTState& s) {
    for (uint32_t i = 0; i < kN; ++i) {
        uint32_t y = (s.m_State[i] & 0x80000000u) | (s.m_State[(i + 1) % kN] & 0x7fffffffu);
        s.m_State[i] = s.m_State[(i + kM) % kN] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
    }
}

}  // namespace

GxMTState& GxGetGlobalMTState() {
    static GxMTState state;
    return state;
}

void GxMTSeed(uint32_t seed, GxMTState& state) {
    state.m_State[0] = seed;
    for (uint32_t i = 1; i < kN; ++i) {
        uint32_t prev = state.m_State[i - 1];
        state.m_State[i] = 1812433253u * (prev ^ (prev >> 30)) + i;
    }
    state.m_Index = 0;
    state.m_Seeded = 1;
    state.m_RangeN = 0;
}

uint32_t GxMTGenerate(GxMTState& state) {
    if (state.m_Index == 0) {
        if (!state.m_Seeded) {
            uint32_t seed = &state == &GxGetGlobalMTState() ? 5489u : g_NextAutoSeed.fetch_add(1);
            GxMTSeed(seed, state);
        }
        Refill(state);
    }
    // A corrupt index (the state is a plain record) restarts the block rather
    // than reading past it.
    if (state.m_Index >= kN) {
        state.m_Index = 0;
        Refill(state);
    }
    uint32_t y = state.m_State[state.m_Index];
    state.m_Index = state.m_Index + 1 < kN ? state.m_Index + 1 : 0;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

int32_t GxRandomRange(int32_t n, GxMTState& state) {
    if (n <= 0) return 0;
    const uint32_t un = static_cast<uint32_t>(n);
    // The cache is recomputed for a new n, and also when it does not describe n
    // (the state is a plain record that callers may fill by hand).
    const bool cacheValid = n == state.m_RangeN && state.m_RangeShift < 32 &&
                            (static_cast<uint64_t>(un) << state.m_RangeShift) == state.m_RangeScaled;
    if (!cacheValid) {
        // scaled = n × 2^shift, the first such multiple above 2^30, so that most
        // 31-bit draws fall below it and need one shift only.
        state.m_RangeN = n;
        state.m_RangeScaled = un;
        state.m_RangeShift = 0;
        if (un <= (1u << 30)) {
            do {
                state.m_RangeScaled <<= 1;
                ++state.m_RangeShift;
            } while (state.m_RangeScaled <= (1u << 30));
        }
    }
    const uint32_t scaled = state.m_RangeScaled;
    const uint32_t shift = state.m_RangeShift;
    for (;;) {
        uint32_t b = GxMTGenerate(state) >> 1;
        if (b < scaled) return static_cast<int32_t>(b >> shift);
        // The draws above scaled still hold whole copies of [0, n) at smaller scales.
        uint32_t c = scaled;
        uint32_t e = shift;
        uint32_t d = 0x80000000u - scaled;
        b -= scaled;
        while (d >= un) {
            while (c > d) {
                c >>= 1;
                --e;
            }
            if (b < c) return static_cast<int32_t>(b >> e);
            d -= c;
            b -= c;
        }
    }
}

uint32_t GxRandomClockSeed() {
    return GxSysTimeMs() + static_cast<uint32_t>(GxTimeNow());
}
