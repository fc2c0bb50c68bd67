// A motion evaluated at one frame, ready to draw:
//   GxNcLayerSnapShotEx   - one layer: evaluated keys, transforms, effective blend
//                           mode and the five vertices of its quad (or a nested motion)
//   GxNcMotionSnapShotEx  - the motion: its layer snapshots and placement
//   GxNcLayerSnapShotVectorFree
// Vertex order everywhere: 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right,
// 4 centre (x grows right, y grows down). A snapshot keeps pointers into its
// project: the owner keeps the project (and its image sets) alive while the
// snapshot is updated or drawn. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "anim2d/nc_callback.h"
#include "anim2d/nc_project.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"

class GxNcMotionSnapShotEx;
struct GxNcImagePattern;

class GxNcLayerSnapShotEx {
public:
    // Every key at its default, identity matrices, zero positions and texture
    // coordinates, white colours.
    GxNcLayerSnapShotEx();
    virtual ~GxNcLayerSnapShotEx();
    // Copies every field; the copy gets its own nested snapshot.
    GxNcLayerSnapShotEx(const GxNcLayerSnapShotEx& other);
    GxNcLayerSnapShotEx& operator=(const GxNcLayerSnapShotEx& other);
    GxNcLayerSnapShotEx(GxNcLayerSnapShotEx&&) noexcept;
    GxNcLayerSnapShotEx& operator=(GxNcLayerSnapShotEx&&) noexcept;

    // Stores frame, loop length and layer and runs the ten evaluations.
    void EvaluateTracks(const GxNcLayer* layer, int32_t frame, int32_t loopLength, uint32_t loopMode);
    // Colours, the quad (or the nested motion) and the final vertex positions.
    // A nested motion is evaluated while depth and the update's budget of nested
    // layer snapshots allow; its layers are taken from the budget.
    void BuildGeometry(GxNcProjectEx* project, const GxVector4& position, int32_t depth,
                       GxNcCallbackBase* callback, const GxFColor& colour, int32_t& nestedBudget);

    // The pattern the image key shows, or null.
    const GxNcImagePattern* GetPattern() const;

    int32_t m_Frame = 0;
    int32_t m_LoopLength = 0;
    const GxNcLayer* m_Layer = nullptr;
    std::unique_ptr<GxNcMotionSnapShotEx> m_NestedSnapShot;

    GxNcImageKey m_ImageKey;
    GxNcVector4Key m_PositionKey;
    GxNcVector4Key m_ScaleKey;
    GxNcVector4Key m_RotationKey;
    GxNcVector4Key m_PivotKey;
    GxNcVector2Key m_StepScaleKey;
    GxNcFloatKey m_AlphaKey;
    GxNcUIntKey m_VisibleKey;
    GxNcVertexKey m_VertexOffsetKey;
    GxNcVertexKey m_VertexColorKey;

    uint32_t m_BlendMode = 1;  // effective: the layer's, or its parent's for 0
    GxMatrix m_LocalMatrix;
    GxMatrix m_CombinedMatrix;
    std::array<GxVector4, kGxNcVertexCount> m_Positions{};
    std::array<GxVector2, kGxNcVertexCount> m_TexCoords{};
    std::array<GxFColor, kGxNcVertexCount> m_Colors;
};

// Nested layer snapshots one update evaluates at most. Each level multiplies
// them by its layer count, so a motion that nests itself in many layers would
// cost seconds and gigabytes a frame; past the budget a nested motion is not
// evaluated, as when no depth is left.
constexpr int32_t kGxNcNestedLayerBudget = 4096;

class GxNcMotionSnapShotEx {
public:
    GxNcMotionSnapShotEx();
    ~GxNcMotionSnapShotEx();
    GxNcMotionSnapShotEx(const GxNcMotionSnapShotEx& other) = default;
    GxNcMotionSnapShotEx& operator=(const GxNcMotionSnapShotEx& other) = default;

    // Frame and loop length 0, layer snapshots destroyed (the vector keeps its
    // storage), no motion, bounds reset, position x, y, z zero.
    void Clear();
    // Evaluates the motion at the frame. A null motion leaves the snapshot as it
    // was. position's x, y, z are added to every vertex after the layer transform;
    // parentMatrix (identity when null) places the whole motion; opacity has no
    // effect (a nested motion gets its opacity through colour); depth is the number
    // of nested-motion levels still allowed (callers pass 4). With a callback, the
    // sound and event keys exactly on the frame are reported.
    void Update(GxNcProjectEx* project, GxNcMotion* motion, int32_t frame, const GxVector4& position,
                const GxMatrix* parentMatrix, float opacity, const GxFColor& colour, int32_t depth,
                GxNcCallbackBase* callback);
    // Reports the keys exactly on the frame without evaluating, with depth 0.
    void FireCallbacks(GxNcMotion* motion, int32_t frame, GxNcCallbackBase* callback);
    // The layer-tree walk of Update: matrices and effective blend modes.
    void CreateCombinedParam_Sub(uint32_t parentBlend, const GxNcLayerNode* node,
                                 const GxMatrix& parentMatrix);

    int32_t m_Frame = 0;
    int32_t m_LoopLength = 0;
    GxNcMotion* m_Motion = nullptr;
    GxVector3 m_BoundsMin;  // kept at +FLT_MAX / -FLT_MAX; not maintained here
    GxVector3 m_BoundsMax;
    GxVector4 m_Position;
    std::vector<GxNcLayerSnapShotEx> m_LayerSnapShots;  // indexed like the motion's layers

private:
    // A layer evaluates its nested motion within the update's budget.
    friend class GxNcLayerSnapShotEx;
    void UpdateWithin(GxNcProjectEx* project, GxNcMotion* motion, int32_t frame, const GxVector4& position,
                      const GxMatrix* parentMatrix, const GxFColor& colour, int32_t depth,
                      GxNcCallbackBase* callback, int32_t& nestedBudget);
    void ResetBounds();
    void ReportKeys(int32_t frame, int32_t depth, GxNcCallbackBase* callback);
};

// Destroys every element and frees the storage.
void GxNcLayerSnapShotVectorFree(std::vector<GxNcLayerSnapShotEx>& layers);
