// What the run-time entities' world matrices and submissions share:
//   kVosVisual...          - the master's visual option flags the drawing reads
//   VosCameraFacingMatrix  - scale, turn to the camera's yaw, optionally stand
//                            against its pitch, then place
#pragma once

#include <cstdint>

#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"

struct VosStageView;

inline constexpr float kVosDegreesToRadians = 0.017453292f;
// Below this the pitch stretch 1 / sin(pitch + 90) is left out.
inline constexpr float kVosMinStretchSine = 1e-3f;

enum VosVisualOption : uint32_t {
    kVosVisualBillboard = 0x4,
    kVosVisualTurnY = 0x8,
    kVosVisualMirrorX = 0x10,
    kVosVisualMirrorY = 0x20,
    kVosVisualNoBlend = 0x40,
    kVosVisualBucket12 = 0x80,
    kVosVisualBucket4 = 0x100,
};

GxMatrix VosCameraFacingMatrix(const GxVector3& scale, const VosStageView& view, bool stretch,
                               const GxVector3& position);
