// What differs between two drawn instances of one model:
//   GxPmePartsSnapShot - one part's animated local transform, world matrix,
//                        bone palette and bounds
//   GxPmeModelSnapShot - the world matrix, one part snapshot per part, the
//                        model's bounds; posing at an animation frame, skin
//                        palettes, bounds, lights and debug drawing
// Arrays are reused from frame to frame and only grow, so a steady scene
// allocates nothing per frame. The model must outlive every snapshot that
// refers to it. Material states and technique choice: pme_snapshot_materials.cpp;
// submission to a scene renderer and direct drawing: pme_snapshot_submit.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "model3d/pme_material_state.h"
#include "model3d/pme_model.h"
#include "model3d/pme_scene_renderer.h"

class GxPmeModelSnapShot;
class GxPmeMeshBase;
class GxShaderEffect;
class GxLightTable;

class GxPmePartsSnapShot {
public:
    virtual ~GxPmePartsSnapShot() = default;

    // MatWorld, MatInvWorld, MatViewProj and MatWorldViewProj; true when all four were set.
    virtual bool SetTransforms(GxShaderEffect& effect, const GxMatrix& viewProj) const;
    // MatBones: the palette (at most 32 matrices), or the world matrix alone without one.
    virtual bool SetBones(GxShaderEffect& effect) const;

    // Back to the defaults (the palette keeps its memory).
    void Reset();
    void BindPart(const GxPmePartsBase& part);
    void Animate(const GxPmePartsBase& part, int32_t anime, int32_t frame);
    void AnimateBlended(const GxPmePartsBase& part, int32_t animeA, int32_t frameA, int32_t animeB,
                        int32_t frameB, float weight);
    void UpdateSkinPalette(const GxPmeMeshBase& mesh, const GxPmeModelSnapShot& model);
    void ComputeBounds(const GxPmeModelSnapShot& model);
    // One packet per lump of a GPU mesh part into the renderer's buckets of
    // its current set, keyed by the distance from the camera's eye.
    virtual void Submit(GxPmeSceneRenderer& renderer, const GxPmeModelSnapShot& model, int32_t partIndex,
                        bool localLightsOff, float alpha, const GxFColor* color, const GxFColor* emissive,
                        bool flat, int32_t bucketType, int32_t packetValue, uint32_t mask);

    int32_t m_Kind = 0;
    bool m_Visible = true;
    int32_t m_Time = 0;
    int32_t m_RenderOrder = -1;
    GxVector3 m_Translation;
    GxVector3 m_Rotation;  // degrees
    GxVector3 m_Scale{1.0f, 1.0f, 1.0f};
    GxMatrix m_RotationMatrix;
    GxVector3 m_TargetPos;
    int32_t m_MaterialOverride = -1;
    GxFColor m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    GxVector3 m_UpVector;
    GxVector3 m_RollYaw;       // (roll, 0, yaw)
    float m_ConeOrFov = 0.0f;  // light: cone angle; camera: field of view
    float m_IntensityOrFocus = 0.0f;
    float m_FarStartOrZoom = 0.0f;
    float m_FarEnd = 0.0f;
    GxMatrix m_World;
    GxMatrix m_InvWorld;
    const GxPmePartsBase* m_Part = nullptr;
    std::vector<GxMatrix> m_BonePalette;
    GxAABB m_Box;
    GxSphere m_Sphere;
    GxVector3 m_WorldCenter;
    // Reused on every submission; the buckets never delete them.
    std::vector<GxPmeRenderPacket> m_Packets;
};

class GxPmeModelSnapShot {
public:
    GxPmeModelSnapShot() = default;
    virtual ~GxPmeModelSnapShot() { Clear(); }
    GxPmeModelSnapShot(const GxPmeModelSnapShot&) = delete;
    GxPmeModelSnapShot& operator=(const GxPmeModelSnapShot&) = delete;

    // Frees the arrays: no model, changed, scale 1.
    virtual void Clear();
    virtual const GxPmeModelBase* GetModel() const { return m_Model; }
    // Forgets the model, keeping the arrays.
    virtual void Detach();
    virtual void ResetParts();
    virtual void ResetMaterials();
    virtual void SetChanged(bool changed) { m_Changed = changed; }
    virtual bool IsChanged() const { return m_Changed; }
    virtual void SetScale(float scale) { m_Scale = scale; }
    virtual float GetScale() const { return m_Scale; }
    // Posed parts, material states and a model.
    virtual bool IsReady() const { return m_UsedParts > 0 && m_UsedMaterials > 0 && m_Model != nullptr; }

    // world null: identity.
    virtual void SetupStatic(const GxPmeModelBase* model, const GxMatrix* world);
    // Without geometry animation these are SetupStatic; otherwise the world
    // matrices, palettes and bounds wait for Update.
    virtual void SetupAnimated(const GxPmeModelBase* model, const GxMatrix* world, int32_t anime,
                               int32_t frame);
    virtual void SetupBlended(const GxPmeModelBase* model, const GxMatrix* world, int32_t animeA,
                              int32_t frameA, int32_t animeB, int32_t frameB, float weight);
    virtual void Update();

    // Visible GPU mesh parts from the first mesh part on, skipping those
    // outside the camera's frustum while the renderer culls; alpha is scaled
    // by the snapshot's scale. colour and emissive null keep the packets'
    // previous values. Bucket types: see GxPmeBucketFor.
    virtual void SubmitAll(GxPmeSceneRenderer& renderer, bool localLightsOff, float alpha,
                           const GxFColor* color, const GxFColor* emissive, bool flat, int32_t bucketType,
                           int32_t packetValue, uint32_t mask);
    // One part, whatever its visibility, unscaled.
    virtual void SubmitPart(int32_t part, GxPmeSceneRenderer& renderer, bool localLightsOff, float alpha,
                            const GxFColor* color, const GxFColor* emissive, bool flat, int32_t bucketType,
                            int32_t packetValue, uint32_t mask);
    // Drawing at once, outside any bucket (colour null: white; emissive null: none).
    virtual void DrawAllParts(bool localLightsOff, float alpha, const GxFColor* color,
                              const GxFColor* emissive, bool flat) const;
    virtual void DrawPart(int32_t part, bool localLightsOff, float alpha, const GxFColor* color,
                          const GxFColor* emissive, bool flat) const;
    virtual void SubmitPartLight(GxLightTable& table, int32_t part) const;
    virtual void SubmitLights(GxLightTable& table) const;
    // Debug lines (colour null: white).
    virtual void DebugDrawPartBox(int32_t part, const GxFColor* color) const;
    virtual void DebugDrawPartSphere(int32_t part, const GxFColor* color) const;
    virtual void DebugDrawBoxes(const GxFColor* color) const;
    virtual void DebugDrawSpheres(const GxFColor* color) const;
    virtual void DebugDrawModelBox(const GxFColor* color) const;
    virtual void DebugDrawModelSphere(const GxFColor* color) const;
    virtual void DebugDrawBones() const;

    // Material states, refreshed after posing. Every one of these leaves all
    // techniques -1 (nothing draws until a technique is chosen). A null list
    // or model counts as no materials.
    virtual void SetMaterials(const GxPmeMaterialSet* list, int32_t frame);
    virtual void SetMaterialsOf(const GxPmeModelBase* model, int32_t frame);
    // Through the materials' animation `anime` when the first material has
    // animations at all; otherwise SetMaterials.
    virtual void SetMaterialsAnimated(const GxPmeMaterialSet* list, int32_t anime, int32_t frame);
    virtual void SetMaterialsAnimatedOf(const GxPmeModelBase* model, int32_t anime, int32_t frame);
    // Techniques, only while a model is set. By name and by selection they need
    // the material's effect; SelectTechnique adds the skin bit for a skinned
    // model and stores 0 when no technique matches.
    virtual void SetTechniqueByName(int32_t material, const GxWString& name);
    virtual void SetTechniqueIndex(int32_t material, int32_t technique);
    virtual void SetTechniqueByNameAll(const GxWString& name);
    virtual void SetTechniqueIndexAll(int32_t technique);
    virtual void SelectTechnique(int32_t material, int32_t optionFlags);
    virtual void SelectTechniqueAll(int32_t optionFlags);
    virtual void AllocMaterialStates(const GxPmeMaterialSet* list);
    virtual void SetMaterialsStatic(const GxPmeMaterialSet* list, int32_t frame);
    virtual void SetMaterialsFromAnimation(const GxPmeMaterialSet* list, int32_t anime, int32_t frame);

    virtual void AllocPartSnapshots(const GxPmePartsSet& parts);
    // The model and world taken, and one snapshot a part made: false without parts.
    bool BeginSetup(const GxPmeModelBase* model, const GxMatrix* world);
    virtual void PoseStatic(const GxMatrix& world);
    virtual void PoseAnimated(const GxMatrix& world, int32_t anime, int32_t frame);
    virtual void PoseBlended(const GxMatrix& world, int32_t animeA, int32_t frameA, int32_t animeB,
                             int32_t frameB, float weight);
    virtual void PoseHierarchy(const GxMatrix& world);
    // The node, its following siblings and everything below them, without
    // recursion (a skeleton of any depth).
    virtual void PoseNode(const GxPmeSkeletonNode* node, const GxMatrix& parent);
    virtual void UpdateSkinPalettes();
    virtual void ComputeBounds();

    int32_t GetUsedPartCount() const { return m_UsedParts; }
    int32_t GetAllocatedPartCount() const { return static_cast<int32_t>(m_Parts.size()); }
    int32_t GetFirstMeshPart() const { return m_FirstMeshPart; }
    // Null past the used parts.
    const GxPmePartsSnapShot* GetPartSnapshot(int32_t index) const {
        return index >= 0 && index < m_UsedParts ? &m_Parts[static_cast<size_t>(index)] : nullptr;
    }
    GxPmePartsSnapShot* GetPartSnapshot(int32_t index) {
        return index >= 0 && index < m_UsedParts ? &m_Parts[static_cast<size_t>(index)] : nullptr;
    }
    int32_t GetUsedMaterialCount() const { return m_UsedMaterials; }
    int32_t GetAllocatedMaterialCount() const { return static_cast<int32_t>(m_Materials.size()); }
    // Null past the used states (a lump's material index is checked here).
    const GxPmeMaterialState* GetMaterialState(int32_t index) const {
        return index >= 0 && index < m_UsedMaterials ? &m_Materials[static_cast<size_t>(index)] : nullptr;
    }
    const GxMatrix& GetWorld() const { return m_World; }
    const GxAABB& GetModelBox() const { return m_ModelBox; }
    const GxSphere& GetModelSphere() const { return m_ModelSphere; }

private:
    const GxPmePartsSet* Parts() const { return m_Model ? m_Model->GetPartsSet() : nullptr; }
    void FindFirstMeshPart();
    // The state whose technique may change: a model set and the index used.
    GxPmeMaterialState* TechniqueTarget(int32_t material);
    GxPmeMaterialState* EffectTarget(int32_t material, GxShaderEffect** effect);
    // Binds a part whose pose is static: the world matrix as given.
    void PoseStill(int32_t index, const GxPmePartsBase& part, const GxMatrix& world);
    // Poses every used part: one whose pose is static still at `world`, the
    // others by `animate(index, part)`.
    template <typename Animate>
    void PoseParts(const GxMatrix& world, const Animate& animate);

    struct PoseStep {
        const GxPmeSkeletonNode* node;
        GxMatrix parent;
    };

    std::vector<GxPmePartsSnapShot> m_Parts;
    int32_t m_UsedParts = 0;
    std::vector<GxPmeMaterialState> m_Materials;
    int32_t m_UsedMaterials = 0;
    int32_t m_FirstMeshPart = -1;
    GxMatrix m_World;
    GxAABB m_ModelBox{};
    GxSphere m_ModelSphere{};
    const GxPmeModelBase* m_Model = nullptr;
    bool m_Changed = false;
    float m_Scale = 1.0f;
    std::vector<PoseStep> m_PoseStack;  // reused by PoseNode
};
