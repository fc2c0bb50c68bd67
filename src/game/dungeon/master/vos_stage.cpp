/*
 * Builds an empty stage with default regions, answers queries about its entities, and reads and
 * writes its basic information and region parameters. For each of those two records one SyncFields
 * template lists the fields for both directions, so writing and reading share the same names and
 * order. Objects and actors live in two separate maps, with enemies among the actors, and entity
 * counts are kept beside them. Collections, lookups and the name index hand out raw pointers that
 * do not keep an entity alive, so they must not be used once the maps have been cleared.
 */
#include "game/dungeon/master/vos_stage.h"

#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage_collection.h"
#include "game/dungeon/master/vos_stage_record.h"

namespace {

// The edit colours of regions 0 to 31, as bytes.
// clang-format off
const uint8_t kRegionEditColors[kVosStageRegionCount][3] = {
    {255, 255, 76}, {136, 255, 76}, {76, 255, 165}, {76, 225, 255}, {76, 76, 255}, {195, 76, 255},
    {255, 76, 165}, {255, 106, 76}, {225, 255, 76}, {106, 255, 76}, {76, 255, 195}, {76, 195, 255},
    {106, 76, 255}, {225, 76, 255}, {255, 76, 136}, {255, 136, 76}, {195, 255, 76}, {76, 255, 76},
    {76, 255, 225}, {76, 165, 255}, {135, 76, 255}, {255, 76, 255}, {255, 76, 106}, {255, 165, 76},
    {165, 255, 76}, {76, 255, 106}, {76, 255, 255}, {76, 135, 255}, {165, 76, 255}, {255, 76, 225},
    {255, 76, 76}, {255, 195, 76},
};
// clang-format on

}  // namespace

// clang-format off
const std::array<VosWallConnectionPattern, 15> kVosWallConnectionPatterns = {{
    {{0, 1, 0, 1, 1, 1, 0, 1, 0}, 7},
    {{0, 1, 0, 1, 1, 1, 0, 0, 0}, 10},
    {{0, 0, 0, 1, 1, 1, 0, 1, 0}, 4},
    {{0, 1, 0, 1, 1, 0, 0, 1, 0}, 8},
    {{0, 1, 0, 0, 1, 1, 0, 1, 0}, 6},
    {{0, 0, 0, 0, 1, 1, 0, 1, 0}, 3},
    {{0, 0, 0, 1, 1, 0, 0, 1, 0}, 5},
    {{0, 1, 0, 0, 1, 1, 0, 0, 0}, 9},
    {{0, 1, 0, 1, 1, 0, 0, 0, 0}, 11},
    {{0, 0, 0, 1, 1, 1, 0, 0, 0}, 1},
    {{0, 1, 0, 0, 1, 0, 0, 1, 0}, 2},
    {{0, 0, 0, 0, 1, 1, 0, 0, 0}, 12},
    {{0, 0, 0, 1, 1, 0, 0, 0, 0}, 13},
    {{0, 0, 0, 0, 1, 0, 0, 1, 0}, 14},
    {{0, 1, 0, 0, 1, 0, 0, 0, 0}, 15},
}};
// clang-format on

// ---------------------------------------------------------------------------
// Basic information and region parameters

VosStageBasicInfo::VosStageBasicInfo() {
    // Each floor tile starts with a repeat of 5 by 5, which stays in force until a record is read.
    m_FloorTileRepeat.fill(GxVector2(5.0f, 5.0f));
}

template <typename Sync, typename Self>
bool VosStageBasicInfo::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_StageName", self.m_StageName);
    sync.Value("m_ScriptFileName", self.m_ScriptFileName);
    sync.Value("m_LabelPrefix", self.m_LabelPrefix);
    sync.Value("m_InitLabel", self.m_InitLabel);
    sync.Value("m_StartLabel", self.m_StartLabel);
    GxContentSyncRecord(sync, self.m_StartPos);
    sync.Value("m_EnableFog", self.m_EnableFog);
    sync.Value("m_FogStart", self.m_FogStart);
    sync.Value("m_FogEnd", self.m_FogEnd);
    sync.Value("m_FogColor", self.m_FogColor);
    sync.Value("m_EnableFloorShadow", self.m_EnableFloorShadow);
    sync.Value("m_ShadowThickness", self.m_ShadowThickness);
    sync.Value("m_ShadowColor", self.m_ShadowColor);
    sync.Value("m_CeilingColor", self.m_CeilingColor);
    // The same three field names are written once per tile, so tiles are told apart by their order
    // in the stream alone.
    for (size_t i = 0; i < self.m_FloorTileName.size(); ++i) {
        sync.Value("m_FloorTileName", self.m_FloorTileName[i]);
        sync.Value("m_FloorTileRepeat", self.m_FloorTileRepeat[i]);
        sync.Value("m_FloorTileScroll", self.m_FloorTileScroll[i]);
        // The ID is not stored but looked up from the name on each read, so the texture table has
        // to be loaded before the stage. The branch must be resolved at compile time, because
        // writing works on a const record that cannot be assigned to.
        if constexpr (!Sync::kWriting) {
            self.m_FloorTileID[i] =
                VosGetGameTables().m_StageTexture.FindIDByName(self.m_FloorTileName[i], 0);
        }
    }
    return sync.Ok();
}

bool VosStageBasicInfo::Write(GxContentWriterBase& writer) const {
    return VosWriteStageRecord(*this, writer);
}

bool VosStageBasicInfo::Read(GxContentReaderBase& reader) {
    return VosReadStageRecord(*this, reader);
}

template <typename Sync, typename Self>
bool VosStageRegionParam::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_RegionName", self.m_RegionName);
    sync.Value("m_Tag", self.m_Tag);
    sync.Value("m_Enabled", self.m_Enabled);
    sync.Value("m_IsObstacle", self.m_IsObstacle);
    sync.Value("m_Visible", self.m_Visible);
    sync.Value("m_OnlyOnceTime", self.m_OnlyOnceTime);
    sync.Bit32("m_RespawnTimingFlags", self.m_RespawnTimingFlags);
    sync.Value("m_EditColor", self.m_EditColor);
    sync.Value("m_HighlightColor", self.m_HighlightColor);
    sync.Value("m_IconPos", self.m_IconPos);
    // The three nested records follow the plain fields in a fixed order, which is part of the
    // stored form.
    GxContentSyncRecord(sync, self.m_ChangeState);
    GxContentSyncRecord(sync, self.m_Jump);
    GxContentSyncRecord(sync, self.m_Script);
    return sync.Ok();
}

bool VosStageRegionParam::Write(GxContentWriterBase& writer) const {
    return VosWriteStageRecord(*this, writer);
}

bool VosStageRegionParam::Read(GxContentReaderBase& reader) {
    return VosReadStageRecord(*this, reader);
}

GxWString VosStageRegionParam::MakeDefaultName(int32_t index) {
    return VosStageDefaultName(u"REG", index);
}

// ---------------------------------------------------------------------------
// The stage

VosStage::VosStage() {
    for (VosVoxelArray2& voxels : m_Voxels) voxels.ResetTo40x40();
    // Region 0 gets a name and a colour like the others, although FindRegionParam does not hand it
    // out.
    for (int32_t i = 0; i < kVosStageRegionCount; ++i) {
        VosStageRegionParam& param = m_RegionParams[static_cast<size_t>(i)];
        param.m_RegionName = VosStageRegionParam::MakeDefaultName(i);
        const uint8_t* rgb = kRegionEditColors[i];
        // Scales bytes to the range 0 to 1: region 0 with {255, 255, 76} becomes about (1, 1,
        // 0.298), fully opaque.
        param.m_EditColor = GxFColor(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
    }
}

// Runs before the members are destroyed, so the entities go while the counts and the region
// parameters still exist.
VosStage::~VosStage() {
    ClearObjects();
    ClearActors();
}

void VosStage::ClearObjects() {
    m_Objects.clear();
    // Relies on the object kinds having consecutive values from kVosEntityObject to
    // kVosEntityDecorate. A new object kind outside that range would keep its old count after
    // clearing.
    for (int32_t type = kVosEntityObject; type <= kVosEntityDecorate; ++type) m_EntityCounts[type] = 0;
}

void VosStage::ClearActors() {
    m_Actors.clear();
    m_EntityCounts[kVosEntityActor] = 0;
    // Enemies are stored in m_Actors too, so emptying that map has to reset both counts.
    m_EntityCounts[kVosEntityEnemy] = 0;
}

// Appends to the collection without emptying it, and returns the stage's own number of objects.
// With 3 entries already there and 5 objects in the stage, the collection ends with 8 and the
// result is 5. A null collection just asks for the count.
int32_t VosStage::GetObjectList(VosStageObjectCollection* collection) const {
    if (collection != nullptr) {
        collection->m_Entities.reserve(collection->m_Entities.size() + m_Objects.size());
        for (const auto& [key, object] : m_Objects) collection->m_Entities.push_back(object.get());
    }
    return static_cast<int32_t>(m_Objects.size());
}

// Works like GetObjectList, and the list and the count include enemies.
int32_t VosStage::GetActorList(VosStageActorCollection* collection) const {
    if (collection != nullptr) {
        collection->m_Entities.reserve(collection->m_Entities.size() + m_Actors.size());
        for (const auto& [key, actor] : m_Actors) collection->m_Entities.push_back(actor.get());
    }
    return static_cast<int32_t>(m_Actors.size());
}

// Adds to what the set already holds, so several stages can be gathered into one set. Duplicates
// merge, and 0 is skipped as no model.
void VosStage::CollectModelIds(std::set<int32_t>& ids) const {
    for (const auto& [key, object] : m_Objects) {
        if (object->m_ModelID != 0) ids.insert(object->m_ModelID);
    }
}

void VosStage::CollectNcProjectIds(std::set<int32_t>& ids) const {
    auto add = [&ids](int32_t id) {
        if (id != 0) ids.insert(id);
    };
    for (const auto& [key, object] : m_Objects) add(object->m_NcProjectID);
    for (const auto& [key, actor] : m_Actors) {
        add(actor->m_NcProjectID);
        // The class type check is what makes the static_cast below valid, since only enemies carry
        // presets. Their project IDs are needed as well as the actor's own.
        if (actor->GetClassType() != kVosEntityEnemy) continue;
        for (const VosStageEnemyPreset& preset : static_cast<const VosStageEnemy&>(*actor).m_Presets) {
            add(preset.m_NcProjectID);
        }
    }
}

// Searches by map key, not by the entity's name. An actor found under the key that is not an enemy
// gives null, just like a missing key.
VosStageEnemy* VosStage::FindEnemy(const GxWString& key) const {
    auto found = m_Actors.find(key);
    if (found == m_Actors.end() || found->second->GetClassType() != kVosEntityEnemy) return nullptr;
    return static_cast<VosStageEnemy*>(found->second.get());
}

const VosStageRegionParam* VosStage::FindRegionParam(int32_t index) const {
    // Accepts 1 to 31. Index 0 gives null even though the array has an entry for it, so callers
    // must be ready for null.
    if (index < 1 || index >= kVosStageRegionCount) return nullptr;
    return &m_RegionParams[static_cast<size_t>(index)];
}

// Takes a snapshot of the names, so it has to be rebuilt after entities are added, removed or
// renamed. Objects and actors are indexed apart, so an object and an actor with the same name do
// not count as sharing it.
VosStageNameIndex::VosStageNameIndex(const VosStage& stage) {
    for (const auto& [key, object] : stage.m_Objects) {
        // The null test must come first, as the name is read through the pointer. try_emplace
        // leaves an existing entry alone, so the first holder in map order wins and each later one
        // adds the name again: three objects with one name list it twice.
        if (object != nullptr && !m_Objects.try_emplace(object->m_Name, object.get()).second)
            m_SharedNames.push_back(object->m_Name);
    }
    for (const auto& [key, actor] : stage.m_Actors) {
        if (actor != nullptr && !m_Actors.try_emplace(actor->m_Name, actor.get()).second)
            m_SharedNames.push_back(actor->m_Name);
    }
}

// For a shared name this returns the first holder met when the index was built.
VosStageObject* VosStageNameIndex::FindObject(const GxWString& name) const {
    const auto found = m_Objects.find(name);
    return found != m_Objects.end() ? found->second : nullptr;
}

VosStageActor* VosStageNameIndex::FindActor(const GxWString& name) const {
    const auto found = m_Actors.find(name);
    return found != m_Actors.end() ? found->second : nullptr;
}
