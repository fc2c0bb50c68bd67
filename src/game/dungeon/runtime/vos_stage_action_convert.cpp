// The actions a trodden, clicked or met owner queues on the player, made from
// its master's action records in a fixed order.
#include "foundation/log.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/runtime/vos_user_stage_entity.h"

namespace {

constexpr const char16_t* kMissingMaster = u"マスターデータがNULLです";

// Queues a new action stamped with the stage and owner, and returns it so the caller can fill in
// the rest.
template <typename Action>
Action& Append(VosUserStageActionList& list, int32_t stageIndex, const GxWString& owner) {
    auto action = std::make_unique<Action>();
    action->m_DungeonID = stageIndex;
    action->m_OwnerObjectName = owner;
    // Taken before the move, which leaves `action` null. The reference is to the heap object, so
    // it stays valid when the list grows.
    Action& made = *action;
    list.push_back(std::move(action));
    return made;
}

// Once-only is expressed as an ordinary change-self action that disables the owner's action.
// Callers queue it ahead of the owner's other steps.
void AppendOnceOnly(VosUserStageActionList& list, int32_t stageIndex, const GxWString& owner) {
    Append<VosUserStageActionChangeSelf>(list, stageIndex, owner).m_ChangeSelf.m_ChangeStateType =
        kVosChangeDisableAction;
}

void AppendScript(VosUserStageActionList& list, int32_t stageIndex, const GxWString& owner,
                  const VosStageActionScript& script) {
    // An empty label name means the master has no script, and nothing is queued.
    if (!script.m_LabelName.empty())
        Append<VosUserStageActionScript>(list, stageIndex, owner).m_Script = script;
}

void AppendChangeStateAndJump(VosUserStageActionList& list, int32_t stageIndex, const GxWString& owner,
                              const VosStageActionChangeState& change, const VosStageActionJump& jump) {
    // A change needs both a type and at least one target; with either missing it is left out. The
    // jump is queued last, behind the changes to the stage being left.
    if (change.m_ChangeStateType != kVosChangeNone && !change.m_TargetNames.empty())
        Append<VosUserStageActionChangeState>(list, stageIndex, owner).m_ChangeState = change;
    if (!jump.m_StageName.empty()) Append<VosUserStageActionJump>(list, stageIndex, owner).m_Jump = jump;
}

// An object's steps; a treasure's items come after the Script.
void AppendObjectActions(VosUserStageActionList& list, int32_t stageIndex, const GxWString& owner,
                         const VosStageObject& master, const VosStageActionAddItem* items) {
    // The order of these steps is the order in the queue. A once-only treasure with a script, two
    // items and a jump gives four actions: change self (disable), script, add item, jump.
    if (master.m_OnlyOnceTime) AppendOnceOnly(list, stageIndex, owner);
    AppendScript(list, stageIndex, owner, master.m_Script);
    // One action carries the whole item list, however many items there are.
    if (items != nullptr && !items->m_Items.empty())
        Append<VosUserStageActionAddItem>(list, stageIndex, owner).m_AddItem = *items;
    // This is separate from the once-only step, so a master with both queues two change-self
    // actions.
    if (master.m_ChangeSelf.m_ChangeStateType != kVosChangeNone)
        Append<VosUserStageActionChangeSelf>(list, stageIndex, owner).m_ChangeSelf = master.m_ChangeSelf;
    AppendChangeStateAndJump(list, stageIndex, owner, master.m_ChangeState, master.m_Jump);
}

}  // namespace

void VosUserStageObject::ConvertStageActionList(VosUserStageActionList& list, int32_t stageIndex) {
    // The cast gives null for a missing master and for one of another type alike; both are
    // reported and leave the list untouched.
    const auto* master = dynamic_cast<const VosStageObject*>(m_pMaster);
    if (master == nullptr) {
        GxPrintError(u"%s/%s", u"VosUserStageObject::ConvertStageActionList", kMissingMaster);
        return;
    }
    AppendObjectActions(list, stageIndex, m_Name, *master, nullptr);
}

void VosUserStageTreasure::ConvertStageActionList(VosUserStageActionList& list, int32_t stageIndex) {
    // Checked as a plain object first, because a treasure still runs the common steps when its
    // master carries no items.
    const auto* master = dynamic_cast<const VosStageObject*>(m_pMaster);
    if (master == nullptr) {
        GxPrintError(u"%s/%s", u"VosUserStageTreasure::ConvertStageActionList", kMissingMaster);
        return;
    }
    // A treasure twin bound to a plain object master hands out nothing.
    const auto* treasure = dynamic_cast<const VosStageTreasure*>(master);
    AppendObjectActions(list, stageIndex, m_Name, *master,
                        treasure != nullptr ? &treasure->m_AddItem : nullptr);
}

void VosUserStageActor::ConvertStageActionList(VosUserStageActionList& list, int32_t stageIndex) {
    const auto* master = dynamic_cast<const VosStageActor*>(m_pMaster);
    if (master == nullptr) {
        GxPrintError(u"%s/%s", u"VosUserStageActor::ConvertStageActionList", kMissingMaster);
        return;
    }
    // An actor queues its script at most; once-only, state changes and jumps are not looked at
    // here.
    AppendScript(list, stageIndex, m_Name, master->m_Script);
}

void VosUserStageEnemy::ConvertStageActionList(VosUserStageActionList& list, int32_t stageIndex) {
    const auto* master = dynamic_cast<const VosStageActor*>(m_pMaster);
    if (master == nullptr) {
        GxPrintError(u"%s/%s", u"VosUserStageEnemy::ConvertStageActionList", kMissingMaster);
        return;
    }
    AppendScript(list, stageIndex, m_Name, master->m_Script);
    // The preset is looked up by the index in use at this moment. With no preset, or one without
    // an encounter name, the enemy queues only its script.
    const VosStageEnemyPreset* preset = GetPreset(m_UsingPresetIndex);
    // The encounter goes behind the script, so the script is ahead of the battle in the queue.
    if (preset != nullptr && !preset->m_EncounterName.empty())
        Append<VosUserStageActionEncountEnemy>(list, stageIndex, m_Name).SetFromPreset(*preset);
}

void VosUserStageRegionParam::ConvertStageActionList(VosUserStageActionList& list, int32_t stageIndex) const {
    if (m_pMaster == nullptr) {
        GxPrintError(u"%s/%s", u"VosUserStageRegionParam::ConvertStageActionList", kMissingMaster);
        return;
    }
    // A region's actions carry the region name from the master as their owner, where the entities
    // above use their own m_Name.
    const GxWString& owner = m_pMaster->m_RegionName;
    // Same order as for objects, but without items or a change-self record: the once-only step is
    // the only change a region queues on itself here.
    if (m_pMaster->m_OnlyOnceTime) AppendOnceOnly(list, stageIndex, owner);
    AppendScript(list, stageIndex, owner, m_pMaster->m_Script);
    AppendChangeStateAndJump(list, stageIndex, owner, m_pMaster->m_ChangeState, m_pMaster->m_Jump);
}
