// The C runtime's small generator, as the game code expects it: numbers from 0
// to 32767, reseeded with an unsigned seed, seed 1 until reseeded. The platform's
// own rand() has a far larger range on Linux, so no code calls it; everything
// that the original runtime drove with rand()/srand() calls this instead.
#pragma once

#include <atomic>
#include <cstdint>

// One generator. It is also a uniform random bit generator for the standard
// algorithms (std::shuffle and the distributions), with the 15-bit range.
// Draws from several threads stay well defined; their order is then not.
class GxSysCrtRandom {
public:
    using result_type = uint32_t;
    static constexpr result_type kMax = 32767;

    explicit GxSysCrtRandom(uint32_t seed = 1) : m_State(seed) {}
    GxSysCrtRandom(const GxSysCrtRandom&) = delete;
    GxSysCrtRandom& operator=(const GxSysCrtRandom&) = delete;

    void Seed(uint32_t seed) { m_State.store(seed, std::memory_order_relaxed); }
    // The next number, 0 to 32767.
    int32_t Next();

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return kMax; }
    result_type operator()() { return static_cast<result_type>(Next()); }

private:
    std::atomic<uint32_t> m_State;
};

// The process-wide generator that stands in for rand() and srand().
GxSysCrtRandom& GxSysGlobalCrtRandom();
inline int32_t GxSysRand() {
    return GxSysGlobalCrtRandom().Next();
}
inline void GxSysSrand(uint32_t seed) {
    GxSysGlobalCrtRandom().Seed(seed);
}
