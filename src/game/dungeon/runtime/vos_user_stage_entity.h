// The run-time twins of a master stage's entities: each starts as a copy of
// its master, keeps a reference to it, changes while the player explores, is
// saved, and is moved and drawn every frame.
//   VosStageView              - what the entities take of the camera: the eye,
//                               the yaw and the pitch (degrees)
//   VosUserStageEntityBase    - placement, flags, resource names, draw instances
//   VosUserStageObject        - objects with their open/closed state and its
//                               animation; and its kinds VosUserStageGimmick,
//                               VosUserStageDoor, VosUserStageTreasure,
//                               VosUserStageDecal, VosUserStageDecorate
//   VosUserStageActor         - actors standing on a block
// The enemy, VosUserStageEnemy, is in vos_user_stage_enemy.h. Records:
// vos_user_stage_entity.cpp; world matrices and submissions:
// vos_user_stage_entity_draw.cpp. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "game/dungeon/master/vos_stage_entity.h"
#include "game/dungeon/runtime/vos_user_stage_action.h"
#include "platform/sys/wide_string.h"

class GxCamera;
class GxNcMotionSnapShotEx;
class GxNcRenderPacket;
class GxPmeSceneRenderer;
class GxPmeModelSnapShot;
class VosModelPool;
class VosVoxelArray2;
struct GxNcMotion;
class GxPmeModelBase;

struct VosStageView {
    // The camera's eye, and the yaw and pitch the dungeon camera keeps with it.
    static VosStageView FromCamera(const GxCamera& camera);

    GxVector3 m_Eye;
    float m_Yaw = 0.0f;
    float m_Pitch = 0.0f;
};

class VosUserStageEntityBase {
public:
    virtual ~VosUserStageEntityBase();
    VosUserStageEntityBase(const VosUserStageEntityBase&) = delete;
    VosUserStageEntityBase& operator=(const VosUserStageEntityBase&) = delete;

    // Stops the Nc instance and empties the model snapshot; both stay made.
    void ResetDrawInstances();
    // Deletes both.
    void ReleaseDrawInstances();
    // One movement step of the frame (step 0 is the frame's first).
    virtual void UpdateMove(int32_t stepIndex) = 0;
    virtual void UpdateWorldMatrix(const VosStageView& view) = 0;
    // Submits its model or sprite to the renderer's current set; nothing by
    // default (actors, decals). The draw argument goes with model packets.
    virtual void Order(GxPmeSceneRenderer& /*renderer*/, const VosStageView& /*view*/,
                       const GxFColor& /*tint*/, int32_t /*drawArgument*/) {}
    // Copies the master: placement, flags and names; the class adds its own.
    virtual void InitFromMaster(const VosStageEntityBase* master, int32_t presetIndex);
    // Puts the entity back where the master stands.
    virtual void ResetPlacement(const VosStageEntityBase* master, int32_t presetIndex);
    bool Write(GxContentWriterBase& writer) const;
    // Drops the master (the user stage binds it again), reads every value,
    // takes the draw position from the position, finds the row IDs and resets
    // the draw instances. True exactly when the stream's error count is 0.
    bool Read(GxContentReaderBase& reader);
    virtual void Describe(GxWString& text) const;
    virtual GxWString GetDefaultName() const { return u"UNDEFINED"; }
    // Appends the actions the master's records make, each owned by this
    // entity's name on `stageIndex`; nothing (reported) without a master.
    virtual void ConvertStageActionList(VosUserStageActionList& list, int32_t stageIndex) = 0;
    // The master reference, and the three row IDs found again.
    void BindMaster(const VosStageEntityBase* master);
    // The model pool's volume of the model row's state-0 file; none without a model.
    void BindFootprint(const VosModelPool& pool);

    const VosStageEntityBase* GetMaster() const { return m_pMaster; }

    int32_t m_ObjectType;
    int32_t m_ObjectSubType;
    GxWString m_Name;
    int64_t m_ModifyTime = 0;
    bool m_Visible = true;
    bool m_ActionEnabled = true;
    bool m_Selected = false;
    bool m_IsShowMarker = false;
    int32_t m_FrameCount = 0;
    GxPoint2 m_BlockPos;
    GxPoint2 m_TargetBlockPos;
    GxVector3 m_Pos;
    GxVector3 m_TargetPos;
    GxVector3 m_DrawPos;  // the centre of drawing and depth; not saved
    GxVector3 m_Rot;      // degrees
    GxVector3 m_Scale{1.0f, 1.0f, 1.0f};
    GxMatrix m_WorldMatrix;
    int32_t m_Angle = 0;
    int32_t m_ActionIconType = 0;
    GxWString m_TextureName;
    int32_t m_TextureID = 0;
    GxWString m_NcProjectName;
    int32_t m_NcProjectID = 0;
    const GxNcMotion* m_pCurrentMotion = nullptr;
    GxWString m_ModelName;
    int32_t m_ModelID = 0;
    const GxPmeModelBase* m_pCurrentModel = nullptr;
    const VosVoxelArray2* m_pFootprint = nullptr;
    float m_Alpha = 1.0f;

protected:
    // Out of line: the draw instances' types are complete only there.
    VosUserStageEntityBase(int32_t type, int32_t subType);

    template <typename Sync, typename Self>
    static bool SyncBase(Sync& sync, Self& self);
    // The class's values after the base's.
    virtual bool WriteClass(GxContentWriterBase& writer) const = 0;
    virtual bool ReadClass(GxContentReaderBase& reader) = 0;
    void DescribeBase(GxWString& text) const;
    // "%s/%s" with the method and the missing-master text, once per entity
    // until a master is bound: the moves and draws ask every frame.
    // True when the master is there.
    bool CheckMaster(const char16_t* method);
    void FindRowIDs();
    // One frame on; a count read from a save wraps rather than overflows.
    void AdvanceFrameCount() {
        m_FrameCount = static_cast<int32_t>(static_cast<uint32_t>(m_FrameCount) + 1u);
    }
    // Made on first use.
    GxNcMotionSnapShotEx& NcInstance();
    GxPmeModelSnapShot& ModelSnapshot();
    // The motion of the row's group at the frame, with the world matrix and
    // colour, as a sprite packet in the bucket at its distance from the eye;
    // false (the instance stopped, no motion) while the project or motion is missing.
    bool SubmitSprite(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxWString& motionName,
                      int32_t frameCount, const GxFColor& colour, int32_t bucket, bool blend);

    const VosStageEntityBase* m_pMaster = nullptr;
    bool m_MissingMasterReported = false;
    std::unique_ptr<GxNcMotionSnapShotEx> m_pNcInstance;
    std::unique_ptr<GxPmeModelSnapShot> m_pModelSnapshot;
    std::unique_ptr<GxNcRenderPacket> m_pNcPacket;
};

class VosUserStageObject : public VosUserStageEntityBase {
public:
    VosUserStageObject() : VosUserStageObject(kVosEntityObject, 0) {}

    // The frame count on step 0; a running transition one frame on.
    void UpdateMove(int32_t stepIndex) override;
    // The model placed on its half-blocks, turned about its footprint.
    void UpdateWorldMatrix(const VosStageView& view) override;
    // The model pool's model of the state's file, once ready.
    void Order(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxFColor& tint,
               int32_t drawArgument) override;
    // The model (null: none) posed at the world matrix and GetModelFrame,
    // submitted with the intensity 0.5 + 0.5 x fadeRatio.
    void OrderModel(GxPmeSceneRenderer& renderer, const GxPmeModelBase* model, float fadeRatio,
                    const GxFColor& tint, int32_t drawArgument);
    void InitFromMaster(const VosStageEntityBase* master, int32_t presetIndex) override;
    void Describe(GxWString& text) const override;
    GxWString GetDefaultName() const override;
    // Once-only switch-off, Script, ChangeSelf, ChangeState, Jump, each when
    // its record is set.
    void ConvertStageActionList(VosUserStageActionList& list, int32_t stageIndex) override;

    // The footprint's cell counts, exchanged at 90 and 270; (0, 0) without one.
    GxPoint2 GetFootprintSize() const;
    // (x, z, x + w, z + h) with the turned size.
    GxRect GetBlockRect() const;
    GxRect GetTargetBlockRect() const;
    uint8_t GetFootprintCell(const GxPoint2& cell, uint8_t fallback) const;
    // Opening (0 or 2 to 1) and closing (1 to 0 or 2) take the model row's
    // start frame and length, and sound; a reversal mid-way continues from
    // the mirrored point. 0 <-> 2 changes only the state.
    void SetObjectState(int32_t state, bool animate, bool playSound);
    // Inside the block rectangle, and with the flag on a non-zero footprint cell.
    bool ContainsHalfBlock(const GxPoint2& point, bool footprint) const;
    // While a transition runs: its start frame + elapsed; else the state's
    // start frame, plus the frame count when the row always animates. 0
    // without a row or for a state outside 0-2.
    int32_t GetModelFrame() const;
    // The row's model file for the state; null without a row, an empty name,
    // or a state outside 0-2 (a damaged save).
    const GxWString* GetStateModelFile() const;
    bool IsTransitionRunning() const { return m_Total > 0 && m_Elapsed < m_Total; }

    int64_t m_ObjectID = 0;
    int32_t m_ObjectState = kVosObjectOffClose;
    int32_t m_Elapsed = 0;
    int32_t m_Total = 0;
    int32_t m_Param0 = 0;  // the transition's start frame

protected:
    VosUserStageObject(int32_t type, int32_t subType) : VosUserStageEntityBase(type, subType) {}
    bool WriteClass(GxContentWriterBase& writer) const override;
    bool ReadClass(GxContentReaderBase& reader) override;
    template <typename Sync, typename Self>
    static bool SyncObject(Sync& sync, Self& self);
};

class VosUserStageGimmick : public VosUserStageObject {
public:
    VosUserStageGimmick() : VosUserStageObject(kVosEntityGimmick, 1) {}
    GxWString GetDefaultName() const override;
};

class VosUserStageDoor : public VosUserStageObject {
public:
    VosUserStageDoor() : VosUserStageObject(kVosEntityDoor, 0) {}
    GxWString GetDefaultName() const override;
};

class VosUserStageTreasure : public VosUserStageObject {
public:
    VosUserStageTreasure() : VosUserStageObject(kVosEntityTreasure, 0) {}
    GxWString GetDefaultName() const override;
    // An object's actions with AddItem after the Script.
    void ConvertStageActionList(VosUserStageActionList& list, int32_t stageIndex) override;
};

class VosUserStageDecal : public VosUserStageObject {
public:
    VosUserStageDecal() : VosUserStageObject(kVosEntityDecal, 3) {}
    void UpdateMove(int32_t stepIndex) override;
    void UpdateWorldMatrix(const VosStageView& /*view*/) override {}
    void Order(GxPmeSceneRenderer& /*renderer*/, const VosStageView& /*view*/, const GxFColor& /*tint*/,
               int32_t /*drawArgument*/) override {}
    GxWString GetDefaultName() const override;
};

class VosUserStageDecorate : public VosUserStageObject {
public:
    VosUserStageDecorate() : VosUserStageObject(kVosEntityDecorate, 0) {}
    void UpdateMove(int32_t stepIndex) override;
    // By the master's visual flags: 0x8 turned to the camera about Y, 0x4 a
    // full billboard, else its own rotation; 0x10 and 0x20 mirror x and y.
    void UpdateWorldMatrix(const VosStageView& view) override;
    // The row's first motion at the frame count plus the master's frame
    // offset, in bucket 12 (flag 0x80), 4 (0x100) or 8; blending off with 0x40.
    void Order(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxFColor& tint,
               int32_t drawArgument) override;
    GxWString GetDefaultName() const override;
};

class VosUserStageActor : public VosUserStageEntityBase {
public:
    VosUserStageActor() : VosUserStageActor(kVosEntityActor) {}

    // The frame count on every call.
    void UpdateMove(int32_t stepIndex) override;
    void UpdateWorldMatrix(const VosStageView& view) override;
    void InitFromMaster(const VosStageEntityBase* master, int32_t presetIndex) override;
    void ResetPlacement(const VosStageEntityBase* master, int32_t presetIndex) override;
    void Describe(GxWString& text) const override;
    // Its Script when the label is set.
    void ConvertStageActionList(VosUserStageActionList& list, int32_t stageIndex) override;
    // Standing on the block; never with obstaclesOnly while not an obstacle.
    bool IsAtBlock(const GxPoint2& block, bool obstaclesOnly) const;

    int64_t m_ActorID = 0;
    bool m_IsObstacle = true;
    int32_t m_DirMotionOffset = 0;

protected:
    explicit VosUserStageActor(int32_t type) : VosUserStageEntityBase(type, 0) {}
    bool WriteClass(GxContentWriterBase& writer) const override;
    bool ReadClass(GxContentReaderBase& reader) override;
    template <typename Sync, typename Self>
    static bool SyncActor(Sync& sync, Self& self);
    // The actor's part of InitFromMaster.
    void InitActor(const VosStageEntityBase* master);
};

// A new twin of the entity type (0 to 7), or null for another code.
std::unique_ptr<VosUserStageEntityBase> VosCreateUserStageEntity(int32_t type);
