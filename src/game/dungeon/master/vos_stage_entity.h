// The things placed on a master stage, each a record that writes, reads and
// describes itself:
//   VosStageEntityBase   - what every entity has: look, placement, flags,
//                          resource names (abstract)
//   VosStageObject       - objects, with a state and their actions; and its
//                          kinds VosStageGimmick, VosStageDoor, VosStageTreasure
//                          (with items), VosStageDecal, VosStageDecorate
//   VosStageActor        - actors, with an obstacle flag and a script
//   VosStageEnemy        - enemies: an actor with battle labels and two presets
//   VosStageEnemyPreset  - one way an enemy can appear
//   VosStageEntityTypeName, VosStageObjectStateName - the labels of the codes
// vos_stage_entity.cpp holds the records, vos_stage_entity_describe.cpp the
// descriptions.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "game/dungeon/master/vos_stage_action.h"
#include "platform/sys/wide_string.h"

class VosStage;
class VosStageActor;
class GxNcMotionSnapShotEx;
class GxPmeModelSnapShot;
class VosStageObject;
class VosVoxelArray2;

// Entity types, the selectors of the stage file's lists; 8 to 11 name the
// stage's layers.
enum VosStageEntityType : int32_t {
    kVosEntityObject = 0,
    kVosEntityGimmick = 1,
    kVosEntityDoor = 2,
    kVosEntityTreasure = 3,
    kVosEntityDecal = 4,
    kVosEntityDecorate = 5,
    kVosEntityActor = 6,
    kVosEntityEnemy = 7,
    kVosEntityTypeCount = 12,
};

// Object states.
enum VosStageObjectState : int32_t {
    kVosObjectOffClose = 0,
    kVosObjectOnOpen = 1,
    kVosObjectLockedEvent = 2
};

// A new master entity of a class selector: objects 0-5, actors 6-7; null
// for a selector of the other kind or outside.
std::unique_ptr<VosStageObject> VosCreateStageObject(int32_t selector);
std::unique_ptr<VosStageActor> VosCreateStageActor(int32_t selector);

// The labels descriptions print; "" for a code outside the table.
const char16_t* VosStageEntityTypeName(int32_t type);
const char16_t* VosStageObjectStateName(int32_t state);
const char16_t* VosStageActionIconName(int32_t icon);
const char16_t* VosStageTriggerModeName(int32_t mode);

class VosStageEntityBase {
public:
    // Out of line: the attachments' types are complete only there.
    virtual ~VosStageEntityBase();
    VosStageEntityBase(const VosStageEntityBase&) = delete;
    VosStageEntityBase& operator=(const VosStageEntityBase&) = delete;

    // The class's own type code: the selector the stage file stores before
    // the record (the record's `m_ObjectType` may say otherwise).
    virtual int32_t GetClassType() const = 0;
    // Clears the optional animation attachments: the motion snapshot is
    // cleared and the attached model snapshot forgets its model. Master data
    // never attaches either; every Read ends with it, so an entity read again
    // keeps nothing of what it showed before.
    virtual void ResetAttachments();
    virtual bool Write(GxContentWriterBase& writer) const = 0;
    // Reads every value (a failed one is counted and the rest still read),
    // then takes the start position from the position, looks the resource
    // names up in their tables and keeps `stage` as the owner. True exactly
    // when the stream's error count is 0.
    virtual bool Read(GxContentReaderBase& reader, VosStage* stage) = 0;
    // Appends the description lines.
    virtual void Describe(GxWString& text) const;
    // The key the stage files the entity under ("OBJ00012").
    virtual GxWString MakeDefaultName() const;

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    int32_t m_ObjectType = 0;
    int32_t m_ObjectSubType = 0;
    GxWString m_Name;
    GxWString m_Tag;
    GxWString m_KeyItemName;
    int64_t m_ModifyTime = 0;
    bool m_Visible = true;
    bool m_ActionEnabled = true;
    bool m_Selected = false;
    bool m_IsLighting = true;
    bool m_IsDropShadow = true;
    bool m_IsShowMarker = false;
    bool m_IsAnimate = true;
    int32_t m_FrameCount = 0;
    int32_t m_FrameOffset = 0;
    int32_t m_BlendMode = 1;
    GxPoint2 m_BlockPos;
    GxPoint2 m_TargetBlockPos;
    GxVector3 m_Pos;
    GxVector3 m_TargetPos;
    // Not stored: the position as read.
    GxVector3 m_StartPos;
    GxVector3 m_Rot;
    GxVector3 m_Scale{1.0f, 1.0f, 1.0f};
    GxFColor m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    GxMatrix m_WorldMatrix;
    int32_t m_Angle = 0;
    int32_t m_ActionIconType = 0;
    int32_t m_TriggerMode = 0;
    uint32_t m_RespawnTimingFlags = 3;
    uint32_t m_VisualOptionFlags = 1;
    // Resource names and their table rows (0: not in the table), found when read.
    GxWString m_TextureName;
    int32_t m_TextureID = 0;
    GxWString m_NcProjectName;
    int32_t m_NcProjectID = 0;
    // Owned; empty in master data.
    std::unique_ptr<GxNcMotionSnapShotEx> m_pMotionSnapShot;
    GxWString m_ModelName;
    int32_t m_ModelID = 0;
    // The model's footprint, not owned; master data has none.
    const VosVoxelArray2* m_pFootprint = nullptr;
    // Owned; empty in master data.
    std::unique_ptr<GxPmeModelSnapShot> m_pAttachedObject;
    GxWString m_Comment;
    VosStage* m_pOwnerStage = nullptr;

protected:
    // Out of line, as the destructor is.
    explicit VosStageEntityBase(int32_t type, int32_t subType = 0);
    // The work every Read ends with; `ok` is the record's own answer.
    bool FinishRead(bool ok, VosStage* stage);
    // The lines every entity but the enemy begins with.
    void DescribeBase(GxWString& text) const;
};

// A record class's Write and Read: its SyncFields (its own fields after its
// base's) over the stream; Read ends with the base's FinishRead. `Base` is the
// class it extends, whose constructors it takes.
template <typename Self, typename Base>
class VosStageRecord : public Base {
public:
    bool Write(GxContentWriterBase& writer) const override;
    bool Read(GxContentReaderBase& reader, VosStage* stage) override;

protected:
    using Base::Base;
};

class VosStageObject : public VosStageRecord<VosStageObject, VosStageEntityBase> {
public:
    VosStageObject() : VosStageRecord(kVosEntityObject) {}

    int32_t GetClassType() const override { return kVosEntityObject; }
    void Describe(GxWString& text) const override;
    GxWString MakeDefaultName() const override;
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // The footprint's cell counts, exchanged at 90 and 270 degrees; (0, 0)
    // without a footprint.
    GxPoint2 GetFootprintSize() const;
    // (left, top, right, bottom) from the block position and that size; the
    // right and bottom edges are exclusive.
    GxRect GetFootprintRect() const;
    GxRect GetTargetFootprintRect() const;
    // The footprint's turned cell at the object's angle; the fallback without one.
    uint8_t GetFootprintCell(const GxPoint2& cell, uint8_t fallback) const;

    int64_t m_ObjectID = 0;
    int32_t m_ObjectState = kVosObjectOffClose;
    bool m_OnlyOnceTime = false;
    VosStageActionScript m_Script;
    VosStageActionChangeSelf m_ChangeSelf;
    VosStageActionChangeState m_ChangeState;
    VosStageActionJump m_Jump;

protected:
    // A kind of object: its type code and what it is made with.
    VosStageObject(int32_t type, int32_t subType) : VosStageRecord(type, subType) {}
    // Trodden or clicked things that open once: icon, trigger 1, ChangeSelf to ON/OPEN.
    void MakeOneShot(int32_t icon);
    void DescribeObject(GxWString& text) const;
};

class VosStageGimmick : public VosStageObject {
public:
    VosStageGimmick();
    int32_t GetClassType() const override { return kVosEntityGimmick; }
    GxWString MakeDefaultName() const override;
};

class VosStageDoor : public VosStageObject {
public:
    VosStageDoor();
    int32_t GetClassType() const override { return kVosEntityDoor; }
    GxWString MakeDefaultName() const override;
};

class VosStageTreasure : public VosStageRecord<VosStageTreasure, VosStageObject> {
public:
    VosStageTreasure();
    int32_t GetClassType() const override { return kVosEntityTreasure; }
    void Describe(GxWString& text) const override;
    GxWString MakeDefaultName() const override;
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    VosStageActionAddItem m_AddItem;
};

class VosStageDecal : public VosStageObject {
public:
    VosStageDecal() : VosStageObject(kVosEntityDecal, 3) {}
    int32_t GetClassType() const override { return kVosEntityDecal; }
    GxWString MakeDefaultName() const override;
};

class VosStageDecorate : public VosStageObject {
public:
    VosStageDecorate();
    int32_t GetClassType() const override { return kVosEntityDecorate; }
    GxWString MakeDefaultName() const override;
};

class VosStageActor : public VosStageRecord<VosStageActor, VosStageEntityBase> {
public:
    VosStageActor() : VosStageRecord(kVosEntityActor) {}

    int32_t GetClassType() const override { return kVosEntityActor; }
    void Describe(GxWString& text) const override;
    GxWString MakeDefaultName() const override;
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    int64_t m_ActorID = 0;
    bool m_IsObstacle = true;
    // For an enemy, the label run before the battle.
    VosStageActionScript m_Script;

protected:
    explicit VosStageActor(int32_t type) : VosStageRecord(type) {}
};

struct VosStageEnemyPreset {
    bool Write(GxContentWriterBase& writer) const;
    bool Read(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    GxWString m_EncounterName;
    bool m_Visible = true;
    bool m_Movable = true;
    bool m_IsBoss = false;
    int32_t m_OffsetLV = 0;
    int32_t m_Angle = 0;
    uint32_t m_EnemyPropertyFlags = 0;
    GxWString m_NcProjectName;
    int32_t m_NcProjectID = 0;
    // Walk-path command strings of the patrol.
    std::vector<GxWString> m_WalkSteps;
};

class VosStageEnemy : public VosStageRecord<VosStageEnemy, VosStageActor> {
public:
    VosStageEnemy();

    int32_t GetClassType() const override { return kVosEntityEnemy; }
    void Describe(GxWString& text) const override;
    GxWString MakeDefaultName() const override;
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    VosStageActionScript m_VictoryScript;
    VosStageActionScript m_DefeatScript;
    VosStageActionScript m_EscapeScript;
    bool m_UsePreset0 = true;
    std::array<VosStageEnemyPreset, 2> m_Presets;
};

// Instantiated with the fields' code in vos_stage_entity.cpp.
extern template class VosStageRecord<VosStageObject, VosStageEntityBase>;
extern template class VosStageRecord<VosStageTreasure, VosStageObject>;
extern template class VosStageRecord<VosStageActor, VosStageEntityBase>;
extern template class VosStageRecord<VosStageEnemy, VosStageActor>;
