#include "game/dungeon/runtime/vos_user_dungeon.h"

#include "foundation/content_sync.h"
#include "foundation/log.h"
#include "game/battle/vos_user_battle_param.h"
#include "game/battle/vos_user_data.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_record.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"

namespace {

// A stored stage holds at least its name, two ids, a flag, the preset and
// three lists.
constexpr int32_t kStageValues = 8;

}  // namespace

VosUserDungeon::VosUserDungeon(VosStageArray* stages)
    : m_pStages(stages), m_pPlayer(std::make_unique<VosUserStagePlayer>()) {
    Reset();
}

VosUserDungeon::~VosUserDungeon() = default;

void VosUserDungeon::Reset() {
    m_IsVisibleMinimap = m_IsAutoTurn = m_IsAutoPitch = m_IsExitBtnEnabled = true;
    for (size_t i = 0; i < m_DummyBool.size(); ++i) {
        m_DummyBool[i] = i >= 4;
        m_DummyS32[i] = 0;
    }
    m_IsEncountOff = false;
    m_pPlayer->Reset();
    for (auto& stage : m_UserStages) stage = std::make_unique<VosUserStage>();
}

bool VosUserDungeon::Write(GxContentWriterBase& writer) const {
    writer.WriteBool("m_IsVisibleMinimap", m_IsVisibleMinimap);
    writer.WriteBool("m_IsAutoTurn", m_IsAutoTurn);
    writer.WriteBool("m_IsAutoPitch", m_IsAutoPitch);
    writer.WriteBool("m_IsExitBtnEnabled", m_IsExitBtnEnabled);
    for (const bool flag : m_DummyBool) writer.WriteBool("m_DummyBool", flag);
    for (const int32_t value : m_DummyS32) writer.WriteS32("m_DummyS32", value);
    m_pPlayer->Write(writer);
    // Built stages of loaded masters, and every stage the story made playable:
    // the hub's explore areas are table rows without a stage file, never built,
    // and their flag is all that opens the dungeon again after a load.
    const DBVosDungeon& table = VosGetGameTables().m_Dungeon;
    std::array<int32_t, kStageCount> saved{};
    int32_t count = 0;
    for (int32_t i = 0; i < kStageCount; ++i) {
        const VosUserStage& stage = *m_UserStages[static_cast<size_t>(i)];
        const VosStage* master = m_pStages != nullptr ? m_pStages->PeekStage(i) : nullptr;
        const bool builtOnItsMaster =
            master != nullptr && !master->m_BasicInfo.m_StageName.empty() && stage.IsBuilt();
        const DBVosDungeonRow* row = table.PeekRecord(i);
        const bool playable = stage.m_IsPlayable && row != nullptr && !row->Name.empty();
        if (builtOnItsMaster || playable) saved[static_cast<size_t>(count++)] = i;
    }
    writer.ListBegin("m_pUserStageArray", "", static_cast<uint32_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        const int32_t index = saved[static_cast<size_t>(k)];
        writer.ListItemBegin();
        const DBVosDungeonRow* row = table.GetRecord(index);
        writer.WriteString("m_Name", row != nullptr ? row->Name : GxWString());
        m_UserStages[static_cast<size_t>(index)]->Write(writer);
        writer.ListItemEnd();
    }
    writer.ListEnd();
    return writer.GetErrorCount() == 0;
}

bool VosUserDungeon::Read(GxContentReaderBase& reader) {
    reader.ReadBool("m_IsVisibleMinimap", &m_IsVisibleMinimap);
    reader.ReadBool("m_IsAutoTurn", &m_IsAutoTurn);
    reader.ReadBool("m_IsAutoPitch", &m_IsAutoPitch);
    reader.ReadBool("m_IsExitBtnEnabled", &m_IsExitBtnEnabled);
    for (bool& flag : m_DummyBool) reader.ReadBool("m_DummyBool", &flag);
    for (int32_t& value : m_DummyS32) reader.ReadS32("m_DummyS32", &value);
    // Whatever the stages' list holds, every stage is bound to its master;
    // a set-up stage of a loaded master is first brought in step with it, so
    // a save made with older stage files keeps no twin whose master is gone
    // and gains the new masters' twins.
    struct BindAtEnd {
        VosUserDungeon& dungeon;
        ~BindAtEnd() {
            if (dungeon.m_pStages == nullptr) return;
            for (int32_t i = 0; i < kStageCount; ++i) {
                const VosStage* master = dungeon.m_pStages->PeekStage(i);
                if (master == nullptr) continue;
                VosUserStage& stage = *dungeon.m_UserStages[static_cast<size_t>(i)];
                if (!master->m_BasicInfo.m_StageName.empty() && stage.IsBuilt()) {
                    stage.SyncObjects(*master, stage.m_PresetIndex);
                    stage.SyncActors(*master, stage.m_PresetIndex);
                }
                stage.Bind(*master);
            }
        }
    } bindAtEnd{*this};
    if (!m_pPlayer->Read(reader)) return false;
    uint32_t count = 0;
    const int32_t before = reader.GetErrorCount();
    reader.ListBegin("m_pUserStageArray", &count);
    if (reader.GetErrorCount() != before) return false;
    if (!VosCheckListCount(reader, count, kStageValues, u"VosUserDungeon::Read")) return false;
    const DBVosDungeon& table = VosGetGameTables().m_Dungeon;
    const bool complete = GxContentReadRecordsWhile(reader, count, [&] {
        reader.ListItemBegin();
        GxWString name;
        reader.ReadString("m_Name", name);
        const int32_t id = table.FindIDByName(name, 0);
        // A stage the table does not hold is read so the next ones stay in step.
        VosUserStage scratch;
        VosUserStage& stage = id > 0 && id < kStageCount ? *m_UserStages[static_cast<size_t>(id)] : scratch;
        const bool ok = stage.Read(reader);
        reader.ListItemEnd();
        return ok;
    });
    if (!VosEndList(reader, complete, before)) return false;
    return reader.GetErrorCount() == 0;
}

void VosUserDungeon::EnterStageAtStart(const GxWString& stageName) {
    m_pPlayer->EnterStageAtStart(m_pStages, stageName);
}

VosStage* VosUserDungeon::GetPlayerStage() const {
    return m_pStages != nullptr ? m_pStages->GetStage(m_pPlayer->GetStageIndex()) : nullptr;
}

VosUserStage* VosUserDungeon::GetUserStage(int32_t index) const {
    return index >= 0 && index < kStageCount ? m_UserStages[static_cast<size_t>(index)].get() : nullptr;
}

VosUserStage* VosUserDungeon::GetPlayerUserStage() const {
    return GetUserStage(m_pPlayer->GetStageIndex());
}

void VosUserDungeon::OnReturnFromBattle(int32_t result, const VosUserStageEncountInfo& encounter) {
    const int32_t id = VosGetGameTables().m_Dungeon.FindIDByName(encounter.m_StageName, 0);
    VosUserStage* stage = id != 0 ? GetUserStage(id) : nullptr;
    if (stage == nullptr) return;
    VosUserStagePlayer& player = *m_pPlayer;
    switch (result) {
        case kVosBattleWon:
            // The beaten enemy hides; an actor of that name that is no enemy is reported.
            if (VosUserStageEnemy* enemy = VosFindActorEnemy(*stage, encounter.m_ObjectName))
                enemy->m_Visible = false;
            player.CancelWalkPath();
            break;
        case kVosBattleLost:
        case kVosBattleEscaped: {
            player.RewindWalkPathLog(1);
            player.m_WalkPathList.clear();
            player.PlaceAtBlock(player.GetLastLogBlockPos());
            const int32_t direction = player.GetLastLogDir();
            if (direction != kVosDirNone) player.m_Angle = VosAngleFromDirection(direction);
            player.m_ShowAngle = static_cast<float>(player.m_Angle);
            break;
        }
        default:
            return;
    }
    player.m_Elapsed = 0;
    player.m_Total = VosUserStagePlayer::kGraceFrames;
    player.m_Param0 = 0;
}

VosUserDungeon* VosGetUserDungeon() {
    return dynamic_cast<VosUserDungeon*>(&VosGetUserData().GetDungeon());
}
