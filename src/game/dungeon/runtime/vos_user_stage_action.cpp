/*
 * Carries out the queued stage events: scripts, state changes, floor jumps, item gains,
 * encounters, an abort and two waits. Execute is called once a frame and returns false while the
 * action still has to wait; on its last call it sets m_IsFinished and returns true, also when the
 * work failed, so one bad record does not hold up the queue. State changes go to the user stage
 * found by m_DungeonID, screen work goes through the scene pointer, and an encounter leaves its
 * record in the shared user data. After a load, VosCreateUserStageAction makes the object first
 * and Read then fills it, so progress such as m_FirstCalled carries on from the save.
 */
#include "game/dungeon/runtime/vos_user_stage_action.h"

#include "foundation/content_sync.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/string_util.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_battle_param.h"
#include "game/battle/vos_user_data.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/runtime/vos_dungeon_scene.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "scenes/system/seq_system.h"
#include "script/script_host.h"
#include "script/worker.h"

namespace {

// The user stage and master of an action's stage; both null when either is
// missing (no record, no master loaded, an index from a damaged save).
struct ActionStage {
    VosUserStage* user = nullptr;
    const VosStage* master = nullptr;
};

// Gives both pointers or neither, so callers test only `user` before they dereference `master`.
// The stage table is checked first because the master lookup goes through it.
ActionStage FindActionStage(const VosUserDungeon* dungeon, int32_t index) {
    if (dungeon == nullptr || dungeon->GetStages() == nullptr) return {};
    VosUserStage* user = dungeon->GetUserStage(index);
    const VosStage* master = dungeon->GetStages()->GetStage(index);
    if (user == nullptr || master == nullptr) return {};
    return {user, master};
}

// A scene change the missing dungeon screen cannot make is reported as the
// screen reports a missing target.
void ReportMissingScene(const GxWChar* sceneName) {
    GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", GxWString(sceneName));
}

}  // namespace

bool VosUserStageActionBase::Execute(VosDungeonScene* /*scene*/, VosUserDungeon* /*dungeon*/) {
    m_IsFinished = true;
    return true;
}

// Read takes the fields in this same order, so a change here needs the same change there. The
// result reflects the whole stream: an error made before this action also gives false.
bool VosUserStageActionBase::Write(GxContentWriterBase& writer) const {
    writer.WriteS32("m_StageActionType", m_StageActionType);
    writer.WriteS32("m_DungeonID", m_DungeonID);
    writer.WriteString("m_OwnerObjectName", m_OwnerObjectName);
    writer.WriteBool("m_IsFinished", m_IsFinished);
    WriteClass(writer);
    return writer.GetErrorCount() == 0;
}

bool VosUserStageActionBase::Read(GxContentReaderBase& reader) {
    // The value is dropped on purpose. The call steps over the stored code, and m_StageActionType
    // stays as the constructor set it.
    reader.GetS32("m_StageActionType");
    reader.ReadS32("m_DungeonID", &m_DungeonID);
    reader.ReadString("m_OwnerObjectName", m_OwnerObjectName);
    reader.ReadBool("m_IsFinished", &m_IsFinished);
    ReadClass(reader);
    return reader.GetErrorCount() == 0;
}

GxWString VosUserStageActionBase::Describe() const {
    return u"STGACTTYPE_NONE : ---";
}

// ---------------------------------------------------------------------------

GxWString VosUserStageActionScript::Describe() const {
    return GxFormatString(u"STGACTTYPE_EXEC_SCRIPT : %s", m_Script.m_LabelName);
}

// The flag is saved with the script record so that a loaded action does not start its label a
// second time. It then only waits on the worker, and finishes at once if that is idle.
void VosUserStageActionScript::WriteClass(GxContentWriterBase& writer) const {
    m_Script.Write(writer);
    writer.WriteBool("m_FirstCalled", m_FirstCalled);
}

void VosUserStageActionScript::ReadClass(GxContentReaderBase& reader) {
    m_Script.Read(reader);
    reader.ReadBool("m_FirstCalled", &m_FirstCalled);
}

bool VosUserStageActionChangeSelf::Execute(VosDungeonScene* /*scene*/, VosUserDungeon* dungeon) {
    const ActionStage stage = FindActionStage(dungeon, m_DungeonID);
    // A missing stage and a refused change end in the same warning, because the null test comes
    // first and skips ApplyChange.
    if (stage.user == nullptr || !stage.user->ApplyChange(m_OwnerObjectName, m_ChangeSelf.m_ChangeStateType))
        GxPrintSlightError(u"STGACTTYPE_CHANGE_SELF 適用エラー %s", m_OwnerObjectName);
    // The walk grid is derived from the twins and regions, so it must follow the change. It is
    // rebuilt after a refused change too; the master is present whenever the user stage is.
    if (stage.user != nullptr) stage.user->RebuildObstacles(*stage.master);
    m_IsFinished = true;
    return true;
}

bool VosUserStageActionChangeState::Execute(VosDungeonScene* /*scene*/, VosUserDungeon* dungeon) {
    const ActionStage stage = FindActionStage(dungeon, m_DungeonID);
    // Targets are independent: with three names of which the second is unknown, the first and
    // third still change and one warning is given. Without a stage, every target is warned about.
    for (const GxWString& target : m_ChangeState.m_TargetNames) {
        if (stage.user == nullptr || !stage.user->ApplyChange(target, m_ChangeState.m_ChangeStateType))
            GxPrintSlightError(u"STGACTTYPE_CHANGE_STATE 適用エラー %s", target);
    }
    // Rebuilt once after the loop rather than per target, since walks need only the final state.
    if (stage.user != nullptr) stage.user->RebuildObstacles(*stage.master);
    m_IsFinished = true;
    return true;
}

bool VosUserStageActionAddItem::Execute(VosDungeonScene* /*scene*/, VosUserDungeon* /*dungeon*/) {
    const DBVosCard& cards = VosGetGameTables().m_Card;
    // The card pool must exist before this action runs; it is dereferenced even for an empty item
    // list.
    VosCardPool& pool = *VosGetUserData().m_CardPool;
    auto notify = [](const GxWString& text) { GxAddUserNotice(text, u"icon_info", 1, 0xFFFFFFFFu); };
    for (const GxWString& item : m_AddItem.m_Items) {
        // 0 is the fallback for an unknown name, so a row with ID 0 cannot be given out. The
        // remaining items are still handled.
        const int32_t id = cards.FindIDByName(item, 0);
        if (id == 0) {
            GxPrintSlightError(u"STGACTTYPE_ADD_ITEM 追加するアイテム名が不明 %s:%s", m_OwnerObjectName,
                               item);
            continue;
        }
        const DBVosCardRow& row = cards.GetRow(id);
        // Rows that cannot lead become one card each. The notice appears only if the pool returned
        // a card.
        if (row.LeaderEnableFlag == 0) {
            if (pool.AddCard(id, 1, false) != nullptr) notify(row.ShowName + u"到手了");
            continue;
        }
        // Members are looked up without the prefix: "PLabc" becomes "abc", while "abc" and "plabc"
        // stay as they are because the comparison is case-sensitive.
        const bool prefixed = row.Name.size() >= 2 && row.Name.compare(0, 2, u"PL") == 0;
        const GxWString member = prefixed ? row.Name.substr(2) : row.Name;
        switch (pool.AddMember(1, 0, member)) {
            case 0:
                notify(row.ShowName + u"成为了同伴");
                break;
            case kVosCardNoRow:
                GxPrintSlightError(u"メンバー名が見つからない %s:%s", m_OwnerObjectName, item);
                break;
            case kVosCardNone:
                GxPrintSlightError(u"リーダー作成失敗 %s:%s", m_OwnerObjectName, item);
                break;
            default:
                GxPrintSlightError(u"ガーディアン作成失敗 %s:%s", m_OwnerObjectName, item);
                break;
        }
    }
    m_IsFinished = true;
    return true;
}

bool VosUserStageActionScript::Execute(VosDungeonScene* /*scene*/, VosUserDungeon* /*dungeon*/) {
    GxKivWorker* worker = GxGetKivSystem().GetWorker();
    // The flag is set before the start is tried, so a label that fails is warned about once and
    // not tried again on later frames.
    if (!m_FirstCalled) {
        m_FirstCalled = true;
        // A stage index outside the table (a damaged save) reads the empty row.
        const GxWString& stageName = VosGetGameTables().m_Dungeon.GetRow(m_DungeonID).Name;
        // The whole path is lowered, not only the name: a row named "Dun01" gives "map/dun01.txt".
        const GxWString file = GxStringToLower(u"map/" + stageName + u".txt");
        GxKivVariableSet objname;
        objname.m_Name = u"objname";
        objname.m_Value.SetStr(m_OwnerObjectName);
        // The stacks are cleared before StartFrom, so nothing left by an earlier script is there
        // when the label begins. The owner's name reaches the script through `objname`.
        if (worker != nullptr) worker->ClearStacks();
        if (worker == nullptr || !worker->StartFrom(m_Script.m_LabelName, file, &objname))
            GxPrintSlightError(u"STGACTTYPE_EXEC_SCRIPT スクリプトファイルまたはラベルが見つからない %s:%s",
                               file, m_Script.m_LabelName);
    }
    // This asks about the worker as a whole, not about this label, so the action waits as long as
    // the worker runs anything. Without a worker it finishes in the first call.
    if (worker != nullptr && worker->IsRunning()) return false;
    m_IsFinished = true;
    return true;
}

GxWString VosUserStageActionChangeSelf::Describe() const {
    return GxFormatString(u"STGACTTYPE_CHANGE_SELF : %s",
                          VosStageChangeCodeLabel(m_ChangeSelf.m_ChangeStateType));
}

GxWString VosUserStageActionChangeState::Describe() const {
    return GxFormatString(u"STGACTTYPE_CHANGE_STATE : %s",
                          VosStageChangeCodeLabel(m_ChangeState.m_ChangeStateType));
}

bool VosUserStageActionJump::Execute(VosDungeonScene* scene, VosUserDungeon* /*dungeon*/) {
    if (scene != nullptr)
        scene->ChangeFloor(m_Jump.m_StageName, m_Jump.m_Pos, m_Jump.m_DirType);
    else
        ReportMissingScene(u"SeqVosDungeonChange");
    m_IsFinished = true;
    return true;
}

GxWString VosUserStageActionJump::Describe() const {
    return GxFormatString(u"STGACTTYPE_JUMP_STAGE : %s(%d,%d)", m_Jump.m_StageName, m_Jump.m_Pos.x,
                          m_Jump.m_Pos.y);
}

GxWString VosUserStageActionEncountEnemy::Describe() const {
    return GxFormatString(u"STGACTTYPE_ENCOUNT_ENEMY : %s", m_Preset.m_EncounterName);
}

// `preset` must not be this action's own m_Preset: the reset on the first line would wipe the
// values before they are copied.
void VosUserStageActionEncountEnemy::SetFromPreset(const VosStageEnemyPreset& preset) {
    m_Preset = VosStageEnemyPreset{};
    m_Preset.m_EncounterName = preset.m_EncounterName;
    m_Preset.m_IsBoss = preset.m_IsBoss;
    m_Preset.m_OffsetLV = preset.m_OffsetLV;
    m_Preset.m_EnemyPropertyFlags = preset.m_EnemyPropertyFlags;
}

// Two stages are involved: the row with the level offset and script name comes from m_DungeonID,
// while the labels and stage name come from where the player stands now.
void VosUserStageActionEncountEnemy::FillEncountInfo(const VosUserDungeon& dungeon,
                                                     VosUserStageEncountInfo& info) const {
    const DBVosDungeonRow& row = VosGetGameTables().m_Dungeon.GetRow(m_DungeonID);
    info.m_IsEncountBattle = true;
    info.m_IsBoss = m_Preset.m_IsBoss;
    // Only bit 0x8 counts: flags 0x5 allow escape, flags 0xC bar it.
    info.m_IsAllowEscape = (m_Preset.m_EnemyPropertyFlags & 0x8u) == 0;
    info.m_IsReturnToDungeon = true;
    // A row offset of 1 is neutral: preset 3 with row 1 gives 3, and preset 3 with row 5 gives 7.
    info.m_OffsetLV = m_Preset.m_OffsetLV + row.OffsetLV - 1;
    // Cleared first so that a reused `info` keeps no labels of an earlier enemy when the lookup
    // below finds none.
    info.m_VictoryLabel.clear();
    info.m_DefeatedLabel.clear();
    info.m_EscapeLabel.clear();
    // Twins carry their master's name, which need not be its key in the stage.
    if (const VosStage* stage = dungeon.GetPlayerStage()) {
        if (const auto* enemy =
                dynamic_cast<const VosStageEnemy*>(VosStageNameIndex(*stage).FindActor(m_OwnerObjectName))) {
            info.m_VictoryLabel = enemy->m_VictoryScript.m_LabelName;
            info.m_DefeatedLabel = enemy->m_DefeatScript.m_LabelName;
            info.m_EscapeLabel = enemy->m_EscapeScript.m_LabelName;
        }
    }
    info.m_ScriptName = u"map/" + row.Name + u".txt";
    info.m_StageName = dungeon.GetPlayer().GetStageName();
    info.m_ObjectName = m_OwnerObjectName;
    info.m_EnemyName = m_Preset.m_EncounterName;
}

bool VosUserStageActionEncountEnemy::Execute(VosDungeonScene* scene, VosUserDungeon* dungeon) {
    if (!m_FirstCalled) {
        if (scene != nullptr) {
            scene->PlayEncountEffect(u"EFE_ENCOUNTER", u"01", u"encounter");
            scene->StartEncountFlash();
            // The encounter screen's pictures decode while the effect plays.
            scene->PrepareScene(u"SeqVosEncount");
        }
        // Set with or without a screen, so an action loaded after this point skips the effect and
        // goes on to the battle.
        m_FirstCalled = true;
    }
    // Holds the scene change back until the effect has ended; without a screen there is nothing to
    // wait for.
    if (scene != nullptr && scene->IsEffectPlaying()) return false;
    if (dungeon == nullptr) {
        // No record to take the player's stage from: no battle is started.
        GxPrintSlightError(u"STGACTTYPE_ENCOUNT_ENEMY %s", m_OwnerObjectName);
    } else {
        VosUserStageEncountInfo info;
        FillEncountInfo(*dungeon, info);
        // Stored before the scene change, so the record is in place when the encounter scene
        // becomes current.
        VosGetUserData().m_BattleParam.m_EncountInfo = info;
        if (scene != nullptr)
            scene->ChangeScene(u"SeqVosEncount");
        else
            ReportMissingScene(u"SeqVosEncount");
    }
    m_IsFinished = true;
    return true;
}

void VosUserStageActionEncountEnemy::WriteClass(GxContentWriterBase& writer) const {
    m_Preset.Write(writer);
    writer.WriteBool("m_FirstCalled", m_FirstCalled);
}

void VosUserStageActionEncountEnemy::ReadClass(GxContentReaderBase& reader) {
    m_Preset.Read(reader);
    reader.ReadBool("m_FirstCalled", &m_FirstCalled);
}

// ---------------------------------------------------------------------------

bool VosUserStageActionWaitTime::Execute(VosDungeonScene* /*scene*/, VosUserDungeon* /*dungeon*/) {
    // A saved elapsed at the top of the range stays there rather than wrap.
    if (m_Elapsed < 0) m_Elapsed = 0;
    // The count goes up before the test, so a total of 3 returns false, false, true. A total of 0
    // or less finishes on the first call.
    if (m_Elapsed < INT32_MAX) ++m_Elapsed;
    if (m_Elapsed < m_Total) return false;
    // Brings a loaded count that lies past the total back to it: 10 of 5 counts to 11, then ends
    // as 5.
    m_Elapsed = m_Total;
    m_IsFinished = true;
    return true;
}

bool VosUserStageActionAbortDungeon::Execute(VosDungeonScene* scene, VosUserDungeon* /*dungeon*/) {
    if (scene != nullptr)
        scene->AbortDungeon();
    else
        GxPrintSlightError(u"STGACTTYPE_ABORT_DUNGEON %s", m_OwnerObjectName);
    m_IsFinished = true;
    return true;
}

bool VosUserStageActionWaitPlayerMove::Execute(VosDungeonScene* /*scene*/, VosUserDungeon* dungeon) {
    // This only polls the path and does not shorten it; actions queued behind it wait until the
    // list is empty.
    if (dungeon != nullptr && !dungeon->GetPlayer().m_WalkPathList.empty()) return false;
    m_IsFinished = true;
    return true;
}

GxWString VosUserStageActionWaitTime::Describe() const {
    return GxFormatString(u"STGACTTYPE_WAIT_TIME : %d/%d", m_Elapsed, m_Total);
}

void VosUserStageActionWaitTime::WriteClass(GxContentWriterBase& writer) const {
    writer.WriteS32("m_Elapsed", m_Elapsed);
    writer.WriteS32("m_Total", m_Total);
    writer.WriteS32("m_Param0", m_Param0);
}

void VosUserStageActionWaitTime::ReadClass(GxContentReaderBase& reader) {
    reader.ReadS32("m_Elapsed", &m_Elapsed);
    reader.ReadS32("m_Total", &m_Total);
    reader.ReadS32("m_Param0", &m_Param0);
}

// A new type code needs a case here, or its saved actions cannot be recreated. Callers must check
// for null, which a damaged code gives, and fill the returned object themselves, as it holds only
// defaults.
std::unique_ptr<VosUserStageActionBase> VosCreateUserStageAction(int32_t type) {
    switch (type) {
        case kVosActionNone:
            return std::make_unique<VosUserStageActionBase>();
        case kVosActionScript:
            return std::make_unique<VosUserStageActionScript>();
        case kVosActionChangeSelf:
            return std::make_unique<VosUserStageActionChangeSelf>();
        case kVosActionChangeState:
            return std::make_unique<VosUserStageActionChangeState>();
        case kVosActionJump:
            return std::make_unique<VosUserStageActionJump>();
        case kVosActionAddItem:
            return std::make_unique<VosUserStageActionAddItem>();
        case kVosActionEncountEnemy:
            return std::make_unique<VosUserStageActionEncountEnemy>();
        case kVosActionAbortDungeon:
            return std::make_unique<VosUserStageActionAbortDungeon>();
        case kVosActionWaitPlayerMove:
            return std::make_unique<VosUserStageActionWaitPlayerMove>();
        case kVosActionWaitTime:
            return std::make_unique<VosUserStageActionWaitTime>();
        default:
            return nullptr;
    }
}
