// VosUserStageEnemy: an enemy patrolling its stage along the step letters of
// its master's preset ("U", "D", "L", "R" move a block, "W" waits 180
// updates, "H" and "A" are marks), drawn as a camera-facing sprite.
//   VosPatrolSpeed        - units per update from the preset's property flags
//   VosEnemyMotionFrame   - the frame of a looping motion (0 for a 0-frame one)
//   VosEnemyMotionName    - the motion name a direction offset shows
// Main thread only.
#pragma once

#include <cstdint>

#include "game/dungeon/runtime/vos_user_stage_entity.h"
#include "game/dungeon/runtime/vos_walk_path.h"

class VosUserStage;

struct DBVosStageNcProjRow;
struct VosStageEnemyPreset;

// 0.2; 0.3 with bit 0x1, 0.4 with 0x2, 0.8 with 0x4 (the later bit wins).
float VosPatrolSpeed(uint32_t propertyFlags);
// frameCount modulo the length; 0 for a length below 1.
int32_t VosEnemyMotionFrame(int32_t frameCount, int32_t length);
// The row's Motion name at the offset; offset 4 (the back view) and above show
// the last name, and a negative offset the first.
const GxWString& VosEnemyMotionName(const DBVosStageNcProjRow& row, int32_t offset);

class VosUserStageEnemy : public VosUserStageActor {
public:
    // Closer than this (x and z only) counts as near.
    static constexpr float kNearDistance = 15.0f;

    VosUserStageEnemy();

    // The frame count on every call; when movable, one step along the patrol,
    // and an emptied patrol starts again from the start block.
    void UpdateMove(int32_t stepIndex) override;
    // A sprite facing the camera: the direction choice of its row's direction
    // count, mirrored by its sign, moved 4 towards the camera and 2 down.
    void UpdateWorldMatrix(const VosStageView& view) override;
    // The row's motion at the direction offset, at the frame count, in bucket 8.
    void Order(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxFColor& tint,
               int32_t drawArgument) override;
    void InitFromMaster(const VosStageEntityBase* master, int32_t presetIndex) override;
    // Enemies keep walking where they are.
    void ResetPlacement(const VosStageEntityBase* /*master*/, int32_t /*presetIndex*/) override {}
    void Describe(GxWString& text) const override;
    // The label before the battle, then the encounter of the preset in use
    // when it names one.
    void ConvertStageActionList(VosUserStageActionList& list, int32_t stageIndex) override;

    // Appends the steps of preset `presetIndex`'s letters, from the master's
    // block; answers the number of strings. An unknown string is skipped
    // with a slight error.
    int32_t ConvertWalkPath(VosWalkPathList& path, int32_t presetIndex);
    // One movement step along the front of the patrol.
    void StepWalkPath(int32_t stepIndex);
    bool IsNear(const GxVector3& position) const;
    // An enemy that can be met and that bars saving: shown with its action
    // switch on. A won battle only hides its enemy, which then counts no more.
    bool IsEnabled() const { return m_Visible && m_ActionEnabled; }
    // The preset in use of the master, or null (no enemy master, or an index
    // outside its presets).
    const VosStageEnemyPreset* GetPreset(int32_t presetIndex) const;

    int32_t m_UsingPresetIndex = 0;
    bool m_Movable = true;
    bool m_IsBoss = false;
    VosWalkPathList m_WalkPathList;

protected:
    bool WriteClass(GxContentWriterBase& writer) const override;
    bool ReadClass(GxContentReaderBase& reader) override;
};

// The actor of that name on the stage when it is an enemy; null when there is
// none, and reported ("キャストできない型です") when the actor is no enemy.
VosUserStageEnemy* VosFindActorEnemy(const VosUserStage& stage, const GxWString& name);
