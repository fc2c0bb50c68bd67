// The layered animation project model (".gnc"):
//   GxNcVector4Key, GxNcVector2Key, GxNcFloatKey, GxNcUIntKey, GxNcVertexKey,
//   GxNcImageKey, GxNcSoundKey, GxNcEventKey  - key records (each starts with m_Time)
//   GxNcLayer       - one layer: attributes and eleven key lists (evaluation: nc_key_eval.cpp)
//   GxNcLayerNode   - a node of a motion's layer tree
//   GxNcMotion, GxNcMotionGroup, GxNcStage
//   GxNcProject     - the project's data
//   GxNcProjectEx   - a project loaded from a file, with its image sets and reference count
// The file reader is nc_project_read.cpp; sharing by name is nc_project_factory.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/math_vector.h"
#include "foundation/object_base.h"
#include "foundation/tree.h"
#include "platform/sys/wide_string.h"

struct GxNcOriginImage;
struct GxNcMotion;

// The interpolation fields every interpolated key carries: the mode (0 hold,
// 1 linear, 2 power ease, 3 half-sine, 4 full-sine, others hold) and the ease
// amount p; m_InterParam1 is stored only.
struct GxNcKeyBase {
    int32_t m_Time = 0;
    uint32_t m_InterMode = 0;
    float m_InterParam0 = 0.0f;
    float m_InterParam1 = 0.0f;
    uint32_t m_Selected = 0;
};

struct GxNcVector4Key : GxNcKeyBase {
    GxVector4 m_Value;
};

struct GxNcVector2Key : GxNcKeyBase {
    GxVector2 m_Value;
};

struct GxNcFloatKey : GxNcKeyBase {
    float m_Value = 0.0f;
};

struct GxNcUIntKey : GxNcKeyBase {
    uint32_t m_Value = 0;
};

// Corners 0 to 3 (top-left, bottom-left, bottom-right, top-right) and the centre.
inline constexpr int kGxNcVertexCount = 5;

struct GxNcVertexKey : GxNcKeyBase {
    std::array<GxVector4, kGxNcVertexCount> m_Value{};
    uint32_t m_SelectedLocalFlags = 0;
};

// Shows a pattern of an origin image (set and file name) or a nested motion (group
// and motion name); an empty key shows nothing.
struct GxNcImageKey : GxNcKeyBase {
    GxWString m_ImageSetName;
    GxWString m_ImageFileName;
    GxWString m_MotionGroupName;
    GxWString m_MotionName;
    GxNcOriginImage* m_OriginImage = nullptr;  // resolved after loading
    int32_t m_PatternIndex = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    GxNcMotion* m_NestedMotion = nullptr;  // resolved after loading
    int32_t m_OffsetFrame = 0;
    uint32_t m_LoopMode = 1;
};

struct GxNcSoundKey {
    int32_t m_Time = 0;
    GxWString m_SoundName;
    uint32_t m_InterMode = 0;
    uint32_t m_Selected = 0;
};

struct GxNcEventKey {
    int32_t m_Time = 0;
    int32_t m_EventID = 0;
    uint32_t m_AfterCallFlag = 0;
    GxWString m_Param;
    uint32_t m_InterMode = 0;
    float m_InterParam0 = 0.0f;
    float m_InterParam1 = 0.0f;
    uint32_t m_Selected = 0;
};

struct GxNcLayer {
    GxWString m_LayerName;
    GxWString m_EnumName;
    uint32_t m_LayerID = 0;
    int32_t m_LastTime = 0;    // loop length of loop mode 2
    uint32_t m_LoopMode = 0;   // 0 once, 1 by the motion's end time, 2 by m_LastTime
    uint32_t m_LayerType = 0;  // types 1 and 2 are never drawn
    int32_t m_AttachIndex = -1;
    uint32_t m_VertexCount = 5;
    uint32_t m_EditLock = 0;
    uint32_t m_EditVisible = 1;  // 0 hides the layer
    uint32_t m_LightEnable = 1;
    uint32_t m_AlphaTestEnable = 0;
    uint32_t m_ZWriteEnable = 0;
    uint32_t m_ZTestEnable = 0;
    uint32_t m_StencilMode = 0;
    uint32_t m_StencilTestEnable = 0;
    uint32_t m_ViewMode = 0;
    uint32_t m_BlendMode = 1;  // 0: the parent's
    uint32_t m_FilterMode = 1;
    uint32_t m_Selected = 0;
    uint32_t m_Expanded = 0;

    std::vector<GxNcImageKey> ImageKeys;
    std::vector<GxNcVector4Key> PositionKeys;
    std::vector<GxNcVector4Key> ScaleKeys;
    std::vector<GxNcVector4Key> RotationKeys;  // degrees
    std::vector<GxNcVector4Key> PivotKeys;
    std::vector<GxNcVector2Key> StepScaleKeys;
    std::vector<GxNcFloatKey> AlphaKeys;
    std::vector<GxNcUIntKey> VisibleKeys;
    std::vector<GxNcVertexKey> VertexOffsetKeys;
    std::vector<GxNcVertexKey> VertexColorKeys;
    std::vector<GxNcVector2Key> UVOffsetKeys;  // loaded only

    // Evaluation at a frame (nc_key_eval.cpp): the key in force for the held lists,
    // an interpolated key for the others. loopLength is the motion's end time
    // (at least 1), loopMode the layer's. Each returns the index of the key the
    // result came from, -1 for the default key.
    int32_t EvaluateImageKey(GxNcImageKey& out, int32_t frame, int32_t loopLength, uint32_t loopMode) const;
    int32_t EvaluateStepScaleKey(GxNcVector2Key& out, int32_t frame, int32_t loopLength,
                                 uint32_t loopMode) const;
    int32_t EvaluateVisibleKey(GxNcUIntKey& out, int32_t frame, int32_t loopLength, uint32_t loopMode) const;
    int32_t EvaluatePositionKey(GxNcVector4Key& out, int32_t frame, int32_t loopLength,
                                uint32_t loopMode) const;
    int32_t EvaluateScaleKey(GxNcVector4Key& out, int32_t frame, int32_t loopLength, uint32_t loopMode) const;
    int32_t EvaluateRotationKey(GxNcVector4Key& out, int32_t frame, int32_t loopLength,
                                uint32_t loopMode) const;
    int32_t EvaluatePivotKey(GxNcVector4Key& out, int32_t frame, int32_t loopLength, uint32_t loopMode) const;
    int32_t EvaluateAlphaKey(GxNcFloatKey& out, int32_t frame, int32_t loopLength, uint32_t loopMode) const;
    int32_t EvaluateVertexOffsetKey(GxNcVertexKey& out, int32_t frame, int32_t loopLength,
                                    uint32_t loopMode) const;
    int32_t EvaluateVertexColorKey(GxNcVertexKey& out, int32_t frame, int32_t loopLength,
                                   uint32_t loopMode) const;
};

class GxNcLayerNode : public GxSimpleNode {
public:
    GxWString m_LayerName;
    int32_t m_LayerIndex = -1;     // -1 until resolved
    GxNcLayer* m_Layer = nullptr;  // the layer of that name, or null

    GxNcLayerNode* FirstChild() const { return static_cast<GxNcLayerNode*>(GetFirstChild()); }
    GxNcLayerNode* NextSibling() const { return static_cast<GxNcLayerNode*>(GetNextSibling()); }
};

struct GxNcMotion {
    GxWString m_MotionName;
    GxWString m_EnumName;
    uint32_t m_MotionID = 0;
    int32_t m_TotalDuration = 0;
    int32_t m_StartTime = 0;
    int32_t m_PlayTime = 0;
    int32_t m_EndTime = 0;                             // the loop length of evaluation
    GxSimpleTree m_LayerTree;                          // of GxNcLayerNode
    std::vector<std::unique_ptr<GxNcLayer>> m_Layers;  // index order = drawing order
    std::vector<GxNcSoundKey> m_SoundKeys;
    std::array<std::vector<GxNcEventKey>, 4> m_EventKeys;

    // The first layer of the name (exact), or -1.
    int32_t FindLayerIndex(const GxWString& name) const;
    // Gives every tree node its layer index and layer; a name without a layer is
    // logged and keeps -1.
    void ResolveLayerTree();
    GxNcLayerNode* GetTreeRoot() const { return static_cast<GxNcLayerNode*>(m_LayerTree.GetRoot()); }
};

struct GxNcMotionGroup {
    GxWString m_MotionGroupName;
    GxWString m_EnumName;
    uint32_t m_MotionGroupID = 0;
    std::vector<std::unique_ptr<GxNcMotion>> m_Motions;

    // The first motion of the name (exact), or null.
    GxNcMotion* FindMotion(const GxWString& name) const;
};

// Carries no data of the file.
struct GxNcStage {};

class GxNcProject {
public:
    GxNcProject() = default;
    virtual ~GxNcProject() = default;
    GxNcProject(const GxNcProject&) = delete;
    GxNcProject& operator=(const GxNcProject&) = delete;

    // Empties the name, every motion group and every stage.
    void Clear();

    GxWString m_ProjectName;
    std::vector<std::unique_ptr<GxNcMotionGroup>> m_MotionGroups;
    std::vector<GxNcStage> m_Stages;
    // The editor's next free IDs, stored only.
    uint32_t m_IssuableMotionID = 200000000;
    uint32_t m_IssuableLayerID = 100000000;
    uint32_t m_IssuableMotionGroupID = 400000000;
    uint32_t m_IssuableActorID = 500000000;
    uint32_t m_IssuableStageID = 600000000;
    uint32_t m_IssuableReserveID0 = 700000000;
    uint32_t m_IssuableReserveID1 = 800000000;
    uint32_t m_IssuableReserveID2 = 900000000;
    uint32_t m_IssuableReserveID3 = 1000000000;
};

class GxNcProjectEx : public GxNcProject, public GxObjectRefCountNotAutoDelete {
public:
    GxNcProjectEx() = default;
    // Gives back the image sets it still holds.
    ~GxNcProjectEx() override;

    // Reads the project from path with its extension made ".gnc" and acquires its
    // image sets from the image-set factory; true when the header matched.
    virtual bool Load(const GxWString& path, const GxWString& imageSetFolder, bool loadTextures);
    // Points every image key at its origin image and nested motion (messages for
    // what is missing).
    virtual void ResolveReferences();
    // The origin image an image key names, or null (a slight error when it names
    // one that does not exist).
    virtual GxNcOriginImage* FindKeyImage(const GxNcMotionGroup& group, const GxNcMotion& motion,
                                          const GxNcLayer& layer, const GxNcImageKey& key);
    // Count -1; at 0 the project empties itself and gives its image sets back.
    void Release() override;

    GxNcMotionGroup* FindMotionGroup(const GxWString& name) const;
    // Null when the group or the motion is missing.
    GxNcMotion* FindMotion(const GxWString& groupName, const GxWString& motionName) const;

    // The image-set names of the file, made full names (image-set folder + file
    // part) by Load.
    std::vector<GxWString> m_ImageSetNames;
    GxWString m_ProjectFolder;   // lower-case, with '/'
    GxWString m_ImageSetFolder;  // lower-case, with '/'

private:
    void ReleaseImageSets();

    // Whether each entry of m_ImageSetNames was acquired (and so is given back).
    std::vector<bool> m_ImageSetHeld;
};

// Reads a whole ".gnc" file into the project: the text form when its first byte is
// 'T', else the binary form. True when the header matched, whatever values
// failed after it (the reader reports each).
bool GxNcReadProjectFile(const GxWString& fileName, GxNcProjectEx& project);
