/*
 * Carries a stage entity through play: it is created from a type code, filled from its master,
 * stepped, saved, loaded and described as text. InitFromMaster copies the names first and
 * BindMaster then turns them into table row IDs; BindFootprint needs the model ID and so comes
 * after that. Write and Read pass the same field lists through the Sync templates, the base's
 * values first and the class's own after them. Master pointer, row IDs and footprint are not in
 * the record, so after Read the caller binds master and footprint again. State changes and
 * movement steps share the three transition fields from which GetModelFrame picks the frame to
 * draw.
 */
#include "game/dungeon/runtime/vos_user_stage_entity.h"

#include <algorithm>

#include "anim2d/nc_render_packet.h"
#include "anim2d/nc_snapshot.h"
#include "foundation/content_sync.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/master/vos_stage_record.h"
#include "game/dungeon/master/vos_voxel_array.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "model3d/pme_snapshot.h"

namespace {

template <typename... Args>
void Line(GxWString& text, const char16_t* format, const Args&... args) {
    text += GxFormatString(format, args...);
}

// A code read through the value-returning read: 0 when the value fails.
template <typename Sync, typename Value>
void SyncCode(Sync& sync, const char* key, Value& value) {
    // Decided at compile time: a writer passes a const entity, so the assignment in the other
    // branch would not compile if it were instantiated for it.
    if constexpr (Sync::kWriting) {
        sync.Value(key, value);
    } else {
        value = sync.GetReader().GetS32(key);
    }
}

// ID 0 stands for "no row", the fallback that FindRowIDs stores for an unknown name. Callers have
// to test the result for null.
const DBVosStageModelRow* ModelRow(int32_t id) {
    return id != 0 ? VosGetGameTables().m_StageModel.GetRecord(id) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The base

VosUserStageEntityBase::VosUserStageEntityBase(int32_t type, int32_t subType)
    : m_ObjectType(type), m_ObjectSubType(subType) {}

VosUserStageEntityBase::~VosUserStageEntityBase() = default;

void VosUserStageEntityBase::ResetDrawInstances() {
    if (m_pNcInstance != nullptr) m_pNcInstance->Clear();
    if (m_pModelSnapshot != nullptr) m_pModelSnapshot->Detach();
}

void VosUserStageEntityBase::ReleaseDrawInstances() {
    m_pNcInstance.reset();
    m_pModelSnapshot.reset();
    // The packet holds a pointer to the Nc instance, so the two go together. The renderer's
    // buckets point at the packet in turn; they must have been cleared before this runs.
    m_pNcPacket.reset();
    m_pCurrentMotion = nullptr;
    m_pCurrentModel = nullptr;
}

GxNcMotionSnapShotEx& VosUserStageEntityBase::NcInstance() {
    if (m_pNcInstance == nullptr) m_pNcInstance = std::make_unique<GxNcMotionSnapShotEx>();
    return *m_pNcInstance;
}

GxPmeModelSnapShot& VosUserStageEntityBase::ModelSnapshot() {
    if (m_pModelSnapshot == nullptr) m_pModelSnapshot = std::make_unique<GxPmeModelSnapShot>();
    return *m_pModelSnapshot;
}

// Must run whenever the three names change, since drawing and footprints go by the IDs alone. A
// name without a row gives 0, which the row lookups treat as none.
void VosUserStageEntityBase::FindRowIDs() {
    const VosGameTables& tables = VosGetGameTables();
    m_TextureID = tables.m_StageTexture.FindIDByName(m_TextureName, 0);
    m_NcProjectID = tables.m_StageNcProj.FindIDByName(m_NcProjectName, 0);
    m_ModelID = tables.m_StageModel.FindIDByName(m_ModelName, 0);
}

void VosUserStageEntityBase::BindMaster(const VosStageEntityBase* master) {
    m_pMaster = master;
    // A new master rearms the one-time report of CheckMaster. Binding null leaves the flag as it
    // is, so a missing master is not reported again and again.
    if (master != nullptr) m_MissingMasterReported = false;
    FindRowIDs();
}

bool VosUserStageEntityBase::CheckMaster(const char16_t* method) {
    if (m_pMaster != nullptr) return true;
    if (!m_MissingMasterReported) {
        GxPrintError(u"%s/%s", method, u"マスターデータがNULLです");
        m_MissingMasterReported = true;
    }
    return false;
}

void VosUserStageEntityBase::BindFootprint(const VosModelPool& pool) {
    const DBVosStageModelRow* row = ModelRow(m_ModelID);
    // The state-0 file gives the volume for every state: SetObjectState does not touch the
    // footprint, so a door covers the same half-blocks open or closed.
    m_pFootprint = row != nullptr ? pool.FindVoxel(row->FileName[0]) : nullptr;
}

void VosUserStageEntityBase::InitFromMaster(const VosStageEntityBase* master, int32_t /*presetIndex*/) {
    // Set before the null test, so a null master drops the old reference while the copied values
    // stay as they were.
    m_pMaster = master;
    if (master == nullptr) return;
    m_Name = master->m_Name;
    m_ModifyTime = master->m_ModifyTime;
    m_Visible = master->m_Visible;
    m_ActionEnabled = master->m_ActionEnabled;
    m_IsShowMarker = master->m_IsShowMarker;
    m_Selected = false;
    m_FrameCount = 0;
    m_ActionIconType = master->m_ActionIconType;
    m_TextureName = master->m_TextureName;
    m_NcProjectName = master->m_NcProjectName;
    m_ModelName = master->m_ModelName;
    m_pCurrentMotion = nullptr;
    m_pCurrentModel = nullptr;
    // The old volume belonged to the previous model name. Until BindFootprint runs again the
    // object has no footprint and ContainsHalfBlock answers false.
    m_pFootprint = nullptr;
    m_Alpha = 1.0f;
    // The base's copy: an enemy's own ResetPlacement leaves it where it walks.
    VosUserStageEntityBase::ResetPlacement(master, 0);
    ResetDrawInstances();
    // Last, because the row IDs are looked up from the names copied above.
    BindMaster(master);
}

// The entity's own placement copy; the subclasses add theirs.
void VosUserStageEntityBase::ResetPlacement(const VosStageEntityBase* master, int32_t /*presetIndex*/) {
    if (master == nullptr) return;
    m_FrameCount = 0;
    m_BlockPos = master->m_BlockPos;
    m_TargetBlockPos = master->m_TargetBlockPos;
    m_Pos = master->m_Pos;
    m_TargetPos = master->m_TargetPos;
    // The master has no draw position of its own, so its position serves until UpdateWorldMatrix
    // sets the real one.
    m_DrawPos = master->m_Pos;
    m_Rot = master->m_Rot;
    m_Scale = master->m_Scale;
    m_WorldMatrix = master->m_WorldMatrix;
    m_Angle = master->m_Angle;
}

// One list serves saving and loading, with Self const when writing, so a new saved field is added
// once, here. Values that can be rebuilt, such as the draw position and the row IDs, stay out of
// it.
template <typename Sync, typename Self>
bool VosUserStageEntityBase::SyncBase(Sync& sync, Self& self) {
    SyncCode(sync, "m_ObjectType", self.m_ObjectType);
    SyncCode(sync, "m_ObjectSubType", self.m_ObjectSubType);
    sync.Value("m_Name", self.m_Name);
    sync.Value("m_ModifyTime", self.m_ModifyTime);
    sync.Value("m_Visible", self.m_Visible);
    sync.Value("m_ActionEnabled", self.m_ActionEnabled);
    sync.Value("m_Selected", self.m_Selected);
    sync.Value("m_IsShowMarker", self.m_IsShowMarker);
    sync.Value("m_FrameCount", self.m_FrameCount);
    VosSyncPlacement(sync, self);
    sync.Value("m_WorldMatrix", self.m_WorldMatrix);
    SyncCode(sync, "m_Angle", self.m_Angle);
    SyncCode(sync, "m_ActionIconType", self.m_ActionIconType);
    sync.Value("m_TextureName", self.m_TextureName);
    sync.Value("m_NcProjectName", self.m_NcProjectName);
    sync.Value("m_ModelName", self.m_ModelName);
    sync.Value("m_Alpha", self.m_Alpha);
    return sync.Ok();
}

bool VosUserStageEntityBase::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    SyncBase(sync, *this);
    // WriteClass works through a sync object of its own on the same writer, so its result has to
    // be handed to this one before Ok is asked.
    sync.Note(WriteClass(writer));
    return sync.Ok();
}

bool VosUserStageEntityBase::Read(GxContentReaderBase& reader) {
    m_pMaster = nullptr;
    GxContentSyncReader sync(reader);
    const bool base = SyncBase(sync, *this);
    // Both results are kept in variables and combined at the end. Written as one && expression, a
    // failed base would skip the class's values.
    const bool own = ReadClass(reader);
    m_DrawPos = m_Pos;
    // Only possible after the names have been read; the IDs still belong to the names held before.
    FindRowIDs();
    ResetDrawInstances();
    return base && own && reader.GetErrorCount() == 0;
}

// Kept apart from the virtual Describe so that a subclass can put these lines first and add its
// own below.
void VosUserStageEntityBase::DescribeBase(GxWString& text) const {
    Line(text, u"[GAME]表示フラグ:\t%d\n", static_cast<int32_t>(m_Visible));
    Line(text, u"[GAME]アクションの有効化:\t%d\n", static_cast<int32_t>(m_ActionEnabled));
    Line(text, u"[GAME]ブロック位置:\t%d,%d\n", m_BlockPos.x, m_BlockPos.y);
    Line(text, u"[GAME]角度:\t%d\n", m_Angle);
    Line(text, u"[GAME]アクションアイコン:\t%s\n", VosStageActionIconName(m_ActionIconType));
}

void VosUserStageEntityBase::Describe(GxWString& text) const {
    DescribeBase(text);
}

// ---------------------------------------------------------------------------
// Objects

template <typename Sync, typename Self>
bool VosUserStageObject::SyncObject(Sync& sync, Self& self) {
    // The transition fields are saved too, so a door caught half open goes on from the same frame
    // after loading. The state is taken as read, without a range check, which is why the functions
    // that index by it test for 0-2 themselves.
    sync.Value("m_ObjectID", self.m_ObjectID);
    SyncCode(sync, "m_ObjectState", self.m_ObjectState);
    sync.Value("m_Elapsed", self.m_Elapsed);
    sync.Value("m_Total", self.m_Total);
    sync.Value("m_Param0", self.m_Param0);
    return sync.Ok();
}

bool VosUserStageObject::WriteClass(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncObject(sync, *this);
}

bool VosUserStageObject::ReadClass(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncObject(sync, *this);
}

void VosUserStageObject::InitFromMaster(const VosStageEntityBase* master, int32_t presetIndex) {
    VosUserStageEntityBase::InitFromMaster(master, presetIndex);
    // A master of another class, or null, fails the cast and leaves the ID and state as they were;
    // the transition is cleared in any case.
    if (const auto* object = dynamic_cast<const VosStageObject*>(master)) {
        m_ObjectID = object->m_ObjectID;
        m_ObjectState = object->m_ObjectState;
    }
    m_Elapsed = 0;
    m_Total = 0;
    m_Param0 = 0;
}

void VosUserStageObject::Describe(GxWString& text) const {
    DescribeBase(text);
    Line(text, u"[GAME]状態:\t%s\n", VosStageObjectStateName(m_ObjectState));
}

GxWString VosUserStageObject::GetDefaultName() const {
    return VosStageDefaultName(u"OBJ", m_ObjectID);
}
GxWString VosUserStageGimmick::GetDefaultName() const {
    return VosStageDefaultName(u"GIM", m_ObjectID);
}
GxWString VosUserStageDoor::GetDefaultName() const {
    return VosStageDefaultName(u"DOR", m_ObjectID);
}
GxWString VosUserStageTreasure::GetDefaultName() const {
    return VosStageDefaultName(u"TRE", m_ObjectID);
}
GxWString VosUserStageDecal::GetDefaultName() const {
    return VosStageDefaultName(u"DCL", m_ObjectID);
}
GxWString VosUserStageDecorate::GetDefaultName() const {
    return VosStageDefaultName(u"DCO", m_ObjectID);
}

void VosUserStageObject::UpdateMove(int32_t stepIndex) {
    // Told once; the move needs no master and goes on.
    CheckMaster(u"VosUserStageObject::UpdateMove");
    // A frame may have several steps, but the frame count goes up only on the first. With three
    // steps m_FrameCount gains 1 while a running transition gains up to 3.
    if (stepIndex == 0) AdvanceFrameCount();
    // With m_Total 30 the step from 29 to 30 ends the transition, as it runs only while elapsed is
    // below the total. The clamp also lifts a negative elapsed value from a save to 0.
    if (IsTransitionRunning()) m_Elapsed = std::clamp(m_Elapsed + 1, 0, m_Total);
}

// Decals have no transition to advance and ask for no master, so only the frame count is left of
// the object's move.
void VosUserStageDecal::UpdateMove(int32_t stepIndex) {
    if (stepIndex == 0) AdvanceFrameCount();
}

// The sprite's motion is timed by this count, so it runs at one frame per game frame however many
// movement steps there are.
void VosUserStageDecorate::UpdateMove(int32_t stepIndex) {
    if (stepIndex == 0) AdvanceFrameCount();
}

GxPoint2 VosUserStageObject::GetFootprintSize() const {
    return VosFootprintSize(m_pFootprint, m_Angle);
}

GxRect VosUserStageObject::GetBlockRect() const {
    return VosFootprintRect(m_pFootprint, m_Angle, m_BlockPos);
}

GxRect VosUserStageObject::GetTargetBlockRect() const {
    return VosFootprintRect(m_pFootprint, m_Angle, m_TargetBlockPos);
}

// The cell is counted from the object's own corner after turning, not from the stage's;
// ContainsHalfBlock subtracts m_BlockPos first.
uint8_t VosUserStageObject::GetFootprintCell(const GxPoint2& cell, uint8_t fallback) const {
    return VosFootprintCell(m_pFootprint, m_Angle, cell, fallback);
}

bool VosUserStageObject::ContainsHalfBlock(const GxPoint2& point, bool footprint) const {
    if (m_pFootprint == nullptr) return false;
    const GxRect rect = GetBlockRect();
    // Right and bottom are exclusive. An object at (10, 20) with a turned size of 4 x 2 holds x 10
    // to 13 and y 20 to 21, so (14, 20) is outside.
    if (point.x < rect.left || point.x >= rect.right || point.y < rect.top || point.y >= rect.bottom)
        return false;
    if (!footprint) return true;
    GxPoint2 cell;
    point.Sub(cell, m_BlockPos);
    // The rectangle may have holes: point (12, 21) of an object at (10, 20) asks for cell (2, 1),
    // and a zero there means not covered.
    return GetFootprintCell(cell, 0) != 0;
}

void VosUserStageObject::SetObjectState(int32_t state, bool animate, bool playSound) {
    // Setting the present state again neither restarts a running transition nor repeats its sound.
    if (state == m_ObjectState) return;
    const bool opening = (m_ObjectState == kVosObjectOffClose || m_ObjectState == kVosObjectLockedEvent) &&
                         state == kVosObjectOnOpen;
    const bool closing =
        m_ObjectState == kVosObjectOnOpen && (state == kVosObjectOffClose || state == kVosObjectLockedEvent);
    if (opening || closing) {
        const DBVosStageModelRow* row = ModelRow(m_ModelID);
        // Start and length are indexed 0 for opening and 1 for closing. The sounds below use the
        // opposite order, 1 for opening and 0 for closing.
        const int32_t way = opening ? 0 : 1;
        const int32_t start = row != nullptr ? row->AnimeStart[way] : 0;
        const int32_t length = row != nullptr ? row->AnimeDuration[way] : 0;
        if (animate) {
            // Both values are taken before the fields are overwritten, as the mirrored point
            // depends on the old transition.
            const bool running = IsTransitionRunning();
            const int32_t elapsed = m_Elapsed;
            m_Elapsed = 0;
            m_Total = length;
            m_Param0 = start;
            // A reversal continues from the mirrored point of the other way.
            if (running) {
                const int64_t mirrored = int64_t{length} - elapsed;
                // Closing again 10 frames into an opening, with a closing length of 30, starts at
                // 20 and has 10 frames to go. If the lengths differ the result may fall below 0,
                // for example 12 - 20, and is clamped to 0. The 64-bit subtraction covers odd
                // saved values, and max keeps the upper bound from dropping below the lower one.
                m_Elapsed = static_cast<int32_t>(std::clamp<int64_t>(mirrored, 0, std::max(length, 0)));
            }
        } else {
            // A total of 0 means no transition, so the object shows its new state's resting frame
            // at once. The sound below does not depend on this choice.
            m_Elapsed = 0;
            m_Total = 0;
            m_Param0 = 0;
        }
        const GxWString* sound = row != nullptr ? &row->Sound[opening ? 1 : 0] : nullptr;
        if (playSound && sound != nullptr && !sound->empty()) VosPlayObjectSound(u"sounds/battle/" + *sound);
    }
    // Stored last, since the tests above compare with the old state. The model file follows the
    // state at once, so a transition is played by the new state's file.
    m_ObjectState = state;
}

const GxWString* VosUserStageObject::GetStateModelFile() const {
    const DBVosStageModelRow* row = ModelRow(m_ModelID);
    if (row == nullptr || m_ObjectState < 0 || m_ObjectState > 2) return nullptr;
    const GxWString& file = row->FileName[m_ObjectState];
    return file.empty() ? nullptr : &file;
}

int32_t VosUserStageObject::GetModelFrame() const {
    // Sums of saved values wrap rather than overflow.
    auto sum = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    };
    // The state is not consulted here: the start frame stored by SetObjectState and the elapsed
    // frames are enough.
    if (IsTransitionRunning()) return sum(m_Param0, m_Elapsed);
    const DBVosStageModelRow* row = ModelRow(m_ModelID);
    if (row == nullptr || m_ObjectState < 0 || m_ObjectState > 2) return 0;
    // State 0 rests on the first frame of opening and state 1 on the first frame of closing, as
    // they share the indices of AnimeStart. With a start of 100, a frame count of 25 and
    // AlwaysAnime set the result is 125.
    return sum(row->AnimeStart[m_ObjectState], row->AlwaysAnime != 0 ? m_FrameCount : 0);
}

// ---------------------------------------------------------------------------
// Actors

template <typename Sync, typename Self>
bool VosUserStageActor::SyncActor(Sync& sync, Self& self) {
    sync.Value("m_ActorID", self.m_ActorID);
    sync.Value("m_IsObstacle", self.m_IsObstacle);
    SyncCode(sync, "m_DirMotionOffset", self.m_DirMotionOffset);
    return sync.Ok();
}

bool VosUserStageActor::WriteClass(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncActor(sync, *this);
}

bool VosUserStageActor::ReadClass(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncActor(sync, *this);
}

// Unlike objects, actors ignore the step index: a frame with three steps adds 3.
void VosUserStageActor::UpdateMove(int32_t /*stepIndex*/) {
    AdvanceFrameCount();
}

void VosUserStageActor::UpdateWorldMatrix(const VosStageView& /*view*/) {
    m_DrawPos = m_Pos;
}

void VosUserStageActor::InitActor(const VosStageEntityBase* master) {
    if (const auto* actor = dynamic_cast<const VosStageActor*>(master)) {
        m_ActorID = actor->m_ActorID;
        m_IsObstacle = actor->m_IsObstacle;
    }
    m_DirMotionOffset = 0;
    // Replaces the master's own position, so an actor always starts in the middle of its block and
    // IsAtBlock finds it there.
    if (master != nullptr) m_Pos = VosBlockCenter(master->m_BlockPos);
}

void VosUserStageActor::InitFromMaster(const VosStageEntityBase* master, int32_t presetIndex) {
    VosUserStageEntityBase::InitFromMaster(master, presetIndex);
    InitActor(master);
}

void VosUserStageActor::ResetPlacement(const VosStageEntityBase* master, int32_t presetIndex) {
    VosUserStageEntityBase::ResetPlacement(master, presetIndex);
    // The base has just copied the master's position, so the block centre must be set after it.
    // InitFromMaster calls the base's version by name and does not come through here, which is why
    // InitActor sets the centre as well.
    if (master != nullptr) m_Pos = VosBlockCenter(master->m_BlockPos);
}

void VosUserStageActor::Describe(GxWString& text) const {
    DescribeBase(text);
    Line(text, u"[ゲーム]障害物フラグ:\t%d\n", static_cast<int32_t>(m_IsObstacle));
}

bool VosUserStageActor::IsAtBlock(const GxPoint2& block, bool obstaclesOnly) const {
    if (obstaclesOnly && !m_IsObstacle) return false;
    // Goes by the present position, not by m_BlockPos, so an actor that has moved counts for the
    // block it is over now.
    return VosBlockOfPosition(m_Pos) == block;
}

// ---------------------------------------------------------------------------

std::unique_ptr<VosUserStageEntityBase> VosCreateUserStageEntity(int32_t type) {
    // The new entity holds only defaults; InitFromMaster or Read has to fill it.
    switch (type) {
        case kVosEntityObject:
            return std::make_unique<VosUserStageObject>();
        case kVosEntityGimmick:
            return std::make_unique<VosUserStageGimmick>();
        case kVosEntityDoor:
            return std::make_unique<VosUserStageDoor>();
        case kVosEntityTreasure:
            return std::make_unique<VosUserStageTreasure>();
        case kVosEntityDecal:
            return std::make_unique<VosUserStageDecal>();
        case kVosEntityDecorate:
            return std::make_unique<VosUserStageDecorate>();
        case kVosEntityActor:
            return std::make_unique<VosUserStageActor>();
        case kVosEntityEnemy:
            return std::make_unique<VosUserStageEnemy>();
        default:
            // An unknown code, such as one from a damaged save, gives null, which the caller must
            // test for.
            return nullptr;
    }
}
