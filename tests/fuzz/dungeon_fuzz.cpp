// Fuzzing entry points of the dungeon's files: a master stage (".vstg") read
// into a stage that already holds one, and a voxel volume (".vx2"); each then
// used the way the dungeon does (lists, resource ids, descriptions, layer and
// footprint lookups, writing back). And the dungeon record as the player record
// carries it (byte 0 picks binary or text), then played on: obstacles,
// triggers, changes, respawns, walks, queued actions, a lost battle, and the
// minimap drawn around the player's place before and after.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/auto_extend_bin_buffer.h"
#include "foundation/content_binary.h"
#include "fuzz_target.h"
#include "game/battle/vos_user_battle_param.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_collection.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/view/vos_task_dungeon_map.h"
#include "support/foundation/content_fixture.h"
#include "support/game/dungeon/stage_fixture.h"
#include "support/platform/temp_folder.h"

namespace {

// Feeds arbitrary bytes to the loaders of stages, voxel volumes and dungeon records, then calls
// into whatever came out of them, well formed or not. Load results go unchecked and looked-up
// values are dropped, so a run shows only whether the calls get through. Each target has a Seeds
// function that builds a small valid object and writes it in forms the target reads. The two file
// targets start from fresh objects on every input, while the record target keeps one world across
// inputs and resets its dungeon before each read.
GxTestStageShape SeedShape() {
    GxTestStageShape shape;
    // The stage loaded over and the stage written as a seed both take this shape, so an unchanged
    // seed is read over a stage filled like itself.
    shape.m_LayerSize = 3;
    return shape;
}

// The stage arrives in whatever state the load left it, so nothing here may assume that its
// counts, names and layers agree.
void ExerciseStage(const VosStage& stage) {
    VosStageObjectCollection objects;
    stage.GetObjectList(&objects);
    VosStageActorCollection actors;
    stage.GetActorList(&actors);
    GxWString text;
    for (const VosStageObject* object : objects.m_Entities) {
        object->Describe(text);
        object->GetFootprintRect();
        object->GetFootprintCell(GxPoint2(0, 0), 0);
    }
    for (const VosStageActor* actor : actors.m_Entities) {
        actor->Describe(text);
        stage.FindEnemy(actor->MakeDefaultName());
    }
    std::set<int32_t> ids;
    stage.CollectModelIds(ids);
    stage.CollectNcProjectIds(ids);
    // Both loops start one cell before the region grid and end one past it, so a count of 3 asks
    // for -1 to 3. The limit of 48 bounds the work when a file claims a huge count; from 48 up,
    // the far edge is no longer reached.
    for (int32_t y = -1; y <= stage.m_Region.m_Count.y && y < 48; ++y) {
        for (int32_t x = -1; x <= stage.m_Region.m_Count.x && x < 48; ++x) {
            stage.FindRegionParam(stage.m_Region.GetRegionIndex(x, y));
            stage.m_Wall.GetWallType(x, y);
            stage.m_Floor.GetLayerIndex(x, y);
            stage.m_Ceiling.GetCeilingType(x, y);
        }
    }
    GxAutoExtendBinBuffer buffer;
    GxContentAutoExtendBinaryWriter writer(&buffer);
    stage.WriteBody(writer);
}

}  // namespace

void GxFuzzStageFile(const uint8_t* data, size_t size) {
    const GxWString path = GxFuzzScratchFile(data, size, ".vstg");
    VosStage stage;
    GxTestFillStage(stage, SeedShape());
    stage.LoadStageFile(path);
    ExerciseStage(stage);
}

std::vector<std::string> GxFuzzStageFileSeeds() {
    GxTestTempFolder folder;
    VosStage stage;
    GxTestFillStage(stage, SeedShape());
    std::vector<std::string> seeds;
    for (GxContentForm form : {GxContentForm::Text, GxContentForm::Binary}) {
        // Both turns write to the same path, so each form is read back before the next replaces
        // it.
        stage.WriteStageFile(folder.Join(u"seed.vstg"), form);
        seeds.push_back(folder.ReadFile("seed.vstg"));
    }
    return seeds;
}

void GxFuzzVoxelFile(const uint8_t* data, size_t size) {
    const GxWString path = GxFuzzScratchFile(data, size, ".vx2");
    VosVoxelArray2 volume;
    volume.LoadFile(path);
    const GxPoint2 count = volume.m_Count;
    // The bounds are the unrotated counts at every angle. The 3 by 2 seed gives x from -1 to 3 and
    // y from -1 to 2, which is 20 cells per angle and 80 in all.
    for (int32_t angle : {0, 90, 180, 270}) {
        for (int32_t y = -1; y <= count.y && y < 48; ++y) {
            for (int32_t x = -1; x <= count.x && x < 48; ++x)
                volume.GetRotatedVoxel(angle, GxPoint2(x, y), 0);
        }
    }
    VosStageObject object;
    // The object only points at the volume, which is declared earlier and so outlives it.
    object.m_pFootprint = &volume;
    object.m_Angle = 90;
    object.GetFootprintRect();
    GxAutoExtendBinBuffer buffer;
    GxContentAutoExtendBinaryWriter writer(&buffer);
    volume.Write(writer);
    volume.ResetTo40x40();
}

std::vector<std::string> GxFuzzVoxelFileSeeds() {
    GxTestTempFolder folder;
    VosVoxelArray2 volume;
    volume.m_ModelAABB_Max = GxVector3(20, 40, 10);
    volume.m_Count = GxPoint2(3, 2);
    // Six values for 3 by 2 cells; change the count and this list together.
    volume.m_pVoxels = {1, 2, 3, 4, 5, 6};
    std::vector<std::string> seeds;
    for (GxContentForm form : {GxContentForm::Text, GxContentForm::Binary, GxContentForm::Compressed}) {
        volume.WriteFile(folder.Join(u"seed.vx2"), form);
        seeds.push_back(folder.ReadFile("seed.vx2"));
    }
    return seeds;
}

namespace {

// Tables with two dungeon rows over two filled stages, and a dungeon record on
// them, in place while the world lives.
class DungeonWorld {
public:
    // Members are built in declaration order before this body runs, so the dungeon already holds
    // the address of the stages when the tables are installed and the stages filled.
    DungeonWorld() {
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        const char16_t* names[] = {u"GENERATED", u"SECOND"};
        for (int32_t id = 1; id <= 2; ++id) {
            DBVosDungeonRow& row = *m_Tables->m_Dungeon.GetRecord(id);
            row.ID = id;
            row.Name = names[id - 1];
            row.WalkSound[0] = u"step.wav";
            m_Tables->m_Dungeon.AddNameMap(row.Name, id);
            GxTestStageShape shape;
            shape.m_Objects = 8;
            shape.m_Actors = 3;
            VosStage& stage = *m_Stages.GetStage(id);
            GxTestFillStage(stage, shape);
            stage.m_BasicInfo.m_StageName = names[id - 1];
            // Twins are filed by name: every master but one gets its own, and
            // two share one.
            for (auto& [key, object] : stage.m_Objects) object->m_Name = key;
            for (auto& [key, actor] : stage.m_Actors) actor->m_Name = key;
            // Has to come after the naming loops, which would overwrite it, and needs at least one
            // object for begin() to be valid.
            stage.m_Objects.begin()->second->m_Name = u"object a";
        }
    }
    ~DungeonWorld() {
        // The dungeon is destroyed by hand while this world's tables are still installed. Left to
        // the member destructors, it would go only after the tables had been switched.
        m_Dungeon.reset();
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
    }
    VosUserDungeon& Dungeon() { return *m_Dungeon; }
    VosStageArray& Stages() { return m_Stages; }

private:
    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    VosGameTables* m_PreviousTables = nullptr;
    VosStageArray m_Stages;
    std::unique_ptr<VosUserDungeon> m_Dungeon = std::make_unique<VosUserDungeon>(&m_Stages);
};

bool NoSound(const GxWString& /*path*/) {
    return true;
}

}  // namespace

void GxFuzzDungeonRecord(const uint8_t* data, size_t size) {
    if (size == 0) return;
    // Never deleted, so its destructor does not run and its tables stay installed after the first
    // record. Stages are shared by all later inputs too; only the dungeon is reset.
    static DungeonWorld* world = new DungeonWorld();  // 128 stages: built once
    VosSetObjectSoundPlayer(&NoSound);
    VosUserDungeon& dungeon = world->Dungeon();
    dungeon.Reset();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // An even first byte picks the binary reader and an odd one the string reader. An input of one
    // byte gives an empty stream.
    GxTestContentSource source(data[0] % 2 == 0 ? GxTestContentReader::Binary : GxTestContentReader::String,
                               bytes, false);
    dungeon.Read(*source);
    // What was read is used as the dungeon scene uses it.
    VosUserStagePlayer& player = dungeon.GetPlayer();
    VosStage* master = dungeon.GetPlayerStage();
    VosUserStage* stage = dungeon.GetPlayerUserStage();
    VosMinimapPlan plan;
    if (master != nullptr) VosBuildMinimapPlan(plan, GxVector2(0, 0), *master, stage, player);
    if (master != nullptr && stage != nullptr) {
        stage->RebuildObstacles(*master);
        // Five directions by four modes make 20 lookups, with -1 among the directions.
        for (int32_t direction = -1; direction <= 3; ++direction) {
            for (int32_t mode = 0; mode <= 3; ++mode)
                stage->FindTriggerObject(*master, player.GetBlockPos(), direction, mode, -1);
        }
        std::vector<GxWString> texts;
        stage->Describe(texts, -1, true);
        for (const auto& [name, actor] : stage->GetActors()) stage->ApplyChange(name, kVosChangeStopMoving);
        stage->UpdateObjects(0, -1);
        stage->UpdateActors(0, -1);
        player.WalkTo(&stage->GetObstacles(), GxPoint2(20, 20), true);
        stage->Respawn(*master, 1, -1);
        stage->ResetPlacement(*master, -1);
    }
    // Outside the null checks on purpose of reach: the player is updated even when the record
    // names no usable stage. With one, these turns follow the walk requested above.
    for (int32_t i = 0; i < 30; ++i) player.Update(0);
    if (master != nullptr) VosBuildMinimapPlan(plan, GxVector2(0, 0), *master, stage, player);
    player.IsShowingArrow();
    player.GetPathEndBlock();
    for (int32_t i = 0; i < 3; ++i) player.RunActions(nullptr, &dungeon);
    VosUserStageEncountInfo encounter;
    encounter.m_StageName = player.GetStageName();
    dungeon.OnReturnFromBattle(2, encounter);
    GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { dungeon.Write(w); });
    // Pairs with the call that installed NoSound; the early return for empty input comes before
    // both.
    VosSetObjectSoundPlayer(nullptr);
}

std::vector<std::string> GxFuzzDungeonRecordSeeds() {
    // A local world, unlike the target's, so the previous tables are put back when the seeds are
    // done.
    DungeonWorld world;
    VosUserDungeon& dungeon = world.Dungeon();
    for (int32_t id = 1; id <= 2; ++id) dungeon.GetUserStage(id)->Build(*world.Stages().GetStage(id));
    dungeon.EnterStageAtStart(u"GENERATED");
    VosUserStagePlayer& player = dungeon.GetPlayer();
    player.WalkTo(&dungeon.GetUserStage(1)->GetObstacles(), GxPoint2(3, 3), true);
    auto wait = std::make_unique<VosUserStageActionWaitTime>();
    wait->m_Total = 2;
    player.AddAction(std::move(wait));
    auto encount = std::make_unique<VosUserStageActionEncountEnemy>();
    encount->m_Preset.m_EncounterName = u"slime";
    player.AddAction(std::move(encount));
    auto change = std::make_unique<VosUserStageActionChangeState>();
    change->m_ChangeState.m_TargetNames = {u"object a", u"ACT00001"};
    player.AddAction(std::move(change));
    player.AddAction(std::make_unique<VosUserStageActionWaitPlayerMove>());
    std::vector<std::string> seeds;
    // Adding a char puts a real zero byte in front, where the literal "\0" would add nothing. Zero
    // is even and selects the binary reader; the 1 below selects the string reader.
    seeds.push_back('\0' + GxTestWriteContent(GxTestContentWriter::Memory,
                                              [&](GxContentWriterBase& w) { dungeon.Write(w); }));
    seeds.push_back('\1' + GxTestWriteContent(GxTestContentWriter::String,
                                              [&](GxContentWriterBase& w) { dungeon.Write(w); }));
    return seeds;
}
