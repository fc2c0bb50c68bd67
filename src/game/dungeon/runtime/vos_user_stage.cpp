/*
 * Holds the changing state of one stage as twins of the master's objects and actors, stored by
 * name, plus a set of region switches and a grid of blocked cells. Build creates the twins from
 * the master, and Respawn and ResetPlacement later put chosen ones back. The grid is derived and
 * not saved, and Read leaves the regions without masters, so a loaded stage needs Bind and
 * RebuildObstacles before it is played. The update, draw, collect and trigger passes walk the same
 * two maps and pick twins by a type mask.
 */
#include "game/dungeon/runtime/vos_user_stage.h"

#include "foundation/content_sync.h"
#include "foundation/log.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_record.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"

namespace {

// Added to the master's counter to start the ids of a user stage, which keeps them apart from the
// master's own ids as long as those stay below a million.
constexpr int64_t kUserIdBase = 1000000;

// Each list entry holds at least its type, twice, and the name.
constexpr int32_t kEntityValues = 3;
constexpr int32_t kRegionValues = 3;

// The factory returns the base type, and the static cast has no check of its own. Callers must
// therefore test the type with IsObjectType or IsActorType first, matching the Twin they ask for.
// Ownership passes straight from one pointer to the other.
template <typename Twin>
std::unique_ptr<Twin> MakeTwin(int32_t type) {
    std::unique_ptr<VosUserStageEntityBase> made = VosCreateUserStageEntity(type);
    return std::unique_ptr<Twin>(static_cast<Twin*>(made.release()));
}

// Types 0 to 5 are objects, 6 and 7 actors.
bool IsObjectType(int32_t type) {
    // The range test relies on the object types being numbered without a foreign type in between;
    // a new type placed inside the range counts as an object at once.
    return type >= kVosEntityObject && type <= kVosEntityDecorate;
}
bool IsActorType(int32_t type) {
    return type == kVosEntityActor || type == kVosEntityEnemy;
}

bool HasTimingBit(uint32_t flags, uint32_t bit) {
    return (flags & bit) != 0;
}

// The four half-block points in front of a block, P1 and P2 (the near half)
// then P3 and P4, for directions 0 to 3 and -1.
struct TriggerPoints {
    GxPoint2 m_Points[4];
};
// The order matters to FindTriggerObject, which tries just the first two points when the block in
// front is a wall. For direction 0 and a front block (5, 4), the near points are (10, 9) and (11,
// 9), the far ones (10, 8) and (11, 8).
TriggerPoints PointOffsets(int32_t direction) {
    switch (direction) {
        case 0:
            return {{{0, 1}, {1, 1}, {0, 0}, {1, 0}}};
        case 1:
            return {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
        case 2:
            return {{{1, 0}, {1, 1}, {0, 0}, {0, 1}}};
        case 3:
            return {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}};
        default:
            return {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    }
}

// The entity list of a user stage: each entry is its type, then the twin's
// own values (which begin with the type again).
template <typename Map>
void WriteEntities(GxContentWriterBase& writer, const char* key, const Map& entities) {
    writer.ListBegin(key, "", static_cast<uint32_t>(entities.size()));
    // The map key is not written, since ReadEntities takes it again from the twin's m_Name.
    for (const auto& [name, entity] : entities) {
        writer.ListItemBegin();
        writer.WriteS32("m_ObjectType", entity->m_ObjectType);
        entity->Write(writer);
        writer.ListItemEnd();
    }
    writer.ListEnd();
}

// Reads what WriteEntities wrote: the type picks the class, then the new twin reads its own
// values. The kind test keeps an actor out of the object list and the other way round, which the
// cast in MakeTwin depends on.
template <typename Twin, typename Map, typename IsKind>
bool ReadEntities(GxContentReaderBase& reader, const char* key, Map& entities, IsKind isKind) {
    uint32_t count = 0;
    // The count is remembered so that errors made in this list can be told from those the reader
    // already had.
    const int32_t before = reader.GetErrorCount();
    reader.ListBegin(key, &count);
    if (reader.GetErrorCount() != before) return false;
    const bool complete = GxContentReadRecordsWhile(reader, count, [&] {
        reader.ListItemBegin();
        const int32_t type = reader.GetS32("m_ObjectType");
        if (!isKind(type)) {
            // Without the class the entry's values cannot be stepped over.
            GxPrintError(u"%s/%s(%d)\n", u"VosUserStage::Read", u"an entity of an unknown type", type);
            // Recording the damage in the reader lets a caller who looks at the error count alone
            // see the failure too.
            VosCountReadDamage(reader);
            return false;
        }
        std::unique_ptr<Twin> twin = MakeTwin<Twin>(type);
        const bool ok = twin->Read(reader);
        // The name is copied before the call because the same call hands over the twin, and the
        // order in which arguments are evaluated is not fixed.
        GxWString name = twin->m_Name;
        // If two entries share a name, the first one stays and the later twin is destroyed at the
        // end of this step. A twin whose own read failed is still stored, with the values it got,
        // before the loop ends.
        entities.try_emplace(std::move(name), std::move(twin));
        reader.ListItemEnd();
        return ok;
    });
    return VosEndList(reader, complete, before);
}

}  // namespace

// ---------------------------------------------------------------------------
// Region switches

void VosUserStageRegionParam::InitFromMaster(const VosStageRegionParam* master, int32_t /*presetIndex*/) {
    // The pointer is taken over even when it is null, which unbinds the region; the three switches
    // then keep their values.
    m_pMaster = master;
    if (master == nullptr) return;
    m_Enabled = master->m_Enabled;
    m_IsObstacle = master->m_IsObstacle;
    m_Visible = master->m_Visible;
}

bool VosUserStageRegionParam::Write(GxContentWriterBase& writer) const {
    writer.WriteBool("m_Enabled", m_Enabled);
    writer.WriteBool("m_IsObstacle", m_IsObstacle);
    writer.WriteBool("m_Visible", m_Visible);
    // The error count covers the whole writer, so an error made before this region also gives
    // false here.
    return writer.GetErrorCount() == 0;
}

bool VosUserStageRegionParam::Read(GxContentReaderBase& reader) {
    // The old master is dropped because a save holds none; the region has no name or respawn
    // timing until Bind runs.
    m_pMaster = nullptr;
    reader.ReadBool("m_Enabled", &m_Enabled);
    reader.ReadBool("m_IsObstacle", &m_IsObstacle);
    reader.ReadBool("m_Visible", &m_Visible);
    return reader.GetErrorCount() == 0;
}

// ---------------------------------------------------------------------------
// The user stage

VosUserStage::VosUserStage() {
    // The grid gets its size here, since Clear just fills the cells that already exist.
    m_Obstacles.ResetTo40x40();
}

VosUserStage::~VosUserStage() {
    Clear();
}

// Starts over from the master: existing twins are lost with their state. The preset index and the
// playable flag are kept, as Clear does not touch them.
void VosUserStage::Build(VosStage& master) {
    Clear();
    // Ids are handed out once, with 0 meaning not yet, so a rebuilt or loaded stage keeps its
    // numbers. With a master counter of 7 the stage starts at 1000007 and the master moves on to
    // 8, so the next new user stage of that master starts at 1000008.
    if (m_NextObjectID == 0) {
        m_NextObjectID = master.m_NextObjectID + kUserIdBase;
        ++master.m_NextObjectID;
        m_NextActorID = master.m_NextActorID + kUserIdBase;
        ++master.m_NextActorID;
    }
    for (const auto& [key, object] : master.m_Objects) AddObject(object.get(), m_PresetIndex);
    for (const auto& [key, actor] : master.m_Actors) AddActor(actor.get(), m_PresetIndex);
    for (int32_t i = 0; i < kRegionCount; ++i) {
        m_RegionParams[static_cast<size_t>(i)].InitFromMaster(&master.m_RegionParams[static_cast<size_t>(i)],
                                                              m_PresetIndex);
    }
    // This has to come last, because the grid is worked out from the twins and the region switches
    // set up above.
    RebuildObstacles(master);
}

// Adds a twin under the master's m_Name, not under the key of the master's map. A name that
// already has a twin is skipped, so the first master of a name wins and an existing twin keeps its
// state; the syncs below depend on that.
void VosUserStage::AddObject(const VosStageObject* master, int32_t presetIndex) {
    if (master == nullptr) {
        GxPrintError(u"%s/%s", u"VosUserStage::AddObject", u"マスターデータがNULLです");
        return;
    }
    if (!IsObjectType(master->m_ObjectType) || m_Objects.contains(master->m_Name)) return;
    std::unique_ptr<VosUserStageObject> twin = MakeTwin<VosUserStageObject>(master->m_ObjectType);
    twin->InitFromMaster(master, presetIndex);
    m_Objects.emplace(master->m_Name, std::move(twin));
}

void VosUserStage::AddActor(const VosStageActor* master, int32_t presetIndex) {
    if (master == nullptr) {
        GxPrintError(u"%s/%s", u"VosUserStage::AddActor", u"マスターデータがNULLです");
        return;
    }
    if (!IsActorType(master->m_ObjectType) || m_Actors.contains(master->m_Name)) return;
    std::unique_ptr<VosUserStageActor> twin = MakeTwin<VosUserStageActor>(master->m_ObjectType);
    twin->InitFromMaster(master, presetIndex);
    m_Actors.emplace(master->m_Name, std::move(twin));
}

// Brings the twins in step with a changed master: those whose name is gone are removed, and
// missing ones are added. Twins that stay are neither reset nor bound again here; binding is left
// to Bind.
void VosUserStage::SyncObjects(const VosStage& master, int32_t presetIndex) {
    const VosStageNameIndex index(master);
    std::erase_if(m_Objects, [&](const auto& entry) { return index.FindObject(entry.first) == nullptr; });
    for (const auto& [key, object] : master.m_Objects) {
        // Only the first master of a name has a twin.
        if (object != nullptr && index.FindObject(object->m_Name) == object.get())
            AddObject(object.get(), presetIndex);
    }
}

void VosUserStage::SyncActors(const VosStage& master, int32_t presetIndex) {
    const VosStageNameIndex index(master);
    // The map key is the actor's name, so an actor renamed in the master loses its old twin here
    // and gets a fresh one below.
    std::erase_if(m_Actors, [&](const auto& entry) { return index.FindActor(entry.first) == nullptr; });
    for (const auto& [key, actor] : master.m_Actors) {
        if (actor != nullptr && index.FindActor(actor->m_Name) == actor.get())
            AddActor(actor.get(), presetIndex);
    }
}

// Sets twins and regions back to their master's values if their respawn flags hold the given
// timing and their type is in the mask. A stage not yet built is built whole instead, whatever the
// timing and mask say. Unlike that build, the normal path leaves the obstacle grid as it was.
void VosUserStage::Respawn(VosStage& master, int32_t timing, int32_t mask) {
    if (!IsBuilt()) {
        Build(master);
        return;
    }
    // The sync comes first so that new masters have their twins, and removed ones are gone, before
    // the loops below look at the flags.
    SyncObjects(master, m_PresetIndex);
    SyncActors(master, m_PresetIndex);
    // The remainder keeps the shift inside 32 bits, beyond which it would be undefined. Timing 3
    // gives bit 8, timing 33 wraps to 1 and gives 2, and -1 becomes 31 through the unsigned cast.
    const uint32_t bit = 1u << (static_cast<uint32_t>(timing) % 32u);
    for (const auto& [name, object] : m_Objects) {
        const VosStageEntityBase* own = object->GetMaster();
        if (own != nullptr && VosEntityTypeInMask(object->m_ObjectType, mask) &&
            HasTimingBit(own->m_RespawnTimingFlags, bit))
            object->InitFromMaster(own, m_PresetIndex);
    }
    for (const auto& [name, actor] : m_Actors) {
        const VosStageEntityBase* own = actor->GetMaster();
        if (own != nullptr && VosEntityTypeInMask(actor->m_ObjectType, mask) &&
            HasTimingBit(own->m_RespawnTimingFlags, bit))
            actor->InitFromMaster(own, m_PresetIndex);
    }
    // Regions have no entity type, so a separate bit of the mask decides whether they take part.
    if ((static_cast<uint32_t>(mask) & kVosRegionMaskBit) == 0) return;
    for (VosUserStageRegionParam& region : m_RegionParams) {
        const VosStageRegionParam* own = region.GetMaster();
        if (own != nullptr && HasTimingBit(own->m_RespawnTimingFlags, bit))
            region.InitFromMaster(own, m_PresetIndex);
    }
}

// Puts back the placement of the twins in the mask, while Respawn sets them up in full. Twins
// without a master have nothing to return to and stay put. The grid is rebuilt afterwards because
// moved objects block other cells.
void VosUserStage::ResetPlacement(const VosStage& master, int32_t mask) {
    for (const auto& [name, object] : m_Objects) {
        if (object->GetMaster() != nullptr && VosEntityTypeInMask(object->m_ObjectType, mask))
            object->ResetPlacement(object->GetMaster(), m_PresetIndex);
    }
    for (const auto& [name, actor] : m_Actors) {
        if (actor->GetMaster() != nullptr && VosEntityTypeInMask(actor->m_ObjectType, mask))
            actor->ResetPlacement(actor->GetMaster(), m_PresetIndex);
    }
    RebuildObstacles(master);
}

// Appends one text for each twin in the mask, objects before actors, and leaves what the list
// already holds. Regions are not described.
void VosUserStage::Describe(std::vector<GxWString>& texts, int32_t mask, bool withMaster) const {
    auto describe = [&](const VosUserStageEntityBase& entity) {
        if (!VosEntityTypeInMask(entity.m_ObjectType, mask)) return;
        GxWString text = u"----------------------------------------\n";
        text += u"名前:\t" + entity.m_Name + u"\n";
        entity.Describe(text);
        if (withMaster && entity.GetMaster() != nullptr) {
            text += u"-----エディタで作成されたパラメータ-----\n";
            entity.GetMaster()->Describe(text);
        }
        texts.push_back(std::move(text));
    };
    for (const auto& [name, object] : m_Objects) describe(*object);
    for (const auto& [name, actor] : m_Actors) describe(*actor);
}

int32_t VosUserStage::FindRegionIndex(const GxWString& name) const {
    // The search starts at 1 because 0 is the answer for no match. A region that is not bound has
    // no name to compare, so it cannot be found between Read and Bind. If a name occurs twice, the
    // lower index wins.
    for (int32_t i = 1; i < kRegionCount; ++i) {
        const VosStageRegionParam* master = m_RegionParams[static_cast<size_t>(i)].GetMaster();
        if (master != nullptr && master->m_RegionName == name) return i;
    }
    return 0;
}

VosUserStageRegionParam* VosUserStage::FindRegion(const GxWString& name) {
    const int32_t index = FindRegionIndex(name);
    return index != 0 ? &m_RegionParams[static_cast<size_t>(index)] : nullptr;
}

// Applies one change code to the thing with the given name. True means the target was found and
// the change was made, or that there was nothing to do; a missing target or an unknown code gives
// false and changes nothing.
bool VosUserStage::ApplyChange(const GxWString& name, int32_t changeCode) {
    VosUserStageObject* object = nullptr;
    VosUserStageActor* actor = nullptr;
    VosUserStageRegionParam* region = nullptr;
    // Codes 5 to 8 take an object, else an actor, else a region.
    auto findAny = [&] {
        object = FindObject(name);
        if (object == nullptr) actor = FindActor(name);
        if (object == nullptr && actor == nullptr) region = FindRegion(name);
        return object != nullptr || actor != nullptr || region != nullptr;
    };
    switch (changeCode) {
        case kVosChangeNone:
            return true;
        case kVosChangeOffClose:
        case kVosChangeOnOpen:
        case kVosChangeToggle:
        case kVosChangeLockEvent: {
            object = FindObject(name);
            if (object == nullptr) return false;
            int32_t state = kVosObjectOffClose;
            if (changeCode == kVosChangeOnOpen) state = kVosObjectOnOpen;
            if (changeCode == kVosChangeLockEvent) state = kVosObjectLockedEvent;
            // Only an open object closes; one in any other state, a locked one included, is
            // opened. This is why the current state is compared with open and not with closed.
            if (changeCode == kVosChangeToggle)
                state = object->m_ObjectState == kVosObjectOnOpen ? kVosObjectOffClose : kVosObjectOnOpen;
            object->SetObjectState(state, true, true);
            return true;
        }
        case kVosChangeHide:
        case kVosChangeShow: {
            if (!findAny()) return false;
            const bool visible = changeCode == kVosChangeShow;
            if (object != nullptr) object->m_Visible = visible;
            if (actor != nullptr) actor->m_Visible = visible;
            if (region != nullptr) region->m_Visible = visible;
            return true;
        }
        case kVosChangeDisableAction:
        case kVosChangeEnableAction: {
            if (!findAny()) return false;
            const bool enabled = changeCode == kVosChangeEnableAction;
            if (object != nullptr) object->m_ActionEnabled = enabled;
            if (actor != nullptr) actor->m_ActionEnabled = enabled;
            // Regions have no action flag, so the general switch is used. It also matters for
            // walking: RebuildObstacles ignores a region that is not enabled.
            if (region != nullptr) region->m_Enabled = enabled;
            return true;
        }
        case kVosChangeStopMoving:
        case kVosChangeStartMoving: {
            // The cast gives null both for a name without an actor and for an actor that is no
            // enemy, so the one check below covers both.
            auto* enemy = dynamic_cast<VosUserStageEnemy*>(FindActor(name));
            if (enemy == nullptr) return false;
            enemy->m_Movable = changeCode == kVosChangeStartMoving;
            return true;
        }
        case kVosChangeRegionBlocked:
        case kVosChangeRegionOpen:
            region = FindRegion(name);
            if (region == nullptr) return false;
            // This sets the switch alone; the cells of the region change at the next
            // RebuildObstacles.
            region->m_IsObstacle = changeCode == kVosChangeRegionBlocked;
            return true;
        default:
            return false;
    }
}

// Gives up the draw instances but keeps the twins and their state, so the stage can still be saved
// or searched afterwards.
void VosUserStage::ReleaseResources() {
    for (const auto& [name, object] : m_Objects) object->ReleaseDrawInstances();
    for (const auto& [name, actor] : m_Actors) actor->ReleaseDrawInstances();
}

// Empties the twins and the grid but leaves the ids, the preset index, the playable flag and the
// region switches. Pointers handed out by the find and collect methods dangle after this.
void VosUserStage::Clear() {
    m_Objects.clear();
    m_Actors.clear();
    std::fill(m_Obstacles.m_pVoxels.begin(), m_Obstacles.m_pVoxels.end(), uint8_t{0});
}

// The order of the values is part of the saved form and must match Read step by step. Master
// pointers of the regions and the obstacle grid are left out.
bool VosUserStage::Write(GxContentWriterBase& writer) const {
    writer.WriteS64("m_NextObjectID", m_NextObjectID);
    writer.WriteS64("m_NextActorID", m_NextActorID);
    writer.WriteBool("m_IsPlayable", m_IsPlayable);
    writer.WriteS32("m_PresetIndex", m_PresetIndex);
    writer.ListBegin("m_RegionParams", "", kRegionCount);
    for (const VosUserStageRegionParam& region : m_RegionParams) {
        writer.ListItemBegin();
        region.Write(writer);
        writer.ListItemEnd();
    }
    writer.ListEnd();
    WriteEntities(writer, "m_pObjects", m_Objects);
    WriteEntities(writer, "m_pActors", m_Actors);
    return writer.GetErrorCount() == 0;
}

bool VosUserStage::Read(GxContentReaderBase& reader) {
    // The old twins must go first, since ReadEntities does not replace a twin whose name is
    // already present.
    Clear();
    reader.ReadS64("m_NextObjectID", &m_NextObjectID);
    reader.ReadS64("m_NextActorID", &m_NextActorID);
    reader.ReadBool("m_IsPlayable", &m_IsPlayable);
    reader.ReadS32("m_PresetIndex", &m_PresetIndex);
    uint32_t count = 0;
    // Taken after the single values above, so their errors are not blamed on the region list; the
    // error count in the last line still catches them.
    const int32_t before = reader.GetErrorCount();
    reader.ListBegin("m_RegionParams", &count);
    if (reader.GetErrorCount() != before) return false;
    // Entries past the 32 regions are read into a scratch switch and the
    // read fails: a save holds exactly 32.
    if (count > static_cast<uint32_t>(kRegionCount)) {
        GxPrintError(u"%s/%s(%u)\n", u"VosUserStage::Read", u"m_RegionParams has more than 32 entries",
                     static_cast<int64_t>(count));
        VosCountReadDamage(reader);
    }
    // Surplus entries must still be read from the record, or the lists after them would start at
    // the wrong place. They land here instead of past the end of the array.
    VosUserStageRegionParam scratch;
    uint32_t index = 0;
    const bool regions = GxContentReadRecords(reader, count, [&] {
        reader.ListItemBegin();
        (index < static_cast<uint32_t>(kRegionCount) ? m_RegionParams[index] : scratch).Read(reader);
        reader.ListItemEnd();
        ++index;
    });
    if (!VosEndList(reader, regions, before)) return false;
    // A failure returns at once and keeps what has been read so far, so after false the stage may
    // be partly filled.
    if (!ReadEntities<VosUserStageObject>(reader, "m_pObjects", m_Objects, IsObjectType)) return false;
    if (!ReadEntities<VosUserStageActor>(reader, "m_pActors", m_Actors, IsActorType)) return false;
    return reader.GetErrorCount() == 0;
}

// Connects a loaded stage to its master. Regions are matched by index, twins by name. A twin whose
// name the master lacks ends up without one, and Respawn, ResetPlacement and FindTriggerObject
// then pass over it.
void VosUserStage::Bind(const VosStage& master) {
    for (int32_t i = 0; i < kRegionCount; ++i)
        m_RegionParams[static_cast<size_t>(i)].BindMaster(&master.m_RegionParams[static_cast<size_t>(i)]);
    const VosStageNameIndex index(master);
    for (const auto& [name, object] : m_Objects) object->BindMaster(index.FindObject(name));
    for (const auto& [name, actor] : m_Actors) actor->BindMaster(index.FindActor(name));
}

void VosUserStage::BindFootprints(const VosModelPool& pool) {
    // Actors are left out because they block a single cell in RebuildObstacles and need no
    // footprint.
    for (const auto& [name, object] : m_Objects) object->BindFootprint(pool);
}

// Works out the whole grid anew: visible objects first, then actors, then walls, blocking regions
// and the border. The last group must follow the others because it sets a cell to 1 outright
// instead of adding bits to it.
void VosUserStage::RebuildObstacles(const VosStage& master) {
    m_Obstacles.ResetTo40x40();
    std::vector<uint8_t>& bytes = m_Obstacles.m_pVoxels;
    std::fill(bytes.begin(), bytes.end(), uint8_t{0});
    auto mark = [&](int64_t x, int64_t z, uint8_t value) {
        if (x < 0 || z < 0 || x >= kVosStageBlocks || z >= kVosStageBlocks) return;
        // Rows follow one another, so with 40 blocks a side the cell (3, 2) is byte 83. The values
        // are combined with OR, so several footprints on one block add up and do not replace each
        // other.
        bytes[static_cast<size_t>(z * kVosStageBlocks + x)] |= value;
    };
    for (const auto& [name, object] : m_Objects) {
        const int32_t type = object->m_ObjectType;
        if (!object->m_Visible) continue;
        // A door blocks until it is open, so a locked one blocks like a closed one. Object types
        // not named here leave the grid unmarked.
        const bool blocks = type == kVosEntityObject || type == kVosEntityGimmick ||
                            type == kVosEntityTreasure ||
                            (type == kVosEntityDoor && object->m_ObjectState != kVosObjectOnOpen);
        if (!blocks) continue;
        // The footprint is counted in half-blocks, as is the object's position. An object at x 10
        // that is three cells wide covers the half-blocks 10, 11 and 12, which mark the blocks 5,
        // 5 and 6.
        const GxPoint2 size = object->GetFootprintSize();
        for (int32_t i = 0; i < size.y; ++i) {
            for (int32_t j = 0; j < size.x; ++j) {
                const uint8_t cell = object->GetFootprintCell(GxPoint2(j, i), 0);
                if (cell == 0) continue;
                // Half-blocks to blocks, truncating toward zero; 64 bits: positions come from saves.
                mark((static_cast<int64_t>(object->m_BlockPos.x) + j) / 2,
                     (static_cast<int64_t>(object->m_BlockPos.y) + i) / 2, cell);
            }
        }
    }
    for (const auto& [name, actor] : m_Actors) {
        // An actor's position is already in whole blocks and is not halved. Enemies have their own
        // type and so do not block here.
        if (actor->m_ObjectType == kVosEntityActor && actor->m_Visible && actor->m_IsObstacle)
            mark(actor->m_BlockPos.x, actor->m_BlockPos.y, 1);
    }
    for (int32_t z = 0; z < kVosStageBlocks; ++z) {
        for (int32_t x = 0; x < kVosStageBlocks; ++x) {
            uint8_t& byte = bytes[static_cast<size_t>(z * kVosStageBlocks + x)];
            if (master.m_Wall.GetWallType(x, z) != 0) byte = 1;
            const int32_t region = master.m_Region.GetRegionIndex(x, z);
            // Index 0 stands for no region, and an index past the table is passed over so that
            // damaged map data cannot read outside the array.
            if (region > 0 && region < kRegionCount) {
                const VosUserStageRegionParam& param = m_RegionParams[static_cast<size_t>(region)];
                if (param.m_IsObstacle && param.m_Enabled) byte = 1;
            }
            // The outermost blocks are closed whatever the map says, so a walk on this grid cannot
            // lead off the stage.
            if (x == 0 || z == 0 || x == kVosStageBlocks - 1 || z == kVosStageBlocks - 1) byte = 1;
        }
    }
}

// Hidden objects are skipped here and in the matrix and draw passes, so one stays as it was until
// it is shown again.
void VosUserStage::UpdateObjects(int32_t stepIndex, int32_t mask) {
    for (const auto& [name, object] : m_Objects) {
        if (object->m_Visible && VosEntityTypeInMask(object->m_ObjectType, mask))
            object->UpdateMove(stepIndex);
    }
}

void VosUserStage::UpdateObjectMatrices(const VosStageView& view, int32_t mask) {
    for (const auto& [name, object] : m_Objects) {
        if (object->m_Visible && VosEntityTypeInMask(object->m_ObjectType, mask))
            object->UpdateWorldMatrix(view);
    }
}

void VosUserStage::OrderObjects(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxFColor& tint,
                                int32_t drawArgument, int32_t mask) {
    for (const auto& [name, object] : m_Objects) {
        if (object->m_Visible && VosEntityTypeInMask(object->m_ObjectType, mask))
            object->Order(renderer, view, tint, drawArgument);
    }
}

// The actor passes follow the same rule as the object passes: a twin must be visible and its type
// must be in the mask.
void VosUserStage::UpdateActors(int32_t stepIndex, int32_t mask) {
    for (const auto& [name, actor] : m_Actors) {
        if (actor->m_Visible && VosEntityTypeInMask(actor->m_ObjectType, mask)) actor->UpdateMove(stepIndex);
    }
}

void VosUserStage::UpdateActorMatrices(const VosStageView& view, int32_t mask) {
    for (const auto& [name, actor] : m_Actors) {
        if (actor->m_Visible && VosEntityTypeInMask(actor->m_ObjectType, mask))
            actor->UpdateWorldMatrix(view);
    }
}

void VosUserStage::OrderActors(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxFColor& tint,
                               int32_t drawArgument, int32_t mask) {
    for (const auto& [name, actor] : m_Actors) {
        if (actor->m_Visible && VosEntityTypeInMask(actor->m_ObjectType, mask))
            actor->Order(renderer, view, tint, drawArgument);
    }
}

// Appends to the list without clearing it, and takes hidden objects too, unlike the update passes.
// The stage keeps ownership, so the pointers last until the twin is removed or the stage is
// cleared.
void VosUserStage::CollectObjects(std::vector<VosUserStageObject*>& list, int32_t mask) const {
    for (const auto& [name, object] : m_Objects) {
        if (VosEntityTypeInMask(object->m_ObjectType, mask)) list.push_back(object.get());
    }
}

void VosUserStage::CollectActors(std::vector<VosUserStageActor*>& list, int32_t mask) const {
    for (const auto& [name, actor] : m_Actors) {
        if (VosEntityTypeInMask(actor->m_ObjectType, mask)) list.push_back(actor.get());
    }
}

// Gives null for an unknown name. The twin still belongs to the stage, and although the method is
// const the caller may change it.
VosUserStageObject* VosUserStage::FindObject(const GxWString& name) const {
    const auto found = m_Objects.find(name);
    return found != m_Objects.end() ? found->second.get() : nullptr;
}

VosUserStageActor* VosUserStage::FindActor(const GxWString& name) const {
    const auto found = m_Actors.find(name);
    return found != m_Actors.end() ? found->second.get() : nullptr;
}

// Finds the object that a player on the given block, facing the given direction, can trigger. It
// forms four half-block points in the block ahead and returns the first object in map order that
// covers one of them. That order decides between two candidates, not which one is nearer.
VosUserStageObject* VosUserStage::FindTriggerObject(const VosStage& master, const GxPoint2& block,
                                                    int32_t direction, int32_t triggerMode,
                                                    int32_t mask) const {
    // A player off the stage (a position from a damaged save) reaches nothing,
    // and its half-block points could not be formed.
    if (block.x < 0 || block.y < 0 || block.x >= kVosStageBlocks || block.y >= kVosStageBlocks)
        return nullptr;
    // Without a direction from 0 to 3 the player's own block is searched instead of the one ahead.
    GxPoint2 front = block;
    if (direction >= 0 && direction <= 3)
        front = GxPoint2(block.x + VosDirectionStep(direction).x, block.y + VosDirectionStep(direction).y);
    const TriggerPoints offsets = PointOffsets(direction);
    GxPoint2 points[4];
    for (int32_t i = 0; i < 4; ++i) {
        // A block is two half-blocks wide, so the front block (5, 4) with the offset (1, 0) gives
        // the point (11, 8).
        points[i] = GxPoint2(front.x * 2 + offsets.m_Points[i].x, front.y * 2 + offsets.m_Points[i].y);
    }
    // A wall in the front block hides its far half. An object on the near side can still be
    // reached, but one that lies behind stays out of reach.
    const bool farHalf = master.m_Wall.GetWallType(front.x, front.y) == 0;
    const bool footprint = triggerMode == 0 || triggerMode == 1;
    for (const auto& [name, object] : m_Objects) {
        const VosStageEntityBase* own = object->GetMaster();
        // The trigger mode is kept in the master alone, so the null check must come first; an
        // object that has not been bound cannot be triggered.
        if (own == nullptr || !object->m_Visible || !object->m_ActionEnabled ||
            own->m_TriggerMode != triggerMode || !VosEntityTypeInMask(object->m_ObjectType, mask))
            continue;
        // The near points come first in the table, so a limit of 2 leaves out exactly the far
        // half.
        const int32_t tried = farHalf ? 4 : 2;
        for (int32_t i = 0; i < tried; ++i) {
            if (object->ContainsHalfBlock(points[i], footprint)) return object.get();
        }
    }
    return nullptr;
}
