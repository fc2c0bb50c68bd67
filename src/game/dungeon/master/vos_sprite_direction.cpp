/*
 * Turns two angles into a motion index and a mirror sign by taking the shortest turn between them,
 * shifting it so that sector borders fall on round multiples, and picking the sector.
 */
#include "game/dungeon/master/vos_sprite_direction.h"

#include <cmath>

namespace {

// The signed shortest turn from a to b.
double ShortestTurn(float a, float b) {
    if (b > a) return b - a <= 180.0f ? b - a : b - (a + 360.0f);
    // From 350 to 10 the difference is 340, so the result is 370 - 350 = 20. An exact half turn
    // gives +180 in both branches.
    return a - b < 180.0f ? b - a : (b + 360.0f) - a;
}

// v modulo 360 in [0, 360); NaN stays NaN and then falls to the last case.
double Wrap360(double v) {
    double m = std::fmod(v, 360.0);
    if (m < 0.0) m += 360.0;
    return m;
}

}  // namespace

VosSpriteDirection VosSpriteDirection2(float a, float b) {
    return {0, Wrap360(ShortestTurn(a, b) + 180.0) >= 180.0 ? 1.0f : -1.0f};
}

VosSpriteDirection VosSpriteDirection4(float a, float b) {
    const double e = Wrap360(ShortestTurn(a, b) + 180.0 + 45.0);
    if (e < 90.0) return {4, 1.0f};
    if (e < 180.0) return {2, -1.0f};
    if (e < 270.0) return {0, 1.0f};
    return {2, 1.0f};
}

VosSpriteDirection VosSpriteDirection8(float a, float b) {
    static constexpr VosSpriteDirection kOctants[8] = {{4, 1.0f}, {3, -1.0f}, {2, -1.0f}, {1, -1.0f},
                                                       {0, 1.0f}, {1, 1.0f},  {2, 1.0f},  {3, 1.0f}};
    // Half a sector is added so that each octant is centred on its direction: a turn of 0 gives
    // 202.5, which is below 225 and selects entry 4, the front.
    const double e = Wrap360(ShortestTurn(a, b) + 180.0 + 22.5);
    for (int32_t i = 0; i < 7; ++i) {
        if (e < 45.0 * (i + 1)) return kOctants[i];
    }
    return kOctants[7];
}

VosSpriteDirection VosSpriteDirectionByCount(int32_t count, float a, float b) {
    switch (count) {
        case 2:
            return VosSpriteDirection2(a, b);
        case 4:
            return VosSpriteDirection4(a, b);
        case 8:
            return VosSpriteDirection8(a, b);
        default:
            return {};
    }
}
