// VosStageBuiltin: the dungeon's script built-ins ("vos_..." of stages, walk
// paths, stage objects, the player's queued actions, the stage camera, the
// exit button and the message log), registered by the game's built-in set
// after its own, from one table. Handlers reach the game through the player
// record's dungeon record and the dungeon screen (the task "SeqVosDungeon",
// through VosDungeonScene); each returns true, also after reporting an error,
// so the script goes on. One group per file:
//   vos_stage_builtin.cpp         - the table, stages, the player and its walk log
//   vos_stage_builtin_objects.cpp - stage objects, actions, camera, buttons, log
// Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "script/function_binder.h"

class VosStageBuiltin {
public:
    // How the game changes worker 0 to a named scene with a start value and
    // a start mode (missing scenes are reported there).
    using SceneJump = void (*)(const GxWChar* sceneName, int32_t startValue, int32_t startMode);

    explicit VosStageBuiltin(SceneJump jump) : m_Jump(jump) {}

    // Binds the table in order; a name the binder holds already is refused
    // by the binder and the rest still bind.
    void Register(GxKivFunctionBinder& binder);
    // The built-ins in registration order.
    static std::span<const GxKivBuiltinEntry<VosStageBuiltin>> GetTable();

    // Stages, the player and its walk log (vos_stage_builtin.cpp).
    GxKivBuiltinSignature Builtin_SetStagePlayableFlag;
    GxKivBuiltinSignature Builtin_GetStagePlayableFlag;
    GxKivBuiltinSignature Builtin_SetPlayingStage;
    GxKivBuiltinSignature Builtin_RespawnStage;
    GxKivBuiltinSignature Builtin_JumpToDungeon;
    GxKivBuiltinSignature Builtin_GetPlayingStageName;
    GxKivBuiltinSignature Builtin_GetPlayingStageShowName;
    GxKivBuiltinSignature Builtin_GetPlayingQuestMode;
    GxKivBuiltinSignature Builtin_RewindWalkPathLog;
    GxKivBuiltinSignature Builtin_ClearWalkPathLog;
    GxKivBuiltinSignature Builtin_SwitchToVynMain;
    GxKivBuiltinSignature Builtin_SwitchToDungeon;

    // Stage objects, actions, camera, buttons and the log (vos_stage_builtin_objects.cpp).
    GxKivBuiltinSignature Builtin_SetStageObjectVisible;
    GxKivBuiltinSignature Builtin_SetStageObjectState;
    GxKivBuiltinSignature Builtin_SetStageActionEnabled;
    GxKivBuiltinSignature Builtin_SetStageActionIcon;
    GxKivBuiltinSignature Builtin_GetStageObjectExist;
    GxKivBuiltinSignature Builtin_GetStageObjectVisible;
    GxKivBuiltinSignature Builtin_GetStageObjectState;
    GxKivBuiltinSignature Builtin_GetStageActionEnabled;
    GxKivBuiltinSignature Builtin_GetStageActionIcon;
    GxKivBuiltinSignature Builtin_OrderStageActionEncountEnemy;
    GxKivBuiltinSignature Builtin_ClearStageAction;
    GxKivBuiltinSignature Builtin_EnterStageCameraControl;
    GxKivBuiltinSignature Builtin_LeaveStageCameraControl;
    GxKivBuiltinSignature Builtin_SetStageCameraLookAtBlockPos;
    GxKivBuiltinSignature Builtin_SetStageCameraLookAtObject;
    GxKivBuiltinSignature Builtin_SetStageCameraLookAtPlayer;
    GxKivBuiltinSignature Builtin_SetStageCameraYaw;
    GxKivBuiltinSignature Builtin_SetStageCameraPitch;
    GxKivBuiltinSignature Builtin_SetStageExitBtnEnable;
    GxKivBuiltinSignature Builtin_GetStageExitBtnEnable;
    GxKivBuiltinSignature Builtin_ShowInstantMessage;

private:
    SceneJump m_Jump;
};
