/*
 * Converts world positions to blocks and back, and block differences to directions, angles and
 * steps. Nothing here keeps state. A walker's turn goes from the difference of two blocks through
 * VosDirectionFromDelta to VosAngleFromDirection, and VosDirectionStep gives the matching move.
 */
#include "game/dungeon/runtime/vos_block_geometry.h"

#include <cmath>
#include <cstdlib>

namespace {

int32_t TruncateToBlock(float coordinate) {
    const double block = (static_cast<double>(coordinate) + kVosStageHalfSize) / kVosBlockSize;
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    // Truncation also gives block 0 just outside the stage: -410 becomes -0.5, then 0.
    if (std::isnan(block)) return 0;
    if (block >= 2147483647.0) return INT32_MAX;
    if (block <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(block);
}

}  // namespace

GxPoint2 VosBlockOfPosition(const GxVector3& position) {
    return GxPoint2(TruncateToBlock(position.x), TruncateToBlock(position.z));
}

GxVector3 VosBlockCenter(const GxPoint2& block) {
    const float half = kVosBlockSize * 0.5f;
    // Block 0 gives -390 and block 39 gives 390.
    return GxVector3(static_cast<float>(block.x) * kVosBlockSize - kVosStageHalfSize + half, 0.0f,
                     static_cast<float>(block.y) * kVosBlockSize - kVosStageHalfSize + half);
}

int32_t VosDirectionFromDelta(int32_t dx, int32_t dz) {
    if (dx == 0 && dz == 0) return kVosDirNone;
    // llabs widens first, so INT32_MIN has a valid magnitude. Ties go along z: (3, 3) is down,
    // (-3, 2) is left.
    if (std::llabs(dz) < std::llabs(dx)) return dx >= 0 ? kVosDirRight : kVosDirLeft;
    return dz >= 0 ? kVosDirDown : kVosDirUp;
}

int32_t VosAngleFromDirection(int32_t direction) {
    switch (direction) {
        case kVosDirUp:
            return 180;
        case kVosDirLeft:
            return 270;
        case kVosDirRight:
            return 90;
        default:
            return 0;
    }
}

GxPoint2 VosDirectionStep(int32_t direction) {
    switch (direction) {
        case kVosDirUp:
            return GxPoint2(0, -1);
        case kVosDirDown:
            return GxPoint2(0, 1);
        case kVosDirLeft:
            return GxPoint2(-1, 0);
        case kVosDirRight:
            return GxPoint2(1, 0);
        default:
            return GxPoint2(0, 0);
    }
}
