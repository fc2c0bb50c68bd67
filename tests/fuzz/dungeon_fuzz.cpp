// Fuzzing entry points of the dungeon's files: a master stage (".vstg") read
// into a stage that already holds one, and a voxel volume (".vx2"); each then
// used the way the dungeon does (lists, resource ids, descriptions, layer and
// footprint lookups, writing back).
#include <set>
#include <string>
#include <vector>

#include "foundation/auto_extend_bin_buffer.h"
#include "foundation/content_binary.h"
#include "fuzz_target.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_collection.h"
#include "support/game/dungeon/stage_fixture.h"
#include "support/platform/temp_folder.h"

namespace {

GxTestStageShape SeedShape() {
    GxTestStageShape shape;
    shape.m_LayerSize = 3;
    return shape;
}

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
    for (int32_t angle : {0, 90, 180, 270}) {
        for (int32_t y = -1; y <= count.y && y < 48; ++y) {
            for (int32_t x = -1; x <= count.x && x < 48; ++x)
                volume.GetRotatedVoxel(angle, GxPoint2(x, y), 0);
        }
    }
    VosStageObject object;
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
    volume.m_pVoxels = {1, 2, 3, 4, 5, 6};
    std::vector<std::string> seeds;
    for (GxContentForm form : {GxContentForm::Text, GxContentForm::Binary, GxContentForm::Compressed}) {
        volume.WriteFile(folder.Join(u"seed.vx2"), form);
        seeds.push_back(folder.ReadFile("seed.vx2"));
    }
    return seeds;
}
