// A user stage: what changes on one master stage while the player explores.
//   VosUserStageRegionParam - a region's switches (enabled, obstacle, visible)
//   VosUserStage            - the run-time twins of the master's objects and
//                             actors, the 32 region switches, and the obstacle
//                             grid walks are planned on; built from its master
//                             the first time it is needed, then saved
//   VosEntityTypeBit        - an entity type's bit in the type masks
// Twins are filed under their `m_Name` and paired with the master of the same
// name (VosStageNameIndex), so a master not named by its default key keeps its
// twin. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "game/dungeon/master/vos_voxel_array.h"
#include "game/dungeon/runtime/vos_user_stage_entity.h"

class VosStage;
class VosStageRegionParam;
class VosModelPool;

// Type masks: bit (1 << type) for entity types 0 to 7, 0x100 for the region
// switches (Respawn only); -1 selects everything.
inline constexpr uint32_t kVosRegionMaskBit = 0x100;
inline bool VosEntityTypeInMask(int32_t type, int32_t mask) {
    return type >= 0 && type < 8 && (static_cast<uint32_t>(mask) & (1u << type)) != 0;
}

class VosUserStageRegionParam {
public:
    virtual ~VosUserStageRegionParam() = default;

    // Takes the master's switches and keeps the master.
    void InitFromMaster(const VosStageRegionParam* master, int32_t presetIndex);
    bool Write(GxContentWriterBase& writer) const;
    // Drops the master (Bind restores it).
    bool Read(GxContentReaderBase& reader);
    void BindMaster(const VosStageRegionParam* master) { m_pMaster = master; }
    // Once-only switch-off, Script, ChangeState, Jump of the master region,
    // owned by its region name; nothing (reported) without a master.
    void ConvertStageActionList(VosUserStageActionList& list, int32_t stageIndex) const;
    const VosStageRegionParam* GetMaster() const { return m_pMaster; }

    bool m_Enabled = true;
    bool m_IsObstacle = false;
    bool m_Visible = false;

private:
    const VosStageRegionParam* m_pMaster = nullptr;
};

class VosUserStage {
public:
    using ObjectMap = std::map<GxWString, std::unique_ptr<VosUserStageObject>>;
    using ActorMap = std::map<GxWString, std::unique_ptr<VosUserStageActor>>;
    static constexpr int32_t kRegionCount = 32;

    VosUserStage();
    virtual ~VosUserStage();
    VosUserStage(const VosUserStage&) = delete;
    VosUserStage& operator=(const VosUserStage&) = delete;

    // A never-built stage takes its id counters from the master (+1,000,000,
    // and the master's own counters go one on), then twins of every master
    // entity, the region switches and the obstacles.
    void Build(VosStage& master);
    // A twin of the master filed under its name; the first of a name stays.
    // A missing master is reported; a type of the other kind adds nothing.
    void AddObject(const VosStageObject* master, int32_t presetIndex);
    void AddActor(const VosStageActor* master, int32_t presetIndex);
    // Drops twins whose name no master has, then adds twins of masters not
    // held; twins that stay keep their state.
    void SyncObjects(const VosStage& master, int32_t presetIndex);
    void SyncActors(const VosStage& master, int32_t presetIndex);
    // Builds a never-built stage instead; else syncs, then every entity in
    // the mask (and with 0x100 every region) whose master's respawn flags hold
    // bit (timing mod 32) returns to its master's state. Obstacles stay.
    void Respawn(VosStage& master, int32_t timing, int32_t mask);
    // Entities in the mask back to their master's placement, then obstacles.
    void ResetPlacement(const VosStage& master, int32_t mask);
    void Describe(std::vector<GxWString>& texts, int32_t mask, bool withMaster) const;
    // 1 to 31 by the master region's name; 0 when none has it (region 0 is
    // never matched).
    int32_t FindRegionIndex(const GxWString& name) const;
    VosUserStageRegionParam* FindRegion(const GxWString& name);
    // One change code on the named entity or region; false when the target
    // the code needs is missing or the code is unknown.
    bool ApplyChange(const GxWString& name, int32_t changeCode);
    void ReleaseResources();
    // Deletes every twin and zeroes the obstacles.
    void Clear();
    bool Write(GxContentWriterBase& writer) const;
    // Reads into a cleared stage. Region entries past 32 are read and dropped;
    // an entity entry of an unknown type stops its list and fails the read
    // (the stream would run on out of step). True exactly when the stream's
    // error count is 0.
    bool Read(GxContentReaderBase& reader);
    // Region i to master region i; every twin to the master of its name, or
    // to none.
    void Bind(const VosStage& master);
    void BindFootprints(const VosModelPool& pool);
    // The 40 x 40 obstacle bytes from the twins' footprints, plain actors,
    // walls, blocked regions and the outer ring.
    void RebuildObstacles(const VosStage& master);

    void UpdateObjects(int32_t stepIndex, int32_t mask);
    void UpdateObjectMatrices(const VosStageView& view, int32_t mask);
    void OrderObjects(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxFColor& tint,
                      int32_t drawArgument, int32_t mask);
    void UpdateActors(int32_t stepIndex, int32_t mask);
    void UpdateActorMatrices(const VosStageView& view, int32_t mask);
    void OrderActors(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxFColor& tint,
                     int32_t drawArgument, int32_t mask);

    const ObjectMap& GetObjects() const { return m_Objects; }
    const ActorMap& GetActors() const { return m_Actors; }
    void CollectObjects(std::vector<VosUserStageObject*>& list, int32_t mask) const;
    void CollectActors(std::vector<VosUserStageActor*>& list, int32_t mask) const;
    VosUserStageObject* FindObject(const GxWString& name) const;
    VosUserStageActor* FindActor(const GxWString& name) const;
    // The object a block interaction reaches: from `block` facing `direction`
    // (-1: the block itself), objects with a master, visible, switched on, of
    // the trigger mode and in the mask; the near half of the block in front
    // first, the far half too where no wall stands there.
    VosUserStageObject* FindTriggerObject(const VosStage& master, const GxPoint2& block, int32_t direction,
                                          int32_t triggerMode, int32_t mask) const;

    bool IsBuilt() const { return m_NextObjectID != 0; }
    // The obstacle byte of a block; 1 (blocked) outside the grid.
    uint8_t GetObstacle(const GxPoint2& block) const { return m_Obstacles.GetVoxel(block, 1); }
    const VosVoxelArray2& GetObstacles() const { return m_Obstacles; }
    VosUserStageRegionParam& GetRegion(int32_t index) { return m_RegionParams[static_cast<size_t>(index)]; }
    const VosUserStageRegionParam& GetRegion(int32_t index) const {
        return m_RegionParams[static_cast<size_t>(index)];
    }

    int64_t m_NextObjectID = 0;  // 0: never built
    int64_t m_NextActorID = 0;
    bool m_IsPlayable = false;
    int32_t m_PresetIndex = 0;

private:
    ObjectMap m_Objects;
    ActorMap m_Actors;
    VosVoxelArray2 m_Obstacles;
    std::array<VosUserStageRegionParam, kRegionCount> m_RegionParams;
};
