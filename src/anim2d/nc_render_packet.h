// Motion snapshots drawn in world space, and through the sorted renderer:
//   GxNcDrawMotionSnapShot3D  - every drawable layer as two triangle fans at a position
//   GxNcRenderPacket          - a sorted-renderer packet drawing a snapshot in 2D
//                               (mode 2) or 3D (mode 3)
// Main thread only, inside a scene; the device states are set through GxGraphics.
#pragma once

#include <cstdint>

#include "anim2d/nc_callback.h"
#include "anim2d/nc_snapshot.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "graphics/sorted_renderer.h"

// The vertex of the 3D draw: position, diffuse, specular, one coordinate pair
// (vertex format XYZ | DIFFUSE | SPECULAR | TEX1, 28 bytes).
struct GxNcVertex3D {
    float x, y, z;
    uint32_t diffuse, specular;
    float u, v;
};
static_assert(sizeof(GxNcVertex3D) == 28, "the 3D vertex is 28 bytes");

// Draws the drawable layers (last to first) moved by position + extraOffset.
// Blend mode 0 and filter mode 0 take each layer's own.
void GxNcDrawMotionSnapShot3D(GxNcMotionSnapShotEx* snapshot, const GxVector3& position, float alpha,
                              const GxVector3& extraOffset, const GxFColor& colour, const GxFColor& additive,
                              uint32_t blendMode, uint32_t filterMode);

class GxNcRenderPacket : public GxRenderPacketBase {
public:
    // Sort key 0, identity matrix, white, black, no snapshot.
    GxNcRenderPacket() = default;

    // A 3D draw of the snapshot (not owned) at the position, sorted by sortKey,
    // with culling off and the given depth test.
    void Init3D(GxNcMotionSnapShotEx* snapshot, const GxVector4& position, float sortKey, uint32_t blendMode,
                uint8_t zTest);
    void Draw(int32_t position, GxSortedRenderer* renderer) override;

    GxNcMotionSnapShotEx* m_SnapShot = nullptr;
    GxNcCallbackBase* m_Callback = nullptr;
    GxMatrix m_WorldMatrix;
    GxFColor m_Color{1, 1, 1, 1};
    GxFColor m_AddColor{0, 0, 0, 0};
    GxVector4 m_Position;
    uint32_t m_BlendMode = 0;
    uint32_t m_FilterMode = 0;
    uint32_t m_CullMode = 1;
    uint8_t m_ZTest = 0;
    uint8_t m_ZWrite = 0;
    uint8_t m_AlphaTest = 0;
    int32_t m_DrawMode = 0;  // 2 in 2D, 3 in 3D, others nothing
};
