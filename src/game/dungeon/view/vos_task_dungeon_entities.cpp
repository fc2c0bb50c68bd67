#include "game/dungeon/view/vos_task_dungeon_entities.h"

#include "game/dungeon/runtime/vos_dungeon_scene.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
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
    stage->UpdateObjectMatrices(VosStageView::FromCamera(GxGraphics::GetCamera()), kAll);
    return 0;
}

VosTaskDungeonActor::VosTaskDungeonActor(GxTaskBase* parent, VosDungeonScene* scene, VosUserDungeon* dungeon)
    : GxTaskBase(parent, u"VosTaskDungeonActor", nullptr, 0), m_pScene(scene), m_pDungeon(dungeon) {}

int32_t VosTaskDungeonActor::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    VosUserStage* stage = m_pDungeon != nullptr ? m_pDungeon->GetPlayerUserStage() : nullptr;
    if (stage == nullptr) return 0;
    // The actors keep pace with the player: the same steps a frame.
    const int32_t steps = VosDungeonWalkStepsPerFrame();
    for (int32_t i = 0; i < steps; ++i) {
        if (m_pScene == nullptr || m_pScene->HasNoPendingPlayerActions()) stage->UpdateActors(i, kAll);
    }
    stage->UpdateActorMatrices(VosStageView::FromCamera(GxGraphics::GetCamera()), kAll);
    return 0;
}
