// The dungeon's block geometry: a stage spans -400 to 400 on x and z in 40 x 40
// blocks of 20 units, and walkers move between neighbouring blocks.
//   VosBlockOfPosition    - the block a world position stands on
//   VosBlockCenter        - the centre of a block (y 0)
//   VosDirectionFromDelta - a block difference as a direction code
//   VosAngleFromDirection - the facing angle of a direction code
//   VosDirectionStep      - the block difference of a direction code
// Direction codes: 0 towards z - 1, 1 towards z + 1, 2 towards x - 1,
// 3 towards x + 1, -1 none.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "game/dungeon/master/vos_stage_layer.h"

inline constexpr float kVosBlockSize = 20.0f;
inline constexpr float kVosStageHalfSize = 400.0f;

enum VosDirection : int32_t {
    kVosDirNone = -1,
    kVosDirUp = 0,     // z - 1
    kVosDirDown = 1,   // z + 1
    kVosDirLeft = 2,   // x - 1
    kVosDirRight = 3,  // x + 1
};

// (trunc((x + 400) / 20), trunc((z + 400) / 20)), each truncated toward zero.
// Positions come from saves: a part beyond the 32-bit range is held at its
// edge and a NaN counts as 0, so the conversion is always defined.
GxPoint2 VosBlockOfPosition(const GxVector3& position);
// (i * 20 - 390, 0, j * 20 - 390).
GxVector3 VosBlockCenter(const GxPoint2& block);
// -1 for (0, 0); along x when |dz| < |dx|, else along z.
int32_t VosDirectionFromDelta(int32_t dx, int32_t dz);
// 0 -> 180, 2 -> 270, 3 -> 90, any other -> 0.
int32_t VosAngleFromDirection(int32_t direction);
// The move of a direction code; (0, 0) for any other code.
GxPoint2 VosDirectionStep(int32_t direction);
