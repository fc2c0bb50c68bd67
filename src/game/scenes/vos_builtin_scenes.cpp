// The scene-jump, heroine-event, hub, battle, tutorial and round-data built-ins.
#include "core/core.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "foundation/file_handle.h"
#include "foundation/log.h"
#include "game/battle/vos_round_data.h"
#include "game/scenes/vos_builtin_internal.h"
#include "scenes/system/seq_system.h"

namespace {

// Script handlers that prepare and start scene changes, and set the hub, heroine, battle and
// tutorial state in the player record. Those that jump store their settings first and then ask the
// task manager to move worker 0 to the named scene. The helpers that find the player record, show
// a notice and request a jump are defined here too and shared with the other built-ins. Handlers
// return true even when they reject their input, so a bad argument never stops the script.
constexpr int32_t kPlayerDeckCount = 10;  // decks 0-9 are the player's

// The record is looked up on each call, because the player record behind it can change once the
// core has its own.
VosUserDataBattleParam& Battle() {
    return VosBuiltinUserData().m_BattleParam;
}

}  // namespace

// The core instance itself must already be set. Only its user data may be null, and then the
// global record stands in.
VosUserData& VosBuiltinUserData() {
    VosUserData* user = VosCore::GetInstance()->GetUserData();
    return user != nullptr ? *user : VosGetUserData();
}

void VosAddInfoNotice(const GxWString& text) {
    GxAddUserNotice(text, u"icon_info", 1, 0xFFFFFFFFu);
}

void VosJumpToScene(const GxWChar* sceneName, int32_t startMode, int32_t startValue) {
    GxTaskManage* manager = GxCore::GetInstance()->GetTaskManage();
    // A null manager also gives a null scene, so the one check below covers both cases and the
    // manager is valid after it.
    GxTaskBase* scene = manager != nullptr ? manager->FindTaskByName(sceneName) : nullptr;
    if (scene == nullptr) {
        GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", GxWString(sceneName));
        return;
    }
    // The manager takes the start value before the start mode, the reverse of this function's own
    // parameters. Swapping them would compile silently, as both are integers.
    manager->ChangeSequence(0, scene, startValue, startMode);
}

VOS_BUILTIN(JumpToMain) {
    VosJumpToScene(u"SeqVosMain");
    return true;
}

VOS_BUILTIN(JumpToDeckEdit) {
    VosJumpToScene(u"SeqVosDeck");
    return true;
}

VOS_BUILTIN(JumpToBattleLoader) {
    VOS_CALL;
    // Only the player's own decks can be fought with.
    int32_t deck = call.IntOr(0, 0);
    // A bad index is reported but does not cancel the jump: deck 10 falls back to deck 0 and the
    // battle still loads.
    if (deck < 0 || deck >= kPlayerDeckCount) {
        call.Report(u"卡组编号无效 %d", deck);
        deck = 0;
    }
    Battle().m_BattleUseDeck = deck;
    // This replaces a limit left by an earlier encounter: after a limit of 12 the loader starts
    // with -1.
    Battle().m_TurnLimit = -1;
    VosJumpToScene(u"SeqVosBattleLoader");
    return true;
}

VOS_BUILTIN(JumpToEncount) {
    VOS_CALL;
    // Without arguments the kind is 2 and the turn limit -1.
    Battle().m_BattleKind = call.IntOr(0, 2);
    Battle().m_TurnLimit = call.IntOr(1, -1);
    VosJumpToScene(u"SeqVosEncount");
    return true;
}

VOS_BUILTIN(JumpToComposite) {
    VOS_CALL;
    VosJumpToScene(u"SeqVosCompositeBaseSelect", call.IntOr(0, 0));
    return true;
}

VOS_BUILTIN(JumpToResult) {
    VOS_CALL;
    const GxWString label = call.Arg(0).ToStr();
    // An empty label cancels the jump and keeps the label stored before.
    if (label.empty()) {
        call.Report(u"リザルト画面後の次のイベントラベルを設定してください");
        return true;
    }
    // The label is stored ahead of the jump request, so it is in the record by the time the scene
    // changes.
    VosBuiltinUserData().m_ResultNextLabel = label;
    VosJumpToScene(u"SeqVosResultGetExp");
    return true;
}

VOS_BUILTIN(JumpToTakeOver) {
    VOS_CALL;
    const GxWString label = call.Arg(0).ToStr();
    if (label.empty()) {
        call.Report(u"请指定继承画面的事件标签");
        return true;
    }
    GxTaskManage* manager = GxCore::GetInstance()->GetTaskManage();
    GxTaskBase* scene = manager != nullptr ? manager->FindTaskByName(u"SeqVosTakeOver") : nullptr;
    // This label goes into the scene object, not the player record. The cast gives null for a
    // missing scene or one that takes no label, and the jump below reports a missing scene.
    if (auto* target = dynamic_cast<VosEventLabelTarget*>(scene)) target->SetEventLabel(label);
    VosJumpToScene(u"SeqVosTakeOver");
    return true;
}

VOS_BUILTIN(JumpToShopSell) {
    VOS_CALL;
    VosJumpToScene(u"SeqVosShopSell", call.IntOr(0, 0));
    return true;
}

VOS_BUILTIN(SetHeroineBtnEnable) {
    VOS_CALL;
    // The script passes the event name first and the state second, while the record takes the
    // state first. Only values above 0 switch the button on, so -1 switches it off.
    VosBuiltinUserData().m_HeroineEvent.SetBtnEnable(call.Arg(1).ToInt() > 0,
                                                     VosUserDataHeroineEvent::kByScene, call.Arg(0).ToStr());
    return true;
}

VOS_BUILTIN(SetHeroineBtnVisible) {
    VOS_CALL;
    VosBuiltinUserData().m_HeroineEvent.SetBtnVisible(call.Arg(1).ToInt() > 0,
                                                      VosUserDataHeroineEvent::kByScene, call.Arg(0).ToStr());
    return true;
}

VOS_BUILTIN(SetHeroineEventComplete) {
    VOS_CALL;
    VosUserDataHeroineEvent& events = VosBuiltinUserData().m_HeroineEvent;
    // An unknown event name is ignored without a report.
    if (auto* record = events.FindEvent(VosUserDataHeroineEvent::kByScene, call.Arg(0).ToStr()))
        record->m_IsComplete = call.Arg(1).ToInt() > 0 ? 1 : 0;
    return true;
}

VOS_BUILTIN(ClearAllHeroineEvent) {
    VosUserDataHeroineEvent& events = VosBuiltinUserData().m_HeroineEvent;
    // The loop must go by reference so that the cleared flags reach the stored records. Completion
    // is left alone.
    for (VosUserDataHeroineEvent::Record& record : events.GetRecords()) {
        record.m_IsEnable = 0;
        record.m_IsVisible = 0;
        // The button is refreshed after both flags are cleared, so it is updated from the new
        // state.
        events.UpdateEventButton(&record);
    }
    return true;
}

VOS_BUILTIN(IsFreeDuelEnable) {
    VOS_CALL;
    VosSetIntResult(result, VosBuiltinUserData().m_Enemy.IsFreeDuelEnable(call.Arg(0).ToStr()) ? 1 : 0);
    return true;
}

VOS_BUILTIN(SetFreeDuelEnable) {
    VOS_CALL;
    // An enemy without a record is skipped silently.
    if (auto* record = VosBuiltinUserData().m_Enemy.FindEnemy(true, call.Arg(0).ToStr()))
        record->m_IsFreeDuelEnable = call.Arg(1).ToInt() > 0;
    return true;
}

VOS_BUILTIN(SetStandCharaMain) {
    VOS_CALL;
    std::vector<GxWString>& layers = VosBuiltinUserData().m_MainStandLayerNames;
    // The old list goes first, so a rejected call leaves a shorter list and not the previous one:
    // "c", "", "f" leaves just "c".
    layers.clear();
    // Each name goes in only after the one before it: a gap stops the list there.
    const GxWChar* const missing[] = {u"角色名未找到 %s", u"未找到基础图像文件名 %s",
                                      u"未找到头像图像文件名 %s"};
    for (int32_t i = 0; i < 3; ++i) {
        const GxWString layer = call.Arg(i).ToStr();
        if (layer.empty()) {
            call.Report(missing[i], layer);
            return true;
        }
        layers.push_back(layer);
    }
    return true;
}

VOS_BUILTIN(SetCharaMessage) {
    VOS_CALL;
    VosBuiltinUserData().m_CharaMessage = call.Arg(0).ToStr();
    return true;
}

VOS_BUILTIN(SetStoryBtnEnable) {
    VOS_CALL;
    VosBuiltinUserData().m_IsStoryBtnEnable = call.Arg(0).ToInt() > 0;
    return true;
}

VOS_BUILTIN(SetCompositeAndDeckEditBtnEnable) {
    VOS_CALL;
    VosBuiltinUserData().m_IsCompositeAndDeckEditBtnEnable = call.Arg(0).ToInt() > 0;
    return true;
}

VOS_BUILTIN(SetBattleCharaName) {
    VOS_CALL;
    Battle().m_EnemyName = call.Arg(0).ToStr();
    return true;
}

VOS_BUILTIN(GetBattleResult) {
    VosSetIntResult(result, Battle().m_BattleResult);
    return true;
}

VOS_BUILTIN(SetBattleKind) {
    VOS_CALL;
    Battle().m_BattleKind = call.Arg(0).ToInt();
    return true;
}

VOS_BUILTIN(GetBattleKind) {
    VosSetIntResult(result, Battle().m_BattleKind);
    return true;
}

VOS_BUILTIN(ClearBattleTutorialPage) {
    Battle().m_BattleTutorials.clear();
    return true;
}

VOS_BUILTIN(AddBattleTutorialPage) {
    VOS_CALL;
    const GxWString tutorial = call.Arg(0).ToStr();
    if (tutorial.empty()) {
        call.Report(u"未找到新手教程文件名 %s", tutorial);
        return true;
    }
    const double x = call.Given(4) ? call.Arg(4).ToFloat() : 0.0;
    const double y = call.Given(5) ? call.Arg(5).ToFloat() : 0.0;
    // Both coordinates are tested before the narrowing to float. A value such as 1e300 is reported
    // and no page is added.
    if (!call.FiniteOrReport({x, y})) return true;
    const GxVector2 position(static_cast<float>(x), static_cast<float>(y));
    // The script's order is tutorial name, text, number, image, x, y, while the record takes the
    // number first.
    Battle().AddBattleTutorialPage(call.IntOr(2, 0), tutorial, call.Arg(1).ToStr(), call.Arg(3).ToStr(),
                                   position);
    return true;
}

VOS_BUILTIN(ClearFixMembers) {
    Battle().m_FixMembers.clear();
    return true;
}

VOS_BUILTIN(AddFixMembers) {
    VOS_CALL;
    const GxWString member = call.Arg(0).ToStr();
    // The name must match a shared party record, so "hero" is right here and not the "PLhero" of
    // the card table.
    if (VosBuiltinUserData().FindCommonPartyParam(member) == nullptr) {
        call.Report(u"匹配成员未找到 %s", member);
        return true;
    }
    Battle().AddFixMember(member, call.IntOr(1, 0) != 0);
    return true;
}

VOS_BUILTIN(SetNextSceneLabelResult) {
    VOS_CALL;
    // Unlike the result jump, this stores the label without changing scene and accepts an empty
    // one.
    VosBuiltinUserData().m_ResultNextLabel = call.Arg(0).ToStr();
    return true;
}

VOS_BUILTIN(GetExistRoundData) {
    // The result is 0 for no file, 1 for one on disk and 2 for one found in a pack, so a script
    // can test it as a flag.
    VosSetIntResult(result, GxFileExists(VosCore::GetRoundDataPath()));
    return true;
}

// Without round data nothing is written, and the script is not told.
VOS_BUILTIN(SaveRoundData) {
    // The writer goes through a temporary file renamed over the old one.
    if (VosUserRoundData* round = VosCore::GetInstance()->GetRoundData())
        round->SaveFile(true, VosCore::GetRoundDataPath());
    return true;
}
