// The demo's dungeon floor "demo_cave": its rows in the card game's tables
// (datavos/), its stage file (stages/demo_cave.vstg) and its walk sound, in
// the folder given. The floor's scripts are hand-written (scripts/dungeon.txt
// starts it from the story, scripts/map/demo_cave.txt opens its door) and
// compiled with the demo's other scripts.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_assets.h"
#include "foundation/text_convert.h"
#include "game/core/vos_opponent_tables.h"
#include "game/core/vos_stage_tables.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "platform/sys/folders.h"
#include "platform/sys/write_file.h"

namespace {

using Cells = std::map<std::u16string, std::vector<std::string>>;

// A table file of the layout's columns in order: a header naming them, then
// one line per row, each column's cells (an array column one per element,
// missing ones empty).
std::string TableText(const char* comment, const GxDBTableLayout& layout, const std::vector<Cells>& rows) {
    std::string text = std::string("# ") + comment + "\n#";
    for (size_t c = 0; c < layout.m_Columns.size(); ++c) {
        const GxDBColumn& column = layout.m_Columns[c];
        text += (c ? "\t" : "") + GxWideToUtf8(column.m_Name);
        for (int32_t e = 1; e < column.m_Repeat; ++e) text += "\t";
    }
    text += "\n";
    for (const Cells& row : rows) {
        for (size_t c = 0; c < layout.m_Columns.size(); ++c) {
            const GxDBColumn& column = layout.m_Columns[c];
            const auto found = row.find(column.m_Name);
            const int32_t elements = column.m_Repeat > 0 ? column.m_Repeat : 1;
            for (int32_t e = 0; e < elements; ++e) {
                if (c || e) text += "\t";
                if (found != row.end() && static_cast<size_t>(e) < found->second.size())
                    text += found->second[static_cast<size_t>(e)];
            }
        }
        text += "\n";
    }
    return text;
}

bool WriteText(const std::string& path, const std::string& text) {
    GxSysWriteFile file;
    return file.Open(path) && file.Write(text.data(), text.size()) && file.Commit();
}

template <typename Layer>
void SizeLayer(Layer& layer, int32_t size) {
    layer.m_Count = GxPoint2(size, size);
    layer.m_Cells.assign(static_cast<size_t>(size) * static_cast<size_t>(size), {});
}

// A corridor of blocks (18, 14)-(18, 23) walled on both sides and at both
// ends; the player starts on (18, 22) facing -z, treads on region 1 at
// (18, 20), whose label opens the door on (18, 18); an enemy stands behind
// it on (18, 16).
void BuildStage(VosStage& stage) {
    VosStageBasicInfo& info = stage.m_BasicInfo;
    info.m_StageName = GxUtf8ToWide(kGxDemoFloor);
    info.m_ScriptFileName = u"map/" + info.m_StageName + u".txt";
    info.m_StartPos.m_StageName = info.m_StageName;
    info.m_StartPos.m_Pos = GxPoint2(18, 22);
    info.m_StartPos.m_DirType = kVosDirUp;
    SizeLayer(stage.m_Wall, kVosStageBlocks);
    SizeLayer(stage.m_Region, kVosStageBlocks);
    SizeLayer(stage.m_Floor, kVosStageBlocks - 1);
    SizeLayer(stage.m_Ceiling, kVosStageBlocks - 1);
    for (int32_t z = 13; z <= 24; ++z) {
        for (int32_t x = 17; x <= 19; ++x) {
            if (x == 18 && z >= 14 && z <= 23) continue;
            VosStageWallCell& cell = stage.m_Wall.m_Cells[static_cast<size_t>(z * kVosStageBlocks + x)];
            cell.m_WallType = 1;
            cell.m_WallID = 1;
        }
    }
    stage.m_Region.m_Cells[static_cast<size_t>(20 * kVosStageBlocks + 18)].m_RegionIndex = 1;
    VosStageRegionParam& region = stage.m_RegionParams[1];
    region.m_RegionName = VosStageRegionParam::MakeDefaultName(1);
    region.m_OnlyOnceTime = true;
    region.m_Script.m_LabelName = u"DOOR_OPEN";

    auto door = std::make_unique<VosStageDoor>();
    door->m_ObjectID = 1;
    door->m_Name = door->MakeDefaultName();
    door->m_BlockPos = GxPoint2(36, 36);  // half-blocks: block (18, 18) whole
    door->m_TargetBlockPos = door->m_BlockPos;
    door->m_Pos = VosBlockCenter(GxPoint2(18, 18));
    door->m_TargetPos = door->m_Pos;
    stage.m_Objects[door->MakeDefaultName()] = std::move(door);
    stage.m_EntityCounts[kVosEntityDoor] = 1;
    stage.m_NextObjectID = 2;

    auto enemy = std::make_unique<VosStageEnemy>();
    enemy->m_ActorID = 1;
    enemy->m_Name = enemy->MakeDefaultName();
    enemy->m_BlockPos = GxPoint2(18, 16);
    enemy->m_TargetBlockPos = enemy->m_BlockPos;
    enemy->m_Pos = VosBlockCenter(enemy->m_BlockPos);
    enemy->m_TargetPos = enemy->m_Pos;
    VosStageEnemyPreset& preset = enemy->m_Presets[0];
    preset.m_EncounterName = GxUtf8ToWide(kGxDemoFloorEnemy);
    preset.m_OffsetLV = 1;
    preset.m_Movable = false;
    stage.m_Actors[enemy->MakeDefaultName()] = std::move(enemy);
    stage.m_EntityCounts[kVosEntityEnemy] = 1;
    stage.m_NextActorID = 2;
}

}  // namespace

bool GxDemoWriteDungeonAssets(const std::string& gameFolder, std::vector<GxWString>* errors) {
    const size_t errorsBefore = errors->size();
    const auto check = [errors](bool ok, const std::string& what) {
        if (!ok) errors->push_back(GxUtf8ToWide(what) + u" not written");
    };
    const std::string floor = kGxDemoFloor;
    for (const char* folder : {"datavos", "stages", "sounds/battle"})
        GxSysCreateDirectories(GxUtf8ToWide(gameFolder + "/" + folder));

    // The tables are large: only their layouts are wanted.
    const auto dungeon = std::make_unique<DBVosDungeon>();
    check(WriteText(gameFolder + "/datavos/db_vos_dungeon.txt",
                    TableText("demo: the dungeon floors", dungeon->GetLayout(),
                              {{{u"ID", {"1"}},
                                {u"Name", {floor}},
                                {u"ShowName", {"Demo Cave"}},
                                {u"OffsetLV", {"1"}},
                                {u"IsPreload", {"1"}},
                                {u"WalkSound", {"demo_walk.wav"}},
                                {u"ActorColor", {"0xFFFFFFFF"}},
                                {u"AbortLabel", {"DUNGEON_LEFT"}}}})),
          "datavos/db_vos_dungeon.txt");
    const auto enemies = std::make_unique<DBVosEnemy>();
    check(WriteText(gameFolder + "/datavos/db_vos_enemy.txt",
                    TableText("demo: the opponents", enemies->GetLayout(),
                              {{{u"ID", {"1"}},
                                {u"Name", {kGxDemoFloorEnemy}},
                                {u"ShowName", {"Cave Slime"}},
                                {u"Lv", {"1"}},
                                {u"ExpRate", {"1.0"}}}})),
          "datavos/db_vos_enemy.txt");

    VosStage stage;
    BuildStage(stage);
    check(stage.WriteStageFile(GxUtf8ToWide(gameFolder + "/stages/" + floor + ".vstg"), GxContentForm::Text),
          "stages/" + floor + ".vstg");
    // A step on stone: two short low notes.
    check(GxDemoWriteTone(gameFolder + "/sounds/battle/demo_walk.wav", 22050, {196, 147}, 60),
          "sounds/battle/demo_walk.wav");
    return errors->size() == errorsBefore;
}
