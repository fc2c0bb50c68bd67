/*
 * Turns the option's text into a stage, block and direction, then puts a fresh player record there
 * and queues the dungeon screen. Parsing checks only the shape of the text; the stage and block
 * themselves are checked when the start is made, against the name table and the master stages.
 * Independently, a frame observer waits for the encounter scene on worker 0, prints the encounter
 * held in the battle parameters and asks the core to quit.
 */
#include "app/start_dungeon.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "core/core.h"
#include "core/task_manage.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_user_data.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_layer.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"

namespace {

constexpr GxWChar kDungeonScene[] = u"SeqVosDungeon";
constexpr GxWChar kEncounterScene[] = u"SeqVosEncount";

// The whole text must be one number: for "12a" from_chars stops at the "a", short of the end, so
// it is refused, as are an empty text and a value beyond int32_t. A minus sign passes, a plus sign
// does not.
bool ParseInt(const std::string& text, int32_t* value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> SplitCommas(const std::string& text) {
    // Starting with one part, an empty text gives one empty part, and "cave,18," gives three, the
    // last of which ParseInt refuses.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

}  // namespace

bool GxParseDungeonStart(const std::string& text, GxPlayerDungeonStart* start, std::string* error) {
    *start = GxPlayerDungeonStart{};
    const std::vector<std::string> parts = SplitCommas(text);
    // Two parts would be an X without its Z.
    const bool shaped = parts.size() == 1 || parts.size() == 3 || parts.size() == 4;
    if (!shaped || parts[0].empty()) {
        *error = "--start-dungeon takes STAGE[,X,Z[,DIR]], not \"" + text + "\"";
        return false;
    }
    start->m_Stage = GxUtf8ToWide(parts[0]);
    if (parts.size() >= 3) {
        start->m_HasBlock = true;
        if (!ParseInt(parts[1], &start->m_X) || !ParseInt(parts[2], &start->m_Z)) {
            *error = "--start-dungeon: the block of \"" + text + "\" is not two whole numbers";
            return false;
        }
    }
    if (parts.size() == 4) {
        start->m_HasDirection = true;
        if (!ParseInt(parts[3], &start->m_Direction)) {
            *error = "--start-dungeon: the direction of \"" + text + "\" is not a whole number";
            return false;
        }
    }
    return true;
}

bool GxStartDungeon(const GxPlayerDungeonStart& start, const VosStageArray* stages, GxTaskManage& manager,
                    std::string* refusal) {
    const std::string name = GxWideToUtf8(start.m_Stage);
    // Id 0 means that no row has the name.
    const int32_t id = VosGetGameTables().m_Dungeon.FindIDByName(start.m_Stage, 0);
    const VosStage* master = id != 0 && stages != nullptr ? stages->GetStage(id) : nullptr;
    // A row whose stage file was not read has an empty master: nothing to walk on.
    if (master == nullptr || master->m_BasicInfo.m_StageName.empty()) {
        *refusal = "unknown stage " + name;
        return false;
    }
    GxPoint2 block = master->m_BasicInfo.m_StartPos.m_Pos;
    int32_t direction = master->m_BasicInfo.m_StartPos.m_DirType;
    // A given block replaces the master's start position, so it also opens a stage that has none;
    // the direction stays the master's unless given too.
    if (start.m_HasBlock) {
        block = GxPoint2(start.m_X, start.m_Z);
    } else if (!master->m_BasicInfo.HasStartPosition()) {
        *refusal = "stage " + name + " has no start position: give the block as STAGE,X,Z";
        return false;
    }
    if (start.m_HasDirection) direction = start.m_Direction;
    // Covers the master's own start as well as a given block.
    if (block.x < 0 || block.y < 0 || block.x >= kVosStageBlocks || block.y >= kVosStageBlocks) {
        *refusal = "block (" + std::to_string(block.x) + ", " + std::to_string(block.y) +
                   ") is outside stage " + name + " (0-39)";
        return false;
    }
    VosUserData& user = VosGetUserData();
    // Stage and block are settled by now, so a refusal above leaves the record as it was.
    user.Reset();
    VosUserDungeon* dungeon = VosGetUserDungeon();
    if (dungeon == nullptr) {
        *refusal = "the player record has no dungeon record";
        return false;
    }
    VosUserStagePlayer& player = dungeon->GetPlayer();
    player.SetPlayingStage(block, direction, start.m_Stage);
    player.m_QuestMode = 0;
    if (!manager.ChangeSequenceByName(0, kDungeonScene, 0, 0)) {
        *refusal = "the game has no dungeon screen";
        return false;
    }
    return true;
}

void GxPlayerEncounterStandIn::OnFramePresented(GxCore& core) {
    if (m_Reported) return;
    GxTaskManage* manager = core.GetTaskManage();
    const GxSeqWorker* worker = manager != nullptr ? manager->GetSeqWorker(0) : nullptr;
    if (worker == nullptr || worker->m_CurrentName != kEncounterScene) return;
    // Latched so that frames presented before the run ends print nothing more.
    m_Reported = true;
    const VosUserStageEncountInfo& encounter = VosGetUserData().m_BattleParam.m_EncountInfo;
    std::printf("encounter %s on %s\n", GxWideToUtf8(encounter.m_EnemyName).c_str(),
                GxWideToUtf8(encounter.m_StageName).c_str());
    // Output to a pipe or file is buffered, so the line is pushed out before the quit is
    // requested.
    std::fflush(stdout);
    core.RequestQuit();
}
