// The two tasks that step the player's stage each frame:
//   VosTaskDungeonObject - its objects, one step, unless the screen is locked
//   VosTaskDungeonActor  - its actors, as many steps as the player walks a
//                          frame, none while a player action waits
// Both turn their entities to the engine camera every frame, stepped or not.
// A null screen (none there) locks nothing.
#pragma once

#include <cstdint>

#include "core/task_base.h"

class VosDungeonScene;
class VosUserDungeon;

class VosTaskDungeonObject : public GxTaskBase {
public:
    VosTaskDungeonObject(GxTaskBase* parent, VosDungeonScene* scene, VosUserDungeon* dungeon);
    int32_t Update(int32_t step, int64_t elapsed) override;

private:
    VosDungeonScene* m_pScene;
    VosUserDungeon* m_pDungeon;
};

class VosTaskDungeonActor : public GxTaskBase {
public:
    VosTaskDungeonActor(GxTaskBase* parent, VosDungeonScene* scene, VosUserDungeon* dungeon);
    int32_t Update(int32_t step, int64_t elapsed) override;

private:
    VosDungeonScene* m_pScene;
    VosUserDungeon* m_pDungeon;
};
