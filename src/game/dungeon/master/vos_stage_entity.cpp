/*
 * Gives the stage's objects, actors and enemies their starting values, their default names and
 * their stored form. One SyncFields template per class serves both directions, and a derived class
 * runs its base's SyncFields before adding its own fields, so the order of the calls is the layout
 * of the record. VosStageRecord connects that chain to the content streams; after a read,
 * FinishRead rebuilds what is derived from the stored fields, such as table ids and the start
 * position. The two creation functions at the end turn an entity kind into an object of the
 * matching class.
 */
#include "game/dungeon/master/vos_stage_entity.h"

#include "anim2d/nc_snapshot.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage_record.h"
#include "game/dungeon/master/vos_voxel_array.h"
#include "model3d/pme_snapshot.h"

// ---------------------------------------------------------------------------
// The base

template <typename Sync, typename Self>
bool VosStageEntityBase::SyncFields(Sync& sync, Self& self) {
    // Self is deduced, so the same body takes a const entity when writing and a mutable one when
    // reading. A field added, removed or moved here changes both directions together, and with
    // them the records of every derived class.
    sync.Value("m_ObjectType", self.m_ObjectType);
    sync.Value("m_ObjectSubType", self.m_ObjectSubType);
    sync.Value("m_Name", self.m_Name);
    sync.Value("m_Tag", self.m_Tag);
    sync.Value("m_KeyItemName", self.m_KeyItemName);
    sync.Value("m_ModifyTime", self.m_ModifyTime);
    sync.Value("m_Visible", self.m_Visible);
    sync.Value("m_ActionEnabled", self.m_ActionEnabled);
    sync.Value("m_Selected", self.m_Selected);
    sync.Value("m_IsLighting", self.m_IsLighting);
    sync.Value("m_IsDropShadow", self.m_IsDropShadow);
    sync.Value("m_IsShowMarker", self.m_IsShowMarker);
    sync.Value("m_IsAnimate", self.m_IsAnimate);
    sync.Value("m_FrameCount", self.m_FrameCount);
    sync.Value("m_FrameOffset", self.m_FrameOffset);
    sync.Value("m_BlendMode", self.m_BlendMode);
    VosSyncPlacement(sync, self);
    sync.Value("m_Color", self.m_Color);
    sync.Value("m_WorldMatrix", self.m_WorldMatrix);
    sync.Value("m_Angle", self.m_Angle);
    sync.Value("m_ActionIconType", self.m_ActionIconType);
    sync.Value("m_TriggerMode", self.m_TriggerMode);
    sync.Bit32("m_RespawnTimingFlags", self.m_RespawnTimingFlags);
    sync.Bit32("m_VisualOptionFlags", self.m_VisualOptionFlags);
    // Texture, NC project and model are stored by name only. Their ids are looked up again in
    // FinishRead, so a record does not depend on the numbering of the tables.
    sync.Value("m_TextureName", self.m_TextureName);
    sync.Value("m_NcProjectName", self.m_NcProjectName);
    sync.Value("m_ModelName", self.m_ModelName);
    sync.Value("m_Comment", self.m_Comment);
    return sync.Ok();
}

VosStageEntityBase::VosStageEntityBase(int32_t type, int32_t subType)
    : m_ObjectType(type), m_ObjectSubType(subType) {}

VosStageEntityBase::~VosStageEntityBase() = default;

// Either attachment may be absent. The pointers themselves are kept; only the snapshot's contents
// and the object's attachment are dropped.
void VosStageEntityBase::ResetAttachments() {
    if (m_pMotionSnapShot != nullptr) m_pMotionSnapShot->Clear();
    if (m_pAttachedObject != nullptr) m_pAttachedObject->Detach();
}

// Runs after a failed read as well and hands `ok` back unchanged, so the caller still learns of
// the failure. It needs m_Pos and the three names already read, because the start position and the
// ids are taken from them.
bool VosStageEntityBase::FinishRead(bool ok, VosStage* stage) {
    m_StartPos = m_Pos;
    const VosGameTables& tables = VosGetGameTables();
    m_TextureID = tables.m_StageTexture.FindIDByName(m_TextureName, 0);
    m_NcProjectID = tables.m_StageNcProj.FindIDByName(m_NcProjectName, 0);
    m_ModelID = tables.m_StageModel.FindIDByName(m_ModelName, 0);
    m_pOwnerStage = stage;
    ResetAttachments();
    return ok;
}

// The base has no id to build a name from. Derived classes override this, since entities sharing
// one name would also share one key in the stage's maps.
GxWString VosStageEntityBase::MakeDefaultName() const {
    return u"UNDEFINED";
}

// ---------------------------------------------------------------------------
// Objects

template <typename Sync, typename Self>
bool VosStageObject::SyncFields(Sync& sync, Self& self) {
    // The base's result is not looked at here; success is asked of the sync once, after the last
    // field.
    VosStageEntityBase::SyncFields(sync, self);
    sync.Value("m_ObjectID", self.m_ObjectID);
    sync.Value("m_ObjectState", self.m_ObjectState);
    sync.Value("m_OnlyOnceTime", self.m_OnlyOnceTime);
    GxContentSyncRecord(sync, self.m_ChangeSelf);
    GxContentSyncRecord(sync, self.m_ChangeState);
    GxContentSyncRecord(sync, self.m_Jump);
    GxContentSyncRecord(sync, self.m_Script);
    return sync.Ok();
}

// Each object class has its own prefix, so a gimmick and a door with the same id still get
// different keys in the stage's one object map.
GxWString VosStageObject::MakeDefaultName() const {
    return VosStageDefaultName(u"OBJ", m_ObjectID);
}

// Called from constructors, so these are only starting values: all four are part of the record,
// and a read replaces them.
void VosStageObject::MakeOneShot(int32_t icon) {
    m_ActionIconType = icon;
    m_TriggerMode = 1;
    m_ChangeSelf.m_ChangeStateType = kVosChangeOnOpen;
    m_OnlyOnceTime = true;
}

// The footprint queries compute their answer on each call from the footprint, the angle and the
// block, so nothing has to be refreshed after a move or a turn.
GxPoint2 VosStageObject::GetFootprintSize() const {
    return VosFootprintSize(m_pFootprint, m_Angle);
}

GxRect VosStageObject::GetFootprintRect() const {
    return VosFootprintRect(m_pFootprint, m_Angle, m_BlockPos);
}

// Uses the current angle with the target block; there is no separate target angle.
GxRect VosStageObject::GetTargetFootprintRect() const {
    return VosFootprintRect(m_pFootprint, m_Angle, m_TargetBlockPos);
}

uint8_t VosStageObject::GetFootprintCell(const GxPoint2& cell, uint8_t fallback) const {
    return VosFootprintCell(m_pFootprint, m_Angle, cell, fallback);
}

VosStageGimmick::VosStageGimmick() : VosStageObject(kVosEntityGimmick, 1) {
    MakeOneShot(3);
}
GxWString VosStageGimmick::MakeDefaultName() const {
    return VosStageDefaultName(u"GIM", m_ObjectID);
}

VosStageDoor::VosStageDoor() : VosStageObject(kVosEntityDoor, 0) {
    MakeOneShot(5);
}
GxWString VosStageDoor::MakeDefaultName() const {
    return VosStageDefaultName(u"DOR", m_ObjectID);
}

// Constructed through VosStageRecord, unlike the gimmick and the door, because a treasure adds a
// field to the record and needs Write and Read for its own type.
VosStageTreasure::VosStageTreasure() : VosStageRecord(kVosEntityTreasure, 0) {
    MakeOneShot(6);
}
GxWString VosStageTreasure::MakeDefaultName() const {
    return VosStageDefaultName(u"TRE", m_ObjectID);
}

template <typename Sync, typename Self>
bool VosStageTreasure::SyncFields(Sync& sync, Self& self) {
    VosStageObject::SyncFields(sync, self);
    GxContentSyncRecord(sync, self.m_AddItem);
    return sync.Ok();
}

GxWString VosStageDecal::MakeDefaultName() const {
    return VosStageDefaultName(u"DCL", m_ObjectID);
}

VosStageDecorate::VosStageDecorate() : VosStageObject(kVosEntityDecorate, 0) {
    // Adds the value 4 to the flags and keeps whatever bits the base has set.
    m_VisualOptionFlags |= 1u << 2;
}
GxWString VosStageDecorate::MakeDefaultName() const {
    return VosStageDefaultName(u"DCO", m_ObjectID);
}

// ---------------------------------------------------------------------------
// Actors and enemies

template <typename Sync, typename Self>
bool VosStageActor::SyncFields(Sync& sync, Self& self) {
    VosStageEntityBase::SyncFields(sync, self);
    sync.Value("m_ActorID", self.m_ActorID);
    sync.Value("m_IsObstacle", self.m_IsObstacle);
    GxContentSyncRecord(sync, self.m_Script);
    return sync.Ok();
}

GxWString VosStageActor::MakeDefaultName() const {
    return VosStageDefaultName(u"ACT", m_ActorID);
}

template <typename Sync, typename Self>
bool VosStageEnemyPreset::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_EncounterName", self.m_EncounterName);
    sync.Value("m_Visible", self.m_Visible);
    sync.Value("m_Movable", self.m_Movable);
    sync.Value("m_IsBoss", self.m_IsBoss);
    sync.Value("m_OffsetLV", self.m_OffsetLV);
    sync.Value("m_Angle", self.m_Angle);
    // Stored through Bit32, like the flag words of the entities, rather than as a plain value.
    sync.Bit32("m_EnemyPropertyFlags", self.m_EnemyPropertyFlags);
    sync.Value("m_NcProjectName", self.m_NcProjectName);
    // A step has no record of its own, so the lambda names its single value; `auto&` lets the step
    // be const when writing.
    sync.List("m_WalkSteps", "", self.m_WalkSteps, [&](auto& step) { sync.Value("m_Step", step); });
    // A preset has no FinishRead, so it looks up its id here. The test must be `if constexpr`:
    // when writing, `self` is const and the assignment would not compile.
    if constexpr (!Sync::kWriting) {
        self.m_NcProjectID = VosGetGameTables().m_StageNcProj.FindIDByName(self.m_NcProjectName, 0);
    }
    return sync.Ok();
}

bool VosStageEnemyPreset::Write(GxContentWriterBase& writer) const {
    return VosWriteStageRecord(*this, writer);
}

bool VosStageEnemyPreset::Read(GxContentReaderBase& reader) {
    return VosReadStageRecord(*this, reader);
}

// The body runs after the actor's constructor and so overrides its defaults. The flags value 7 is
// 1 + 2 + 4, which sets bits 0, 1 and 2.
VosStageEnemy::VosStageEnemy() : VosStageRecord(kVosEntityEnemy) {
    m_IsObstacle = false;
    m_TriggerMode = 3;
    m_RespawnTimingFlags = 7;
}

template <typename Sync, typename Self>
bool VosStageEnemy::SyncFields(Sync& sync, Self& self) {
    VosStageActor::SyncFields(sync, self);
    GxContentSyncRecord(sync, self.m_VictoryScript);
    GxContentSyncRecord(sync, self.m_DefeatScript);
    GxContentSyncRecord(sync, self.m_EscapeScript);
    sync.Value("m_UsePreset0", self.m_UsePreset0);
    // All presets are stored whatever m_UsePreset0 says, and no count is written: a reader goes
    // through as many as its own m_Presets holds, so changing that number changes the layout.
    for (auto& preset : self.m_Presets) GxContentSyncRecord(sync, preset);
    return sync.Ok();
}

GxWString VosStageEnemy::MakeDefaultName() const {
    return VosStageDefaultName(u"ENE", m_ActorID);
}

// ---------------------------------------------------------------------------
// The records' streams

template <typename Self, typename Base>
bool VosStageRecord<Self, Base>::Write(GxContentWriterBase& writer) const {
    // The cast gives the helper the concrete type, so that the derived SyncFields is chosen and
    // not the one of Base.
    return VosWriteStageRecord(static_cast<const Self&>(*this), writer);
}

template <typename Self, typename Base>
bool VosStageRecord<Self, Base>::Read(GxContentReaderBase& reader, VosStage* stage) {
    // The read is an argument, so it is complete before FinishRead starts. `this->` is required
    // because FinishRead belongs to a base that depends on a template parameter.
    return this->FinishRead(VosReadStageRecord(static_cast<Self&>(*this), reader), stage);
}

// Write and Read are defined in this source file, so other units can only link to the
// instantiations listed here. A new class built on VosStageRecord needs its own line.
template class VosStageRecord<VosStageObject, VosStageEntityBase>;
template class VosStageRecord<VosStageTreasure, VosStageObject>;
template class VosStageRecord<VosStageActor, VosStageEntityBase>;
template class VosStageRecord<VosStageEnemy, VosStageActor>;

// ---------------------------------------------------------------------------

std::unique_ptr<VosStageObject> VosCreateStageObject(int32_t selector) {
    switch (selector) {
        case kVosEntityObject:
            return std::make_unique<VosStageObject>();
        case kVosEntityGimmick:
            return std::make_unique<VosStageGimmick>();
        case kVosEntityDoor:
            return std::make_unique<VosStageDoor>();
        case kVosEntityTreasure:
            return std::make_unique<VosStageTreasure>();
        case kVosEntityDecal:
            return std::make_unique<VosStageDecal>();
        case kVosEntityDecorate:
            return std::make_unique<VosStageDecorate>();
        // Actor and enemy kinds end here too, so a caller has to be ready for null.
        default:
            return nullptr;
    }
}

std::unique_ptr<VosStageActor> VosCreateStageActor(int32_t selector) {
    switch (selector) {
        case kVosEntityActor:
            return std::make_unique<VosStageActor>();
        case kVosEntityEnemy:
            return std::make_unique<VosStageEnemy>();
        // The counterpart for actors: object kinds give null.
        default:
            return nullptr;
    }
}
