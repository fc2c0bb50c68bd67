// The stage-object, action, camera, exit-button and message-log built-ins.
#include <memory>

#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_dungeon_scene.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/script/vos_stage_builtin_internal.h"
#include "game/dungeon/tasks/vos_task_dungeon_camera.h"

using namespace vos_stage_builtin;

namespace {

// Icon numbers run from 0 to 7. SetStageActionIcon reports 8 or -1 and leaves the icon as it was.
constexpr int32_t kIconKinds = 8;

// What a name finds on the player's stage: the object, else the actor, else
// the region switch; all null when none (or no stage).
struct Named {
    VosUserStageObject* object = nullptr;
    VosUserStageActor* actor = nullptr;
    VosUserStageRegionParam* region = nullptr;

    // Objects and actors share this base, so callers handle both through one pointer. A region is
    // not an entity and gives null here. The cast gives both arms of the conditional one pointer
    // type.
    VosUserStageEntityBase* Entity() const {
        return object != nullptr ? static_cast<VosUserStageEntityBase*>(object) : actor;
    }
    bool Found() const { return Entity() != nullptr || region != nullptr; }
};

// The search stops at the first hit, so at most one pointer is set: an object and an actor both
// named "door" yield the object alone. A hit also proves that the user stage exists, which the
// setters rely on when they use current.user afterwards.
Named FindNamed(const Current& current, const GxWString& name) {
    Named named;
    if (current.user == nullptr) return named;
    named.object = current.user->FindObject(name);
    if (named.object == nullptr) named.actor = current.user->FindActor(name);
    if (named.object == nullptr && named.actor == nullptr) named.region = current.user->FindRegion(name);
    return named;
}

// Frames as the camera's speed: a move of d frames ends on frame d; 0 (or
// less) at once.
float SpeedOfFrames(float frames) {
    return frames > 0.0f ? VosTaskDungeonCamera::kSpeedUnit / frames : 0.0f;
}
}  // namespace

VOS_STAGE_BUILTIN(SetStageObjectVisible) {
    VOS_STAGE_CALL;
    const Current current = CurrentStage();
    const GxWString target = call.Arg(0).ToStr();
    const Named named = FindNamed(current, target);
    if (!named.Found()) {
        call.Report(u"object %s 未找到", target);
        return true;
    }
    const bool visible = Flag(call, 1);
    // Found() has passed, so when there is no entity the region is set and the else branch may
    // write through it.
    if (VosUserStageEntityBase* found = named.Entity())
        found->m_Visible = visible;
    else
        named.region->m_Visible = visible;
    // The obstacle grid is derived from the stage's entities and regions, so it is rebuilt once
    // the flag is written. The master stage can be used unchecked because CurrentStage gives both
    // stages or neither.
    current.user->RebuildObstacles(*current.master);
    return true;
}

// Only objects have a state, so this searches them directly instead of through FindNamed. The name
// of an actor or a region is reported as not found.
VOS_STAGE_BUILTIN(SetStageObjectState) {
    VOS_STAGE_CALL;
    const Current current = CurrentStage();
    const GxWString target = call.Arg(0).ToStr();
    VosUserStageObject* object = current.user != nullptr ? current.user->FindObject(target) : nullptr;
    if (object == nullptr) {
        call.Report(u"object %s 未找到", target);
        return true;
    }
    const int32_t state = call.Arg(1).ToInt();
    // The range is checked before anything is written: a state of 3 or -1 is reported, and both
    // the object and the grid stay as they were.
    if (state < kVosObjectOffClose || state > kVosObjectLockedEvent) {
        call.Report(u"object %s 的状态 %d 无效", target, state);
        return true;
    }
    // Leaving out the third argument means animate; only an explicit 0 turns it off. The one
    // answer goes to both trailing switches of SetObjectState.
    const bool animate = !call.Given(2) || call.Arg(2).ToInt() != 0;
    object->SetObjectState(state, animate, animate);
    current.user->RebuildObstacles(*current.master);
    return true;
}

VOS_STAGE_BUILTIN(SetStageActionEnabled) {
    VOS_STAGE_CALL;
    const GxWString target = call.Arg(0).ToStr();
    const Named named = FindNamed(CurrentStage(), target);
    if (!named.Found()) {
        call.Report(u"object %s 未找到", target);
        return true;
    }
    const bool enabled = Flag(call, 1);
    // An entity keeps this switch in m_ActionEnabled, a region in m_Enabled. Only the flag is
    // written here; the obstacle grid waits for its next rebuild.
    if (VosUserStageEntityBase* found = named.Entity())
        found->m_ActionEnabled = enabled;
    else
        named.region->m_Enabled = enabled;
    return true;
}

VOS_STAGE_BUILTIN(SetStageActionIcon) {
    VOS_STAGE_CALL;
    const GxWString target = call.Arg(0).ToStr();
    // Regions have no icon, so only the entity is asked for, and a region's name ends in the same
    // report as an unknown one.
    VosUserStageEntityBase* found = FindNamed(CurrentStage(), target).Entity();
    if (found == nullptr) {
        call.Report(u"object %s 未找到", target);
        return true;
    }
    // Kept at 64 bits until the range check: 4294967303 narrowed to 32 bits first would become 7
    // and pass.
    const int64_t icon = call.Arg(1).ToInt64();
    if (icon < 0 || icon >= kIconKinds) {
        call.Report(u"object %s 的图标 %d 无效", target, static_cast<int32_t>(icon));
        return true;
    }
    found->m_ActionIconType = static_cast<int32_t>(icon);
    return true;
}

VOS_STAGE_BUILTIN(GetStageObjectExist) {
    VOS_STAGE_CALL;
    SetInt(result, FindNamed(CurrentStage(), call.Arg(0).ToStr()).Found() ? 1 : 0);
    return true;
}

VOS_STAGE_BUILTIN(GetStageObjectVisible) {
    VOS_STAGE_CALL;
    const Named named = FindNamed(CurrentStage(), call.Arg(0).ToStr());
    // A name that finds nothing answers 0 without a report, the same as a hidden target.
    // GetStageObjectExist tells the two apart.
    bool visible = false;
    if (const VosUserStageEntityBase* found = named.Entity())
        visible = found->m_Visible;
    else if (named.region != nullptr)
        visible = named.region->m_Visible;
    SetInt(result, visible ? 1 : 0);
    return true;
}

VOS_STAGE_BUILTIN(GetStageObjectState) {
    VOS_STAGE_CALL;
    const Current current = CurrentStage();
    const VosUserStageObject* object =
        current.user != nullptr ? current.user->FindObject(call.Arg(0).ToStr()) : nullptr;
    // The 0 for a missing object is also a valid state, and actors and regions give it too.
    SetInt(result, object != nullptr ? object->m_ObjectState : 0);
    return true;
}

VOS_STAGE_BUILTIN(GetStageActionEnabled) {
    VOS_STAGE_CALL;
    const Named named = FindNamed(CurrentStage(), call.Arg(0).ToStr());
    bool enabled = false;
    if (const VosUserStageEntityBase* found = named.Entity())
        enabled = found->m_ActionEnabled;
    else if (named.region != nullptr)
        enabled = named.region->m_Enabled;
    SetInt(result, enabled ? 1 : 0);
    return true;
}

VOS_STAGE_BUILTIN(GetStageActionIcon) {
    VOS_STAGE_CALL;
    const VosUserStageEntityBase* found = FindNamed(CurrentStage(), call.Arg(0).ToStr()).Entity();
    // Icon 0 doubles as the answer for a region, an unknown name or no stage.
    SetInt(result, found != nullptr ? found->m_ActionIconType : 0);
    return true;
}

VOS_STAGE_BUILTIN(OrderStageActionEncountEnemy) {
    VOS_STAGE_CALL;
    const Current current = CurrentStage();
    const GxWString target = call.Arg(0).ToStr();
    VosUserStageEnemy* enemy = current.user != nullptr ? VosFindActorEnemy(*current.user, target) : nullptr;
    if (enemy == nullptr) {
        call.Report(u"敌人 %s 未找到", target);
        return true;
    }
    // The player is used unchecked because an enemy can be found only on a user stage, and that is
    // null without a player. The enemy's actions are put in the player's queue: one with a script
    // label and an encounter adds a script action, then the encounter.
    enemy->ConvertStageActionList(current.player->GetActions(), current.player->GetStageIndex());
    return true;
}

VOS_STAGE_BUILTIN(ClearStageAction) {
    const Current current = CurrentStage();
    if (current.player == nullptr) return true;
    VosUserStagePlayer::ActionList& actions = current.player->GetActions();
    if (actions.empty()) return true;
    // The script action running this script stays queued alone.
    std::unique_ptr<VosUserStageActionBase> running;
    // The front action is moved out before the clear, which would otherwise destroy the action
    // whose script is making this call. A script action further back is not kept: a queue of wait,
    // script ends up empty.
    if (actions.front()->GetType() == kVosActionScript) running = std::move(actions.front());
    actions.clear();
    if (running != nullptr) actions.push_back(std::move(running));
    return true;
}

// The lock is a counter, so Enter and Leave calls can nest. At INT32_MAX it stays put instead of
// overflowing.
VOS_STAGE_BUILTIN(EnterStageCameraControl) {
    const Current current = CurrentStage();
    if (current.player != nullptr && current.player->m_LockCameraControl < INT32_MAX)
        ++current.player->m_LockCameraControl;
    return true;
}

// A Leave without a matching Enter is ignored, so the count stops at 0.
VOS_STAGE_BUILTIN(LeaveStageCameraControl) {
    const Current current = CurrentStage();
    if (current.player != nullptr && current.player->m_LockCameraControl > 0)
        --current.player->m_LockCameraControl;
    return true;
}

VOS_STAGE_BUILTIN(SetStageCameraLookAtBlockPos) {
    VOS_STAGE_CALL;
    VosDungeonScene* scene = DungeonSceneOrReport(call);
    if (scene == nullptr) return true;
    const double frames = call.Arg(2).ToFloat();
    // Checked before the cast to float below. A count such as 1e300, finite as a double but too
    // large for a float, is refused here too.
    if (!call.FiniteOrReport({frames})) return true;
    // In floats: a huge block would overflow the integer centre.
    const float x =
        static_cast<float>(call.Arg(0).ToInt()) * kVosBlockSize - kVosStageHalfSize + kVosBlockSize / 2;
    // The second block argument runs along z, since the floor lies in x and z. Block 20 comes out
    // at 10.0 on either axis.
    const float z =
        static_cast<float>(call.Arg(1).ToInt()) * kVosBlockSize - kVosStageHalfSize + kVosBlockSize / 2;
    scene->GetCamera()->MoveLookAt(GxVector3(x, 0.0f, z), SpeedOfFrames(static_cast<float>(frames)));
    return true;
}

VOS_STAGE_BUILTIN(SetStageCameraLookAtObject) {
    VOS_STAGE_CALL;
    VosDungeonScene* scene = DungeonSceneOrReport(call);
    if (scene == nullptr) return true;
    const double frames = call.Arg(1).ToFloat();
    if (!call.FiniteOrReport({frames})) return true;
    const Current current = CurrentStage();
    const GxWString target = call.Arg(0).ToStr();
    // With no stage, or a name that neither search finds, this stays at its default and the camera
    // goes to the origin without a report. Regions are not searched.
    GxVector3 position;
    if (current.user != nullptr) {
        // The actor first: a name both carry is looked at on the actor.
        if (const VosUserStageActor* actor = current.user->FindActor(target))
            position = actor->m_Pos;
        else if (const VosUserStageObject* object = current.user->FindObject(target))
            position = object->m_Pos;
    }
    scene->GetCamera()->MoveLookAt(position, SpeedOfFrames(static_cast<float>(frames)));
    return true;
}

VOS_STAGE_BUILTIN(SetStageCameraLookAtPlayer) {
    VOS_STAGE_CALL;
    VosDungeonScene* scene = DungeonSceneOrReport(call);
    if (scene == nullptr) return true;
    const double frames = call.Arg(0).ToFloat();
    if (!call.FiniteOrReport({frames})) return true;
    scene->GetCamera()->LookAtPlayer(SpeedOfFrames(static_cast<float>(frames)));
    return true;
}

VOS_STAGE_BUILTIN(SetStageCameraYaw) {
    VOS_STAGE_CALL;
    VosDungeonScene* scene = DungeonSceneOrReport(call);
    if (scene == nullptr) return true;
    const double yaw = call.Arg(0).ToFloat();
    const double frames = call.Arg(1).ToFloat();
    // Angle and duration are checked together, so an infinite frame count also keeps a good yaw
    // from being applied.
    if (!call.FiniteOrReport({yaw, frames})) return true;
    scene->GetCamera()->SetYaw(static_cast<float>(yaw), SpeedOfFrames(static_cast<float>(frames)));
    return true;
}

VOS_STAGE_BUILTIN(SetStageCameraPitch) {
    VOS_STAGE_CALL;
    VosDungeonScene* scene = DungeonSceneOrReport(call);
    if (scene == nullptr) return true;
    const double pitch = call.Arg(0).ToFloat();
    // A missing frame count works as 0, so a call with the pitch alone turns the camera at once.
    const double frames = call.Arg(1).ToFloat();
    if (!call.FiniteOrReport({pitch, frames})) return true;
    scene->GetCamera()->SetPitch(static_cast<float>(pitch), SpeedOfFrames(static_cast<float>(frames)));
    return true;
}

VOS_STAGE_BUILTIN(SetStageExitBtnEnable) {
    VOS_STAGE_CALL;
    const Current current = CurrentStage();
    if (current.dungeon == nullptr) return true;
    // The flag belongs to the dungeon record and can be set while there is no screen. It is stored
    // before the screen, if there is one, updates its buttons.
    current.dungeon->m_IsExitBtnEnabled = Flag(call, 0);
    if (VosDungeonScene* scene = DungeonScene()) scene->UpdateDungeonButtons();
    return true;
}

VOS_STAGE_BUILTIN(GetStageExitBtnEnable) {
    const Current current = CurrentStage();
    SetInt(result, current.dungeon != nullptr && current.dungeon->m_IsExitBtnEnabled ? 1 : 0);
    return true;
}

VOS_STAGE_BUILTIN(ShowInstantMessage) {
    VOS_STAGE_CALL;
    // The screen need not be the current scene here; without one the message is dropped and
    // nothing is reported.
    if (VosDungeonScene* scene = DungeonScene()) scene->AddTextLogLine(call.Arg(0).ToStr());
    return true;
}
