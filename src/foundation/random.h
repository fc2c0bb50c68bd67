// The engine's Mersenne Twister (MT19937) and its uniform range draw.
//   GxMTState, GxMTSeed, GxMTGenerate, GxRandomRange, GxGetGlobalMTState
// One global generator serves game logic and scripts (main thread only; no
// lock); it stays unseeded until game set-up seeds it, and an unseeded
// generator seeds itself on first use.
#pragma once

#include <cstdint>

struct GxMTState {
    uint32_t m_State[624] = {};
    uint32_t m_Index = 0;  // next word, 0-623; 0 also means "refill first"
    uint32_t m_Seeded = 0;
    // The cache of GxRandomRange: the last range, its scaled bound and shift.
    int32_t m_RangeN = 0;
    uint32_t m_RangeScaled = 0;
    uint32_t m_RangeShift = 0;
};

// The generator of game logic and scripts.
GxMTState& GxGetGlobalMTState();

// The standard MT19937 initialisation; clears the range cache.
void GxMTSeed(uint32_t seed, GxMTState& state);
// The next output of the standard sequence. An unseeded generator seeds itself
// first: the global one with 5489, any other with 1, 2, 3, ... in the order
// they are first used.
uint32_t GxMTGenerate(GxMTState& state);
// A uniform integer in [0, n); 0 without drawing when n <= 0.
int32_t GxRandomRange(int32_t n, GxMTState& state);

// The seed game set-up uses for both the MT generator and the 15-bit one: the
// millisecond clock plus the calendar time in seconds, in 32 bits. Each call
// reads the two clocks anew.
uint32_t GxRandomClockSeed();
