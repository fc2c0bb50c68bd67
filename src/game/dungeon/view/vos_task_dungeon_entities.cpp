/*
 * Advances the objects and actors of the stage the player is in and tells the task loop when it
 * may sleep. Update asks the dungeon for that stage on every call, steps its entities when the
 * scene permits, then rebuilds their matrices from the current camera. GetNextWake scans the same
 * entities, skips hidden ones and stops at the first that needs every frame. The tasks only borrow
 * the scene and the dungeon, and either pointer may be null.
 */
#include "game/dungeon/view/vos_task_dungeon_entities.h"

#include "game/core/vos_tables.h"
#include "game/dungeon/runtime/vos_draw_helpers.h"
#include "game/dungeon/runtime/vos_dungeon_scene.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/tasks/vos_task_dungeon_player.h"
#include "graphics/render_state.h"

namespace {

constexpr int32_t kAll = -1;

}  // namespace

VosTaskDungeonObject::VosTaskDungeonObject(GxTaskBase* parent, VosDungeonScene* scene,
                                           VosUserDungeon* dungeon)
    : GxTaskBase(parent, u"VosTaskDungeonObject", nullptr, 0), m_pScene(scene), m_pDungeon(dungeon) {}

int32_t VosTaskDungeonObject::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    VosUserStage* stage = m_pDungeon != nullptr ? m_pDungeon->GetPlayerUserStage() : nullptr;
    if (stage == nullptr) return 0;
    if (m_pScene == nullptr || !m_pScene->IsUILocked()) stage->UpdateObjects(0, kAll);
    // Outside the lock test on purpose of order: the matrices follow the step, so they use this
    // frame's state, and they are also refreshed while the UI is locked.
    stage->UpdateObjectMatrices(VosStageView::FromCamera(GxGraphics::GetCamera()), kAll);
    return 0;
}

int64_t VosTaskDungeonObject::GetNextWake(int64_t /*frameUs*/) const {
    const VosUserStage* stage = m_pDungeon != nullptr ? m_pDungeon->GetPlayerUserStage() : nullptr;
    if (stage == nullptr) return kGxTaskWakeOnInput;
    const VosGameTables& tables = VosGetGameTables();
    for (const auto& [name, object] : stage->GetObjects()) {
        if (!object->m_Visible) continue;
        if (object->IsTransitionRunning() || VosMotionAnimates(object->m_pCurrentMotion))
            return kGxTaskWakeEveryFrame;
        // Model ID 0 means no model, so the table is not asked; an ID without a row counts as not
        // animated.
        const DBVosStageModelRow* row =
            object->m_ModelID != 0 ? tables.m_StageModel.GetRecord(object->m_ModelID) : nullptr;
        if (row != nullptr && row->AlwaysAnime != 0) return kGxTaskWakeEveryFrame;
    }
    return kGxTaskWakeOnInput;
}

VosTaskDungeonActor::VosTaskDungeonActor(GxTaskBase* parent, VosDungeonScene* scene, VosUserDungeon* dungeon)
    : GxTaskBase(parent, u"VosTaskDungeonActor", nullptr, 0), m_pScene(scene), m_pDungeon(dungeon) {}

int32_t VosTaskDungeonActor::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    VosUserStage* stage = m_pDungeon != nullptr ? m_pDungeon->GetPlayerUserStage() : nullptr;
    if (stage == nullptr) return 0;
    // The actors keep pace with the player: the same steps a frame.
    const int32_t steps = VosDungeonWalkStepsPerFrame();
    // The pending test is repeated before every step, so an action that arises during one step
    // holds back the remaining steps of the same frame.
    for (int32_t i = 0; i < steps; ++i) {
        if (m_pScene == nullptr || m_pScene->HasNoPendingPlayerActions()) stage->UpdateActors(i, kAll);
    }
    stage->UpdateActorMatrices(VosStageView::FromCamera(GxGraphics::GetCamera()), kAll);
    return 0;
}

int64_t VosTaskDungeonActor::GetNextWake(int64_t /*frameUs*/) const {
    const VosUserStage* stage = m_pDungeon != nullptr ? m_pDungeon->GetPlayerUserStage() : nullptr;
    if (stage == nullptr) return kGxTaskWakeOnInput;
    for (const auto& [name, actor] : stage->GetActors()) {
        if (!actor->m_Visible) continue;
        if (VosMotionAnimates(actor->m_pCurrentMotion)) return kGxTaskWakeEveryFrame;
        // The stage keeps its actors under a common base, and the cast gives null for those that
        // are not enemies. An enabled, movable enemy needs every frame even when its current
        // motion is still.
        const auto* enemy = dynamic_cast<const VosUserStageEnemy*>(actor.get());
        if (enemy != nullptr && enemy->IsEnabled() && enemy->m_Movable) return kGxTaskWakeEveryFrame;
    }
    return kGxTaskWakeOnInput;
}
