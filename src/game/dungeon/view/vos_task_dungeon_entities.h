// The two tasks that step the player's stage each frame:
//   VosTaskDungeonObject - its objects, one step, unless the screen is locked
//   VosTaskDungeonActor  - its actors, as many steps as the player walks a
//                          frame, none while a player action waits
// Both turn their entities to the engine camera every frame, stepped or not.
// A null screen (none there) locks nothing. Each asks for every frame only
// while one of its entities changes by itself (GetNextWake): an object's
// transition or animated model, a sprite whose motion has several frames, a
// patrolling enemy; else the loop may sleep until input.
#pragma once

#include <cstdint>

#include "core/task_base.h"

class VosDungeonScene;
class VosUserDungeon;

class VosTaskDungeonObject : public GxTaskBase {
public:
    VosTaskDungeonObject(GxTaskBase* parent, VosDungeonScene* scene, VosUserDungeon* dungeon);
    int32_t Update(int32_t step, int64_t elapsed) override;
    int64_t GetNextWake(int64_t frameUs) const override;

private:
    VosDungeonScene* m_pScene;
    VosUserDungeon* m_pDungeon;
};

class VosTaskDungeonActor : public GxTaskBase {
public:
    VosTaskDungeonActor(GxTaskBase* parent, VosDungeonScene* scene, VosUserDungeon* dungeon);
    int32_t Update(int32_t step, int64_t elapsed) override;
    int64_t GetNextWake(int64_t frameUs) const override;

private:
    VosDungeonScene* m_pScene;
    VosUserDungeon* m_pDungeon;
};
