// The master stage: one dungeon floor as authored, read from its ".vstg" file.
//   VosStage             - id counters, objects and actors by key, the four
//                          layers, the basic information and 32 region
//                          parameters; the stage file's reader and writer
//   VosStageBasicInfo    - scripts, start position, fog, shadow, floor tiles
//   VosStageRegionParam  - one region: flags, colours and its actions
//   kVosWallConnectionPatterns - the 3 x 3 wall neighbourhoods and their codes
// vos_stage.cpp holds the records, vos_stage_file.cpp the file and its lists.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "foundation/content_file.h"
#include "game/dungeon/master/vos_stage_action.h"
#include "game/dungeon/master/vos_stage_entity.h"
#include "game/dungeon/master/vos_stage_layer.h"
#include "game/dungeon/master/vos_voxel_array.h"

class VosStageObjectCollection;
class VosStageActorCollection;

class VosStageBasicInfo {
public:
    VosStageBasicInfo();
    virtual ~VosStageBasicInfo() = default;

    virtual bool Write(GxContentWriterBase& writer) const;
    // Also looks each floor tile up in the stage texture table (0: missing).
    virtual bool Read(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // The stage has a start position when this is not empty.
    bool HasStartPosition() const { return !m_StartPos.m_StageName.empty(); }

    GxWString m_StageName;
    GxWString m_ScriptFileName;
    GxWString m_LabelPrefix;
    GxWString m_InitLabel;
    GxWString m_StartLabel;
    VosStageActionJump m_StartPos;
    bool m_EnableFog = true;
    float m_FogStart = 2500.0f;
    float m_FogEnd = 5000.0f;
    GxFColor m_FogColor{0.0f, 0.0f, 0.25f, 1.0f};
    bool m_EnableFloorShadow = true;
    float m_ShadowThickness = 0.5f;
    GxFColor m_ShadowColor{0.0f, 0.0f, 0.0f, 1.0f};
    GxFColor m_CeilingColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<GxWString, kVosStageFloorTiles> m_FloorTileName;
    std::array<int32_t, kVosStageFloorTiles> m_FloorTileID{};
    std::array<GxVector2, kVosStageFloorTiles> m_FloorTileRepeat;
    std::array<GxVector2, kVosStageFloorTiles> m_FloorTileScroll;
};

class VosStageRegionParam {
public:
    VosStageRegionParam() = default;
    virtual ~VosStageRegionParam() = default;

    virtual bool Write(GxContentWriterBase& writer) const;
    virtual bool Read(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
    // "REG00007".
    static GxWString MakeDefaultName(int32_t index);

    GxWString m_RegionName;
    GxWString m_Tag;
    bool m_Enabled = true;
    bool m_IsObstacle = false;
    bool m_Visible = false;
    bool m_OnlyOnceTime = false;
    uint32_t m_RespawnTimingFlags = 3;
    GxFColor m_EditColor{1.0f, 1.0f, 0.0f, 1.0f};
    GxFColor m_HighlightColor{1.0f, 1.0f, 1.0f, 1.0f};
    GxPoint2 m_IconPos;
    VosStageActionScript m_Script;
    VosStageActionChangeState m_ChangeState;
    VosStageActionJump m_Jump;
};

struct VosWallConnectionPattern {
    std::array<uint8_t, 9> m_Cells;  // row by row; the centre is always 1
    int32_t m_Code;
};
extern const std::array<VosWallConnectionPattern, 15> kVosWallConnectionPatterns;

// The masters of a stage by their `m_Name`, which their run-time twins are
// filed and paired under (the stage itself files them under their default
// names). Of two masters with one name the first in key order is found; the
// second pairs with no twin. Made when needed: the stage's maps are public.
class VosStageNameIndex {
public:
    explicit VosStageNameIndex(const VosStage& stage);
    // Null when no master has the name.
    VosStageObject* FindObject(const GxWString& name) const;
    VosStageActor* FindActor(const GxWString& name) const;
    // The names held by more than one master, objects then actors.
    const std::vector<GxWString>& GetSharedNames() const { return m_SharedNames; }

private:
    std::map<GxWString, VosStageObject*> m_Objects;
    std::map<GxWString, VosStageActor*> m_Actors;
    std::vector<GxWString> m_SharedNames;
};

class VosStage {
public:
    using ObjectMap = std::map<GxWString, std::unique_ptr<VosStageObject>>;
    using ActorMap = std::map<GxWString, std::unique_ptr<VosStageActor>>;

    VosStage();
    virtual ~VosStage();
    VosStage(const VosStage&) = delete;
    VosStage& operator=(const VosStage&) = delete;

    // Reads a stage file: "B" first reads the binary form ("BVSTG"), any other
    // first byte the text form ("TVSTG"); the version is not checked. The file
    // is read into a fresh stage that replaces this one only when every value
    // read: a missing file, a wrong magic or any damage answer false and leave
    // the stage as it was.
    bool LoadStageFile(const GxWString& path);
    // Writes the whole stage as a stage file of the text or the binary form
    // (the compressed form is refused: the reader does not take it), through
    // a temporary file put in place only when every value was written.
    bool WriteStageFile(const GxWString& path, GxContentForm form) const;
    // The values after the header.
    bool WriteBody(GxContentWriterBase& writer) const;
    // Into this stage as it stands; LoadStageFile reads into a fresh one.
    bool ReadBody(GxContentReaderBase& reader);
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

    // Delete every object (actor) and zero the counts of types 0 to 5 (6, 7).
    void ClearObjects();
    void ClearActors();
    // Append every object (actor) in key order to the collection's entities
    // and answer how many there are; with no collection, only count.
    int32_t GetObjectList(VosStageObjectCollection* collection) const;
    int32_t GetActorList(VosStageActorCollection* collection) const;
    // The model rows of every object; the Nc project rows of every object and
    // actor and of both presets of every enemy (0 left out).
    void CollectModelIds(std::set<int32_t>& ids) const;
    void CollectNcProjectIds(std::set<int32_t>& ids) const;
    // The enemy filed under `key`; null when missing or not an enemy.
    VosStageEnemy* FindEnemy(const GxWString& key) const;
    // The parameter of region 1 to 31; null for any other index (0 is no region).
    const VosStageRegionParam* FindRegionParam(int32_t index) const;

    int64_t m_NextObjectID = 1;
    int64_t m_NextActorID = 1;
    ObjectMap m_Objects;
    ActorMap m_Actors;
    // Entity records read, by type.
    std::array<int32_t, kVosEntityTypeCount> m_EntityCounts{};
    VosStageBasicInfo m_BasicInfo;
    VosStageWall m_Wall;
    VosStageFloor m_Floor;
    VosStageCeiling m_Ceiling;
    VosStageRegion m_Region;
    // Not in the stage file; 40 x 40, zero.
    std::array<VosVoxelArray2, 3> m_Voxels;
    std::array<VosStageRegionParam, kVosStageRegionCount> m_RegionParams;

private:
    // Takes over a stage read into a fresh object, its entities with it.
    void TakeOver(VosStage& fresh);
};
