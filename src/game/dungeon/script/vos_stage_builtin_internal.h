// What the stage built-ins share: the handler signature, the results, the
// dungeon record and stage the player is on, the current scene and the
// dungeon screen.
#pragma once

#include <cstdint>

#include "game/dungeon/script/vos_stage_builtin.h"
#include "script/kiv_call.h"

class VosDungeonScene;
class VosStage;
class VosUserDungeon;
class VosUserStage;
class VosUserStagePlayer;

#define VOS_STAGE_BUILTIN(Name)                                                                          \
    bool VosStageBuiltin::Builtin_##Name(                                                                \
        [[maybe_unused]] const GxWString& name, int32_t /*index*/, [[maybe_unused]] GxKivVariable& args, \
        [[maybe_unused]] GxKivWorker* worker, [[maybe_unused]] GxKivScriptEntity* entity,                \
        [[maybe_unused]] GxKivExecStack* stack, [[maybe_unused]] GxKivVariable* result)

#define VOS_STAGE_CALL const GxKivCall call(name, args, worker, entity, stack)

namespace vos_stage_builtin {

inline constexpr GxWChar kDungeonScene[] = u"SeqVosDungeon";

void SetInt(GxKivVariable* result, int64_t value);
void SetStr(GxKivVariable* result, const GxWString& text);
// An int64 argument that counts as set when not 0.
bool Flag(const GxKivCall& call, int32_t i);

// The player's stage: the dungeon record, the player, its user and master
// stage (the stages null when either is missing).
struct Current {
    VosUserDungeon* dungeon = nullptr;
    VosUserStagePlayer* player = nullptr;
    VosUserStage* user = nullptr;
    VosStage* master = nullptr;
};
Current CurrentStage();

// The task name of worker 0's current scene; empty without one.
GxWString CurrentSceneName();
// The dungeon screen (the task "SeqVosDungeon"); null while it is missing.
VosDungeonScene* DungeonScene();
// The dungeon screen while it is the current scene; else reported with
// "请在地城画面执行此命令" and null.
VosDungeonScene* DungeonSceneOrReport(const GxKivCall& call);

}  // namespace vos_stage_builtin
