// What the run-time entities' world matrices and submissions share:
//   kVosVisual...          - the master's visual option flags the drawing reads
//   VosCameraFacingMatrix  - scale, turn to the camera's yaw, optionally stand
//                            against its pitch, then place
//   VosDecorationBucket    - the renderer bucket of a decoration's sprite
//   VosModelIntensity      - a model's brightness as it fades in
//   kVosSpriteBucket       - the bucket of enemies and the player
//   VosMotionAnimates      - whether a drawn sprite motion changes from frame to frame
#pragma once

#include <cstdint>

#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"

struct VosStageView;
class GxNcMotion;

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

// A sprite drawn with the motion changes by itself only when the motion has
// more than one frame; none drawn (null) changes nothing.
bool VosMotionAnimates(const GxNcMotion* motion);

// Enemies, the player and most decorations.
inline constexpr int32_t kVosSpriteBucket = 8;

// 12 with 0x80, else 4 with 0x100, else 8.
inline int32_t VosDecorationBucket(uint32_t flags) {
    if ((flags & kVosVisualBucket12) != 0) return 12;
    if ((flags & kVosVisualBucket4) != 0) return 4;
    return kVosSpriteBucket;
}

// 0.5 + 0.5 x the fade-in ratio (0 to 1 over the 30 updates after the model
// became ready).
inline float VosModelIntensity(float fadeRatio) {
    return 0.5f + 0.5f * fadeRatio;
}

GxMatrix VosCameraFacingMatrix(const GxVector3& scale, const VosStageView& view, bool stretch,
                               const GxVector3& position);
// Where a walker's sprite is drawn: 4 units from its position towards the
// camera's eye, and 2 down, so it stands in front of what it stands on.
GxVector3 VosWalkerSpritePosition(const GxVector3& position, const GxVector3& eye);
