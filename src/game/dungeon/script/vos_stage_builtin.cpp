/*
 * Carries out script commands that choose and reset the stage being played, report on it, rewind
 * the walk log and change screens. The table ties each script name to a member function, and
 * Register hands it to the binder together with this object. Handlers look up the user's dungeon
 * anew on each call, mostly through CurrentStage, and return true even for bad input, which they
 * report or ignore. Screen changes go through m_Jump and do nothing while it is null.
 */
#include "game/dungeon/script/vos_stage_builtin.h"

#include "core/core.h"
#include "core/task_manage.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_dungeon_scene.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/script/vos_stage_builtin_internal.h"
#include "game/dungeon/tasks/vos_task_dungeon_camera.h"

using namespace vos_stage_builtin;

namespace {

using B = VosStageBuiltin;

// clang-format off
constexpr GxKivBuiltinEntry<VosStageBuiltin> kBuiltinTable[] = {
    {u"vos_SetStagePlayableFlag", &B::Builtin_SetStagePlayableFlag},
    {u"vos_GetStagePlayableFlag", &B::Builtin_GetStagePlayableFlag},
    {u"vos_SetPlayingStage", &B::Builtin_SetPlayingStage},
    {u"vos_RespawnStage", &B::Builtin_RespawnStage},
    {u"vos_JumpToDungeon", &B::Builtin_JumpToDungeon},
    {u"vos_GetPlayingStageName", &B::Builtin_GetPlayingStageName},
    {u"vos_GetPlayingStageShowName", &B::Builtin_GetPlayingStageShowName},
    {u"vos_GetPlayingQuestMode", &B::Builtin_GetPlayingQuestMode},
    {u"vos_RewindWalkPathLog", &B::Builtin_RewindWalkPathLog},
    {u"vos_ClearWalkPathLog", &B::Builtin_ClearWalkPathLog},
    {u"vos_SwitchToVynMain", &B::Builtin_SwitchToVynMain},
    {u"vos_SwitchToDungeon", &B::Builtin_SwitchToDungeon},
    {u"vos_SetStageObjectVisible", &B::Builtin_SetStageObjectVisible},
    {u"vos_SetStageObjectState", &B::Builtin_SetStageObjectState},
    {u"vos_SetStageActionEnabled", &B::Builtin_SetStageActionEnabled},
    {u"vos_SetStageActionIcon", &B::Builtin_SetStageActionIcon},
    {u"vos_GetStageObjectExist", &B::Builtin_GetStageObjectExist},
    {u"vos_GetStageObjectVisible", &B::Builtin_GetStageObjectVisible},
    {u"vos_GetStageObjectState", &B::Builtin_GetStageObjectState},
    {u"vos_GetStageActionEnabled", &B::Builtin_GetStageActionEnabled},
    {u"vos_GetStageActionIcon", &B::Builtin_GetStageActionIcon},
    {u"vos_OrderStageActionEncountEnemy", &B::Builtin_OrderStageActionEncountEnemy},
    {u"vos_ClearStageAction", &B::Builtin_ClearStageAction},
    {u"vos_EnterStageCameraControl", &B::Builtin_EnterStageCameraControl},
    {u"vos_LeaveStageCameraControl", &B::Builtin_LeaveStageCameraControl},
    {u"vos_SetStageCameraLookAtBlockPos", &B::Builtin_SetStageCameraLookAtBlockPos},
    {u"vos_SetStageCameraLookAtObject", &B::Builtin_SetStageCameraLookAtObject},
    {u"vos_SetStageCameraLookAtPlayer", &B::Builtin_SetStageCameraLookAtPlayer},
    {u"vos_SetStageCameraYaw", &B::Builtin_SetStageCameraYaw},
    {u"vos_SetStageCameraPitch", &B::Builtin_SetStageCameraPitch},
    {u"vos_SetStageExitBtnEnable", &B::Builtin_SetStageExitBtnEnable},
    {u"vos_GetStageExitBtnEnable", &B::Builtin_GetStageExitBtnEnable},
    {u"vos_ShowInstantMessage", &B::Builtin_ShowInstantMessage},
};
// clang-format on

const DBVosDungeon& DungeonTable() {
    return VosGetGameTables().m_Dungeon;
}

// Null when the dungeon has no stage array yet, so callers test the result before they use it.
VosStage* MasterStage(const VosUserDungeon& dungeon, int32_t id) {
    return dungeon.GetStages() != nullptr ? dungeon.GetStages()->GetStage(id) : nullptr;
}

}  // namespace

// The entries are member function pointers and need an object to run on, so this one must stay
// alive as long as scripts can call them.
void VosStageBuiltin::Register(GxKivFunctionBinder& binder) {
    GxKivRegisterBuiltins<VosStageBuiltin>(binder, this, GetTable());
}

// The span points into a constant array with static lifetime, so it stays valid without an owner.
std::span<const GxKivBuiltinEntry<VosStageBuiltin>> VosStageBuiltin::GetTable() {
    return kBuiltinTable;
}

namespace vos_stage_builtin {

// A null result means that nobody takes the value. Clear comes first so that nothing of an earlier
// value is left in the variable.
void SetInt(GxKivVariable* result, int64_t value) {
    if (result == nullptr) return;
    result->Clear();
    result->SetInt(value);
}

void SetStr(GxKivVariable* result, const GxWString& text) {
    if (result == nullptr) return;
    result->Clear();
    result->SetStr(text);
}

// Any value other than 0 counts as true, negative ones included.
bool Flag(const GxKivCall& call, int32_t i) {
    return call.Arg(i).ToInt64() != 0;
}

// Gathers what the handlers need in one go. The player can be set while no stage is, so a handler
// tests just the member it depends on: player for the log and name commands, user for those that
// touch the stage.
Current CurrentStage() {
    Current current;
    current.dungeon = VosGetUserDungeon();
    if (current.dungeon == nullptr) return current;
    current.player = &current.dungeon->GetPlayer();
    current.user = current.dungeon->GetPlayerUserStage();
    current.master = current.dungeon->GetPlayerStage();
    // User stage and master stage are handed out as a pair or not at all, so a test of user alone
    // also covers master.
    if (current.user == nullptr || current.master == nullptr)
        current.user = nullptr, current.master = nullptr;
    return current;
}

// Without a task manager or worker 0 the name is empty, which the handlers treat as being on some
// other screen.
GxWString CurrentSceneName() {
    const GxTaskManage* manager = GxCore::GetInstance()->GetTaskManage();
    const GxSeqWorker* worker = manager != nullptr ? manager->GetSeqWorker(0) : nullptr;
    return worker != nullptr ? worker->m_CurrentName : GxWString();
}

// Finds the task by name whether or not its screen is the current one. The cast gives null when a
// task of that name has another type.
VosDungeonScene* DungeonScene() {
    const GxTaskManage* manager = GxCore::GetInstance()->GetTaskManage();
    return manager != nullptr ? dynamic_cast<VosDungeonScene*>(manager->FindTaskByName(kDungeonScene))
                              : nullptr;
}

// Wants the dungeon as the current screen and its camera in place. A caller that gets a scene can
// use GetCamera without another test; on null the report has already been made.
VosDungeonScene* DungeonSceneOrReport(const GxKivCall& call) {
    VosDungeonScene* scene = CurrentSceneName() == kDungeonScene ? DungeonScene() : nullptr;
    if (scene == nullptr || scene->GetCamera() == nullptr) {
        call.Report(u"请在地城画面执行此命令");
        return nullptr;
    }
    return scene;
}

}  // namespace vos_stage_builtin

// ---------------------------------------------------------------------------

VOS_STAGE_BUILTIN(SetStagePlayableFlag) {
    VOS_STAGE_CALL;
    const GxWString stageName = call.Arg(0).ToStr();
    // 0 is the fallback for an unknown name, so it can never stand for a real stage here.
    const int32_t id = DungeonTable().FindIDByName(stageName, 0);
    VosUserDungeon* dungeon = VosGetUserDungeon();
    VosUserStage* user = dungeon != nullptr ? dungeon->GetUserStage(id) : nullptr;
    if (id == 0 || user == nullptr) {
        call.Report(u"场景名 %s 未找到", stageName);
        return true;
    }
    // Building comes before the flag is stored, so the script's value is the last one written
    // whatever Build sets. Without a master stage the flag is still stored on the unbuilt stage.
    if (!user->IsBuilt()) {
        if (VosStage* master = MasterStage(*dungeon, id)) user->Build(*master);
    }
    user->m_IsPlayable = Flag(call, 1);
    return true;
}

VOS_STAGE_BUILTIN(GetStagePlayableFlag) {
    VOS_STAGE_CALL;
    const GxWString stageName = call.Arg(0).ToStr();
    const int32_t id = DungeonTable().FindIDByName(stageName, 0);
    VosUserDungeon* dungeon = VosGetUserDungeon();
    // Reads the flag as it stands: unlike the setter, this does not build the stage first.
    const VosUserStage* user = dungeon != nullptr ? dungeon->GetUserStage(id) : nullptr;
    if (id == 0 || user == nullptr) {
        call.Report(u"场景名 %s 未找到", stageName);
        return true;
    }
    SetInt(result, user->m_IsPlayable ? 1 : 0);
    return true;
}

VOS_STAGE_BUILTIN(SetPlayingStage) {
    VOS_STAGE_CALL;
    // The player must not be moved to another stage under a running dungeon screen, so the command
    // is refused there.
    if (CurrentSceneName() == kDungeonScene) {
        call.Report(u"地城探索中无法执行此命令");
        return true;
    }
    const GxWString stageName = call.Arg(0).ToStr();
    const int32_t id = DungeonTable().FindIDByName(stageName, 0);
    VosUserDungeon* dungeon = VosGetUserDungeon();
    if (id == 0 || dungeon == nullptr) {
        call.Report(u"场景名 %s 未找到", stageName);
        return true;
    }
    const int32_t questMode = call.IntOr(1, 0);
    GxPoint2 block;
    int32_t direction = kVosDirNone;
    // The master's start position and direction serve as defaults, and each argument replaces its
    // own part only. With a start of (5, 7) and just argument 2 given as 12, the block becomes
    // (12, 7).
    if (const VosStage* master = MasterStage(*dungeon, id)) {
        block = master->m_BasicInfo.m_StartPos.m_Pos;
        direction = master->m_BasicInfo.m_StartPos.m_DirType;
    }
    block.x = call.IntOr(2, block.x);
    block.y = call.IntOr(3, block.y);
    direction = call.IntOr(4, direction);
    // Tested after the arguments are merged, so a bad start position from the master data is
    // caught as well. Nothing of the player has changed up to here.
    if (block.x < 0 || block.y < 0 || block.x >= kVosStageBlocks || block.y >= kVosStageBlocks) {
        // A player placed off the stage could neither walk nor be drawn: it stays where it is.
        call.Report(u"玩家的位置不正确或未指定 %s (%d,%d)", stageName, block.x, block.y);
        return true;
    }
    VosUserStagePlayer& player = dungeon->GetPlayer();
    player.SetPlayingStage(block, direction, stageName);
    player.m_QuestMode = questMode;
    return true;
}

VOS_STAGE_BUILTIN(RespawnStage) {
    VOS_STAGE_CALL;
    const Current current = CurrentStage();
    if (current.user == nullptr) return true;
    // The order matters: obstacles are rebuilt last, so that they match the stage after the
    // respawn and the reset placement.
    current.user->Respawn(*current.master, call.IntOr(0, 0), -1);
    current.user->ResetPlacement(*current.master, -1);
    current.user->RebuildObstacles(*current.master);
    return true;
}

// Jumps even when the dungeon is already the current screen, and with start value 0, where
// SwitchToDungeon passes 1.
VOS_STAGE_BUILTIN(JumpToDungeon) {
    if (m_Jump != nullptr) m_Jump(kDungeonScene, 0, 0);
    return true;
}

VOS_STAGE_BUILTIN(GetPlayingStageName) {
    const Current current = CurrentStage();
    // Without a user dungeon the script gets an empty name and no report.
    SetStr(result, current.player != nullptr ? current.player->GetStageName() : GxWString());
    return true;
}

VOS_STAGE_BUILTIN(GetPlayingStageShowName) {
    const Current current = CurrentStage();
    // A stage index outside the table reads the empty row.
    SetStr(result, current.player != nullptr ? DungeonTable().GetRow(current.player->GetStageIndex()).ShowName
                                             : GxWString());
    return true;
}

VOS_STAGE_BUILTIN(GetPlayingQuestMode) {
    const Current current = CurrentStage();
    SetInt(result, current.player != nullptr ? current.player->m_QuestMode : 0);
    return true;
}

VOS_STAGE_BUILTIN(RewindWalkPathLog) {
    VOS_STAGE_CALL;
    const Current current = CurrentStage();
    if (current.player == nullptr) return true;
    VosUserStagePlayer& player = *current.player;
    // The camera is restored only while the dungeon is on screen; elsewhere the rewind works on
    // the player data alone.
    if (CurrentSceneName() == kDungeonScene) {
        VosDungeonScene* scene = DungeonScene();
        if (VosTaskDungeonCamera* camera = scene != nullptr ? scene->GetCamera() : nullptr)
            camera->RestoreFromStageCamera();
    }
    // The planned steps start from the position being left, so they are dropped before the player
    // is moved.
    player.m_WalkPathList.clear();
    player.RewindWalkPathLog(call.Arg(0).ToInt());
    // Has to follow the rewind: the last log entry is now the one to return to.
    player.PlaceAtBlock(player.GetLastLogBlockPos());
    const int32_t direction = player.GetLastLogDir();
    // An entry without a direction keeps the present angle; direction 3, for example, turns the
    // player to 90.
    if (direction != kVosDirNone) player.m_Angle = VosAngleFromDirection(direction);
    // The shown angle is set in the same call, so it does not lag behind the new one.
    player.m_ShowAngle = static_cast<float>(player.m_Angle);
    return true;
}

VOS_STAGE_BUILTIN(ClearWalkPathLog) {
    const Current current = CurrentStage();
    if (current.player == nullptr) return true;
    current.player->m_WalkPathLog.clear();
    // The log starts again with the present position, so a later rewind still has an entry to
    // place the player at.
    current.player->LogCurrentPosition();
    return true;
}

VOS_STAGE_BUILTIN(SwitchToVynMain) {
    // Skipped when that screen is already current, so a repeated call does not start it again.
    if (CurrentSceneName() != u"SeqVynMain" && m_Jump != nullptr) m_Jump(u"SeqVynMain", 0, 0);
    return true;
}

VOS_STAGE_BUILTIN(SwitchToDungeon) {
    // Start value 1: the screen keeps its message log and what the script
    // still has to run (a story event returning to the floor).
    if (CurrentSceneName() != kDungeonScene && m_Jump != nullptr) m_Jump(kDungeonScene, 1, 0);
    return true;
}
