// VosTaskDungeonResource: on each entry to the dungeon screen, orders from
// the stage pools everything the player's stage needs (volumes, textures, the
// map model, object models, animation projects and the target arrow),
// prepares the floor model, and each frame says whether it has all arrived.
// The screen waits for the loaded flag; it never waits for ever: a load that
// failed counts as arrived (reported once), something never ordered is
// reported once and lets the screen start, and a player without a stage is
// reported once with the flag set and nothing to draw.
#pragma once

#include <cstdint>
#include <set>

#include "core/task_base.h"
#include "game/dungeon/view/vos_floor_model.h"
#include "model3d/pme_model.h"

class GxAsyncJobManage;
class GxSharedAssetBase;
class VosStage;
class VosUserDungeon;
struct VosStagePools;

class VosTaskDungeonResource : public GxTaskBase {
public:
    // What the screen needs to be drawn: the floor, arrow and map, and the
    // player's project. Ordered on entry; `jobs` loads the arrow (null: on
    // this thread).
    VosTaskDungeonResource(GxTaskBase* parent, VosUserDungeon* dungeon, VosStagePools* pools,
                           GxAsyncJobManage* jobs);
    ~VosTaskDungeonResource() override;

    void OnSequenceEnter(int32_t workIndex) override;
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame until everything ordered arrived and the projects' motions
    // are resolved; then on input.
    int64_t GetNextWake(int64_t frameUs) const override;

    bool IsLoaded() const { return m_IsLoaded; }
    VosFloorModel& GetFloorModel() { return m_FloorModel; }
    GxPmeModelAsync& GetTargetArrow() { return m_TargetArrow; }
    // The stage the player stands on and its master, both or neither.
    VosStage* GetStage() const;

private:
    void Order(VosStage& master);
    // True when the asset arrived or failed (reported once); false while it
    // loads. A ready asset whose resource is not usable failed.
    bool HasArrived(const GxSharedAssetBase& asset, const GxWString& name, bool usable);

    VosUserDungeon* m_pDungeon;
    VosStagePools* m_pPools;
    GxAsyncJobManage* m_pJobs;
    GxPmeModelAsync m_TargetArrow;
    VosFloorModel m_FloorModel;
    bool m_IsLoaded = false;
    std::set<GxWString> m_ReportedFailures;  // this entry's
};
