// The demo dungeon floor "demo_cave": its rows in the game's floor tables
// (written with the other floors' rows, see GxDemoFloorTables), its stage file
// (stages/demo_cave.vstg), its walk sound, the encounter's effect
// (gnc/EFE_ENCOUNTER.gnc with its image set), the actors' projects
// (gnc/cha01.gnc, gnc/demo_slime.gnc), the view's sheets
// (models/textures/sys_*.png), the floor's tile and the file naming its
// effect (models/shaders/), the wall, door and arrow models (models/) and the
// map model (mapmodels/demo_cave), in the folder given; and the pieces every
// floor is made of (demo_floor_assets.h). The floor's scripts are hand-written
// (scripts/dungeon.txt starts it, scripts/map/demo_cave.txt opens its door) and
// compiled with the game's other scripts.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "anim2d/nc_project_write.h"
#include "app/demo_assets.h"
#include "app/demo_cards_cellar.h"
#include "app/demo_effect_assets.h"
#include "app/demo_floor_assets.h"
#include "app/demo_models.h"
#include "core/db_write.h"
#include "foundation/text_convert.h"
#include "game/core/vos_opponent_tables.h"
#include "game/core/vos_stage_tables.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_voxel_array.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "platform/sys/folders.h"

namespace {

// A corridor of blocks (18, 14)-(18, 23) walled on both sides and at both
// ends; the player starts on (18, 22) facing -z, treads on region 1 at
// (18, 20), whose label opens the door on (18, 18); an enemy stands behind
// it on (18, 16). Its walls are of the wall row `wallID`.
void BuildStage(VosStage& stage, int32_t wallID) {
    VosStageBasicInfo& info = stage.m_BasicInfo;
    info.m_StageName = GxUtf8ToWide(kGxDemoFloor);
    info.m_ScriptFileName = u"map/" + info.m_StageName + u".txt";
    info.m_StartPos.m_StageName = info.m_StageName;
    info.m_StartPos.m_Pos = GxPoint2(18, 22);
    info.m_StartPos.m_DirType = kVosDirUp;
    // Every cell shows tile 0; the other slots name the same stone, as a
    // slot naming no texture row has nothing ordered for it.
    info.m_FloorTileName.fill(u"demo_cave_floor");
    GxDemoSizeStage(stage);
    for (int32_t z = 13; z <= 24; ++z) {
        for (int32_t x = 17; x <= 19; ++x) {
            if (x == 18 && z >= 14 && z <= 23) continue;
            VosStageWallCell& cell = stage.m_Wall.m_Cells[static_cast<size_t>(z * kVosStageBlocks + x)];
            cell.m_WallType = 1;
            cell.m_WallID = wallID;
        }
    }
    stage.m_Region.m_Cells[static_cast<size_t>(20 * kVosStageBlocks + 18)].m_RegionIndex = 1;
    VosStageRegionParam& region = stage.m_RegionParams[1];
    region.m_RegionName = VosStageRegionParam::MakeDefaultName(1);
    region.m_OnlyOnceTime = true;
    region.m_Script.m_LabelName = u"DOOR_OPEN";

    // Its footprint blocks the door's block until it opens.
    GxDemoAddStageDoor(stage, u"demo_door", 18, 18);
    VosStageEnemyPreset& preset =
        GxDemoAddStageEnemy(stage, GxUtf8ToWide(kGxDemoFloorEnemy), GxUtf8ToWide(kGxDemoFloorEnemy), 18, 16);
    preset.m_OffsetLV = 1;
    preset.m_Movable = false;
}

// The encounter's effect, played over the view when an enemy is met (group
// "01", motion "encounter"): a pale ring and a white core burst out from the
// screen's centre, added to the view and the flash, growing while they fade
// within half a second.
void BuildEncounterEffect(GxNcProject& project) {
    constexpr int32_t kFrames = 30;
    project.m_ProjectName = u"EFE_ENCOUNTER";
    GxDemoEffectMotion motion(project, u"01", u"encounter", kFrames);
    motion.Picture(u"ring", u"efe_encounter.gis", u"encounter_ring.png", 256, 256, 3)
        .Scale({{0, 0.3f, 0.3f}, {kFrames - 2, 4.0f, 4.0f}})
        .Alpha({{0, 1.0f}, {kFrames - 2, 0.0f}});
    motion.Picture(u"core", u"efe_encounter.gis", u"encounter_core.png", 128, 128, 3)
        .Scale({{0, 0.5f, 0.5f}, {kFrames / 2, 3.0f, 3.0f}})
        .Alpha({{0, 1.0f}, {kFrames / 2, 0.0f}});
}

// The cave slime, 128 x 96: a green blob with two eyes and a shine.
GxDemoPicture Slime() {
    GxDemoPicture p(128, 96);
    p.Ellipse(64, 60, 60, 36, 0xFF2E8A3A);
    p.Ellipse(64, 52, 50, 30, 0xFF48B050);
    p.Ellipse(48, 48, 8, 10, 0xFFFFFFFF);
    p.Ellipse(80, 48, 8, 10, 0xFFFFFFFF);
    p.Ellipse(50, 50, 4, 5, 0xFF101010);
    p.Ellipse(82, 50, 4, 5, 0xFF101010);
    p.Ellipse(40, 30, 8, 4, 0xC0E0FFE0);
    return p;
}

void AddDoorFrame(std::vector<GxDemoQuad>& quads) {
    GxDemoAddBox(quads, GxVector3(-10.0f, 0.0f, -3.0f), GxVector3(-8.0f, kGxDemoWallHeight, 3.0f));
    GxDemoAddBox(quads, GxVector3(8.0f, 0.0f, -3.0f), GxVector3(10.0f, kGxDemoWallHeight, 3.0f));
    GxDemoAddBox(quads, GxVector3(-8.0f, kGxDemoWallHeight - 2.0f, -3.0f),
                 GxVector3(8.0f, kGxDemoWallHeight, 3.0f));
}

void AddDoorLeaf(std::vector<GxDemoQuad>& quads) {
    GxDemoAddBox(quads, GxVector3(-8.0f, 0.0f, -1.5f), GxVector3(8.0f, kGxDemoWallHeight - 2.0f, 1.5f));
}

// A square pyramid standing on its tip at `tip`, its base `half` wide each
// way at `top`: the four slopes and the base's top.
void AddDownPyramid(std::vector<GxDemoQuad>& quads, float tip, float top, float half) {
    const GxVector3 apex(0.0f, tip, 0.0f);
    auto slope = [&](float ax, float az, float bx, float bz) {
        quads.push_back({{GxVector3(ax, top, az), GxVector3(bx, top, bz), apex, apex}});
    };
    slope(half, -half, -half, -half);
    slope(-half, half, half, half);
    slope(-half, -half, -half, half);
    slope(half, half, half, -half);
    quads.push_back({{GxVector3(-half, top, -half), GxVector3(half, top, -half), GxVector3(-half, top, half),
                      GxVector3(half, top, half)}});
}

// The floor's models in models/ (the map model in mapmodels/), their
// textures in models/textures/. Each is made of boxes around its origin:
// - "demo_cave_wall": a rock block filling its block, the wall cells' piece;
// - "demo_door" (closed), "demo_door_open", "demo_door_locked": the door's
//   three states;
// - "obj_targetarrow00": a yellow arrow pointing down at the walk's end;
// - "mapmodels/demo_cave": boulders lying about the corridor, placed in the
//   stage's own coordinates (the view draws the map model where it is).
bool WriteModels(const std::string& gameFolder) {
    // Rough rock: a dark brown-grey with lighter and darker patches.
    GxDemoPicture rock(128, 128, 0xFF4A4238);
    for (int32_t i = 0; i < 24; ++i) {
        const int32_t x = (i * 53) % 128, y = (i * 37 + i * i * 5) % 128;
        rock.Ellipse(x, y, 10 + i % 4 * 3, 7 + i % 3 * 3, i % 2 ? 0xFF5C5448 : 0xFF3A342C);
    }
    rock.Frame(0, 0, 128, 128, 3, 0xFF2C2822);
    std::vector<GxDemoQuad> boulders;
    GxDemoAddBlockBox(boulders, 16, 15, 7.0f, 9.0f);
    GxDemoAddBlockBox(boulders, 15, 19, 9.0f, 6.0f);
    GxDemoAddBlockBox(boulders, 16, 22, 6.0f, 11.0f);
    GxDemoAddBlockBox(boulders, 20, 14, 8.0f, 7.0f);
    GxDemoAddBlockBox(boulders, 21, 18, 6.0f, 12.0f);
    GxDemoAddBlockBox(boulders, 20, 21, 9.0f, 5.0f);
    GxDemoAddBlockBox(boulders, 21, 24, 7.0f, 9.0f);
    const char16_t* texture = u"demo_cave_rock.png";
    return rock.WritePng(gameFolder + "/models/textures/demo_cave_rock.png") &&
           GxDemoWriteWallModel(gameFolder, "demo_cave_wall", texture) &&
           GxDemoWriteDoorModels(gameFolder, "demo_door") && GxDemoWriteTargetArrow(gameFolder) &&
           GxDemoWriteBoxesModel(gameFolder + "/mapmodels/" + kGxDemoFloor, u"demo_cave", boulders, texture);
}

}  // namespace

bool GxDemoWriteEncounterEffect(const std::string& gameFolder) {
    GxDemoImageSet set;
    GxDemoPicture ring(256, 256);
    ring.Ellipse(128, 128, 126, 126, 0xFFFFF4D0);
    ring.Ellipse(128, 128, 100, 100, 0x00000000);
    set.Add("encounter_ring.png", ring);
    GxDemoPicture core(128, 128);
    core.Ellipse(64, 64, 62, 62, 0xFFFFFFFF);
    set.Add("encounter_core.png", core);
    GxNcProject project;
    BuildEncounterEffect(project);
    const std::vector<GxWString> sets = {u"efe_encounter.gis"};
    return set.Write(gameFolder + "/gnc/gis", "efe_encounter") &&
           GxNcProjectWriter::WriteFile(GxUtf8ToWide(gameFolder + "/gnc/EFE_ENCOUNTER.gnc"),
                                        GxContentForm::Text, project, sets);
}

// The view's five sheets, cut as the view and the minimap cut them: the
// cursor sheet (4 x 4 cells: the hover cursor, the path's dots, the
// highlight, the developer overlay's mark), the walk range's fifteen edge
// patterns (4 x 4 cells, pattern p at p % 4, p / 4: a pale fill edged on the
// sides its bits name), the drop shadow (the top left quarter), the entity
// frame (its band fading upwards and its inside) and the minimap's 8 x 8 marks.
bool GxDemoWriteViewSheets(const std::string& folder) {
    GxDemoPicture cursor(128, 128);
    cursor.Fill(5, 5, 22, 22, 0x40FFE060);
    cursor.Frame(2, 2, 28, 28, 3, 0xFFFFE060);
    cursor.Ellipse(16, 48, 6, 6, 0xC0FFE060);
    cursor.Fill(85, 21, 22, 22, 0x30FFFFFF);
    cursor.Frame(82, 18, 28, 28, 2, 0xFFFFFFFF);
    cursor.Fill(96, 96, 32, 32, 0x80FF3030);
    GxDemoPicture range(128, 128);
    for (int32_t p = 1; p < 16; ++p) {
        const int32_t x = p % 4 * 32, y = p / 4 * 32;
        range.Fill(x + 1, y + 1, 30, 30, 0x3060A0FF);
        constexpr uint32_t kEdge = 0xC080C0FF;
        if (p & 1) range.Fill(x, y, 32, 3, kEdge);
        if (p & 2) range.Fill(x + 29, y, 3, 32, kEdge);
        if (p & 4) range.Fill(x, y + 29, 32, 3, kEdge);
        if (p & 8) range.Fill(x, y, 3, 32, kEdge);
    }
    GxDemoPicture shadow(64, 64);
    shadow.Ellipse(16, 16, 14, 14, 0x80000000);
    GxDemoPicture frame(64, 64);
    frame.VerticalGradient(0, 16, 0x00FFFFFF, 0xFFFFFFFF);
    frame.Fill(0, 32, 16, 16, 0x60FFFFFF);
    GxDemoPicture marks(128, 128);
    for (int32_t row = 0; row < 8; ++row) {
        for (int32_t column = 0; column < 8; ++column)
            marks.Frame(column * 16 + 2, row * 16 + 2, 12, 12, 2 + (row + column) % 2, 0xE0FFFFFF);
    }
    return cursor.WritePng(folder + "/sys_cursor.png") && range.WritePng(folder + "/sys_rangepat_l.png") &&
           shadow.WritePng(folder + "/sys_shadow.png") && frame.WritePng(folder + "/sys_stagecursor.png") &&
           marks.WritePng(folder + "/sys_wallpat.png");
}

GxDemoPicture GxDemoFloorGround(uint32_t joint, uint32_t stone) {
    GxDemoPicture ground(256, 256, joint);
    for (int32_t row = 0; row < 8; ++row) {
        for (int32_t s = -1; s < 4; ++s)
            ground.Fill(s * 64 + (row % 2) * 32 + 2, row * 32 + 2, 60, 28, stone + (row % 3) * 0x030303);
    }
    return ground;
}

// Repeated five times a block, so the lit floor stands out from the ground.
GxDemoPicture GxDemoFloorTile(uint32_t joint, uint32_t flag) {
    GxDemoPicture tile(128, 128, joint);
    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t f = -1; f < 2; ++f)
            tile.Fill(f * 64 + (row % 2) * 32 + 2, row * 64 + 2, 60, 60, flag + row * 0x060606);
    }
    return tile;
}

bool GxDemoWriteActorProject(const std::string& gameFolder, const std::string& name,
                             const std::vector<std::pair<std::string, GxDemoPicture>>& pictures,
                             const std::vector<GxDemoPose>& poses) {
    GxDemoImageSet set;
    std::map<std::string, std::pair<float, float>> sizes;
    for (const auto& [file, picture] : pictures) {
        set.Add(file, picture);
        sizes[file] = {static_cast<float>(picture.Width()), static_cast<float>(picture.Height())};
    }
    const GxWString setName = GxUtf8ToWide(name + ".gis");
    GxNcProject project;
    project.m_ProjectName = GxUtf8ToWide(name);
    auto& group = *project.m_MotionGroups.emplace_back(std::make_unique<GxNcMotionGroup>());
    group.m_MotionGroupName = u"01";
    for (const GxDemoPose& pose : poses) {
        auto& motion = *group.m_Motions.emplace_back(std::make_unique<GxNcMotion>());
        motion.m_MotionName = pose.motion;
        motion.m_TotalDuration = motion.m_PlayTime = motion.m_EndTime = 1;
        auto layer = std::make_unique<GxNcLayer>();
        layer->m_LayerName = u"body";
        layer->m_BlendMode = 2;  // blended: the picture's clear pixels show the floor
        GxNcImageKey picture;
        picture.m_ImageSetName = setName;
        picture.m_ImageFileName = GxUtf8ToWide(pose.image);
        layer->ImageKeys.push_back(picture);
        const auto [w, h] = sizes.at(pose.image);
        GxNcVertexKey feet;
        feet.m_Value.fill(GxVector4(-w / 2.0f, -h, 0.0f, 0.0f));
        layer->VertexOffsetKeys.push_back(feet);
        motion.m_Layers.push_back(std::move(layer));
        GxDemoLinkLayers(motion);
    }
    const std::vector<GxWString> sets = {setName};
    return set.Write(gameFolder + "/gnc/gis", name) &&
           GxNcProjectWriter::WriteFile(GxUtf8ToWide(gameFolder + "/gnc/" + name + ".gnc"),
                                        GxContentForm::Text, project, sets);
}

// Dark hair, a blue dress, her face towards the viewer as she turns.
GxDemoPicture GxDemoMira(int32_t facing) {
    constexpr uint32_t kHair = 0xFF4A2C1C, kSkin = 0xFFF0C8A8, kDress = 0xFF3A5EA8, kBoots = 0xFF2A2018;
    GxDemoPicture p(96, 160);
    p.Fill(34, 136, 10, 24, kBoots);
    p.Fill(52, 136, 10, 24, kBoots);
    p.Ellipse(48, 104, 34, 40, kDress);
    p.Fill(30, 64, 36, 40, kDress);
    p.Ellipse(48, 36, 26, 30, kHair);
    if (facing == 0) {
        p.Ellipse(48, 42, 20, 22, kSkin);
        p.Ellipse(40, 42, 3, 4, 0xFF202020);
        p.Ellipse(56, 42, 3, 4, 0xFF202020);
        p.Fill(32, 18, 32, 10, kHair);
    } else if (facing == 1) {
        p.Ellipse(56, 42, 14, 20, kSkin);
        p.Ellipse(62, 42, 3, 4, 0xFF202020);
    }
    return p;
}

bool GxDemoWriteMiraProject(const std::string& gameFolder) {
    // Standing and walking show the same picture in each of the five
    // directions, so she stays drawn while walking.
    const std::vector<GxDemoPose> poses = {
        {u"stand_front", "mira_front.png"}, {u"stand_side_f", "mira_side.png"},
        {u"stand_side", "mira_side.png"},   {u"stand_side_b", "mira_side.png"},
        {u"stand_back", "mira_back.png"},   {u"walk_front", "mira_front.png"},
        {u"walk_side_f", "mira_side.png"},  {u"walk_side", "mira_side.png"},
        {u"walk_side_b", "mira_side.png"},  {u"walk_back", "mira_back.png"}};
    return GxDemoWriteActorProject(gameFolder, "cha01",
                                   {{"mira_front.png", GxDemoMira(0)},
                                    {"mira_side.png", GxDemoMira(1)},
                                    {"mira_back.png", GxDemoMira(2)}},
                                   poses);
}

bool GxDemoWriteWallModel(const std::string& gameFolder, const std::string& name, const char16_t* texture) {
    std::vector<GxDemoQuad> wall;
    GxDemoAddBox(wall, GxVector3(-10.0f, 0.0f, -10.0f), GxVector3(10.0f, kGxDemoWallHeight, 10.0f));
    return GxDemoWriteBoxesModel(gameFolder + "/models/" + name, GxUtf8ToWide(name).c_str(), wall, texture);
}

bool GxDemoWriteDoorModels(const std::string& gameFolder, const std::string& name) {
    // Planks of wood with two iron bands; barred in red while locked.
    GxDemoPicture wood(128, 128, 0xFF7A5230);
    for (int32_t x = 0; x < 128; x += 32) wood.Fill(x, 0, 3, 128, 0xFF4A3018);
    wood.Fill(0, 20, 128, 10, 0xFF3C3C44);
    wood.Fill(0, 98, 128, 10, 0xFF3C3C44);
    GxDemoPicture barred = wood;
    barred.Fill(0, 56, 128, 16, 0xFFB02020);
    barred.Fill(56, 0, 16, 128, 0xFFB02020);
    std::vector<GxDemoQuad> open;
    AddDoorFrame(open);
    std::vector<GxDemoQuad> closed = open;
    AddDoorLeaf(closed);
    const std::string models = gameFolder + "/models/";
    const GxWString woodFile = GxUtf8ToWide(name + ".png"), barredFile = GxUtf8ToWide(name + "_locked.png");
    bool ok = wood.WritePng(models + "textures/" + name + ".png") &&
              barred.WritePng(models + "textures/" + name + "_locked.png") &&
              GxDemoWriteBoxesModel(models + name, GxUtf8ToWide(name).c_str(), closed, woodFile.c_str()) &&
              GxDemoWriteBoxesModel(models + name + "_open", GxUtf8ToWide(name + "_open").c_str(), open,
                                    woodFile.c_str()) &&
              GxDemoWriteBoxesModel(models + name + "_locked", GxUtf8ToWide(name + "_locked").c_str(), closed,
                                    barredFile.c_str());
    // Each state's footprint: 2 x 2 half-blocks, the whole of its block, the
    // model centred on the footprint's middle (the model pool reads a volume
    // for every file name of the row).
    VosVoxelArray2 footprint;
    footprint.m_Count = GxPoint2(2, 2);
    footprint.m_pVoxels.assign(4, 1);
    footprint.m_VoxelCenter = GxVector3(1.0f, 0.0f, 1.0f);
    footprint.m_ModelAABB_Min = GxVector3(-10.0f, 0.0f, -3.0f);
    footprint.m_ModelAABB_Max = GxVector3(10.0f, kGxDemoWallHeight, 3.0f);
    for (const char* state : {"", "_open", "_locked"})
        ok = footprint.WriteFile(GxUtf8ToWide(models + name + state + ".vx2"), GxContentForm::Text) && ok;
    return ok;
}

bool GxDemoWriteTargetArrow(const std::string& gameFolder) {
    GxDemoPicture picture(64, 64, 0xFFFFC830);
    picture.Frame(0, 0, 64, 64, 4, 0xFFFFF0A0);
    std::vector<GxDemoQuad> arrow;
    AddDownPyramid(arrow, 2.0f, 8.0f, 5.0f);
    GxDemoAddBox(arrow, GxVector3(-2.0f, 8.0f, -2.0f), GxVector3(2.0f, 16.0f, 2.0f));
    return picture.WritePng(gameFolder + "/models/textures/obj_targetarrow00.png") &&
           GxDemoWriteBoxesModel(gameFolder + "/models/obj_targetarrow00", u"obj_targetarrow00", arrow,
                                 u"obj_targetarrow00.png");
}

GxVector3 GxDemoBlockGround(int32_t x, int32_t z) {
    const GxVector3 centre = VosBlockCenter(GxPoint2(x, z));
    return GxVector3(centre.x, 0.0f, centre.z);
}

void GxDemoAddBlockBox(std::vector<GxDemoQuad>& quads, int32_t x, int32_t z, float half, float height) {
    const GxVector3 at = GxDemoBlockGround(x, z);
    GxDemoAddBox(quads, GxVector3(at.x - half, 0.0f, at.z - half),
                 GxVector3(at.x + half, height, at.z + half));
}

bool GxDemoWriteBoxesModel(const std::string& base, const char16_t* name,
                           const std::vector<GxDemoQuad>& quads, const char16_t* texture) {
    return GxDemoWriteQuadModel(base, name, quads, texture, kGxDemoModelAmbient);
}

void GxDemoSizeStage(VosStage& stage) {
    const auto size = [](auto& layer, int32_t blocks) {
        layer.m_Count = GxPoint2(blocks, blocks);
        layer.m_Cells.assign(static_cast<size_t>(blocks) * static_cast<size_t>(blocks), {});
    };
    size(stage.m_Wall, kVosStageBlocks);
    size(stage.m_Region, kVosStageBlocks);
    size(stage.m_Floor, kVosStageBlocks - 1);
    size(stage.m_Ceiling, kVosStageBlocks - 1);
}

void GxDemoAddStageDoor(VosStage& stage, const GxWString& model, int32_t x, int32_t z) {
    auto door = std::make_unique<VosStageDoor>();
    door->m_ObjectID = stage.m_NextObjectID++;
    door->m_ModelName = model;
    door->m_Name = door->MakeDefaultName();
    door->m_BlockPos = GxPoint2(2 * x, 2 * z);  // half-blocks: the block whole
    door->m_TargetBlockPos = door->m_BlockPos;
    door->m_Pos = VosBlockCenter(GxPoint2(x, z));
    door->m_TargetPos = door->m_Pos;
    const GxWString name = door->MakeDefaultName();
    stage.m_Objects[name] = std::move(door);
    ++stage.m_EntityCounts[kVosEntityDoor];
}

VosStageEnemyPreset& GxDemoAddStageEnemy(VosStage& stage, const GxWString& project,
                                         const GxWString& encounter, int32_t x, int32_t z) {
    auto enemy = std::make_unique<VosStageEnemy>();
    enemy->m_ActorID = stage.m_NextActorID++;
    enemy->m_Name = enemy->MakeDefaultName();
    enemy->m_BlockPos = GxPoint2(x, z);
    enemy->m_TargetBlockPos = enemy->m_BlockPos;
    enemy->m_Pos = VosBlockCenter(enemy->m_BlockPos);
    enemy->m_TargetPos = enemy->m_Pos;
    enemy->m_NcProjectName = project;
    VosStageEnemyPreset& preset = enemy->m_Presets[0];
    preset.m_NcProjectName = project;
    preset.m_EncounterName = encounter;
    const GxWString name = enemy->MakeDefaultName();
    stage.m_Actors[name] = std::move(enemy);
    ++stage.m_EntityCounts[kVosEntityEnemy];
    return preset;
}

bool GxDemoWriteFloorTileEffect(const std::string& gameFolder) {
    GxSysCreateDirectories(GxUtf8ToWide(gameFolder + "/models/shaders"));
    return GxDemoWriteBytes(gameFolder + "/models/shaders/gx_floortile#DSO.fx",
                            "// The dungeon floor's tile blend: the engine provides the effect itself;\n"
                            "// this file names it for the game.\n");
}

namespace {

// The demo floor's own: the ground, its tile and the actors' projects.
bool WriteFloorPictures(const std::string& gameFolder) {
    const std::string textures = gameFolder + "/models/textures";
    return GxDemoFloorGround(0xFF10141A, 0xFF1C222C).WritePng(textures + "/demo_cave_bg.png") &&
           GxDemoFloorTile(0xFF2A2620, 0xFF8C8270).WritePng(textures + "/demo_cave_floor.png") &&
           GxDemoWriteViewSheets(textures);
}

}  // namespace

GxDemoFloorRowsAdded GxDemoAddFloorRows(GxDemoFloorTables& tables, const GxDemoFloorRows& floor) {
    DBVosDungeonRow& dungeon = GxDemoNextRow(*tables.m_Dungeon);
    dungeon.Name = GxUtf8ToWide(floor.stage);
    dungeon.ShowName = floor.showName;
    dungeon.OffsetLV = 1;
    dungeon.IsPreload = 1;
    dungeon.BGFileName[0] = GxUtf8ToWide(floor.background);
    // A step sounds one of the three at random: with the one sound in every
    // place each step is heard, not one in three.
    for (GxWString& sound : dungeon.WalkSound) sound = GxUtf8ToWide(floor.walkSound);
    dungeon.ActorColor.m_ARGB = 0xFFFFFFFF;
    DBVosStageTextureRow& tile = GxDemoNextRow(*tables.m_Textures);
    tile.Name = GxUtf8ToWide(floor.tile);
    tile.FileName = tile.Name + u".png";
    DBVosStageModelRow& door = GxDemoNextRow(*tables.m_Models);
    door.Name = GxUtf8ToWide(floor.door);
    door.FileName[0] = door.Name;
    door.FileName[1] = door.Name + u"_open";
    door.FileName[2] = door.Name + u"_locked";
    DBVosStageWallRow& wall = GxDemoNextRow(*tables.m_Walls);
    wall.Name = wall.FileName = GxUtf8ToWide(floor.wall);
    wall.Individual = 1;
    wall.WBlockX = wall.WBlockZ = 1;
    return {dungeon, wall.ID};
}

DBVosStageNcProjRow& GxDemoProjectRow(DBVosStageNcProj& projects, const char* name) {
    const GxWString wide = GxUtf8ToWide(name);
    for (int32_t id = 1; projects.GetRecord(id) != nullptr && projects.GetRecord(id)->ID != 0; ++id) {
        if (projects.GetRecord(id)->Name == wide) return *projects.GetRecord(id);
    }
    DBVosStageNcProjRow& row = GxDemoNextRow(projects);
    row.Name = row.GNCName = wide;
    row.MotionGroup = u"01";
    row.ShadowScale = 0.6f;
    row.ShadowRenderType = 1;
    row.ShadowColor.m_ARGB = 0x80000000;
    return row;
}

namespace {

template <class Table>
bool WriteTable(const std::string& path, const std::string& comment, Table& table) {
    std::string text;
    return GxDBFormatTable(table, comment, &text) && GxDemoWriteBytes(path, text);
}

}  // namespace

bool GxDemoWriteFloorTables(const std::string& gameFolder, GxDemoFloorTables& tables,
                            const std::string& comment) {
    const std::string folder = gameFolder + "/datavos/";
    return WriteTable(folder + "db_vos_dungeon.txt", comment + ": the floors and the hub's explore item",
                      *tables.m_Dungeon) &&
           WriteTable(folder + "db_vos_stagetexture.txt", comment + ": the floors' tiles",
                      *tables.m_Textures) &&
           WriteTable(folder + "db_vos_stagemodel.txt", comment + ": the doors", *tables.m_Models) &&
           WriteTable(folder + "db_vos_stagewall.txt", comment + ": the walls", *tables.m_Walls) &&
           WriteTable(folder + "db_vos_stagencproj.txt", comment + ": Mira and the enemies",
                      *tables.m_Projects);
}

void GxDemoAddFloorEnemy(DBVosEnemy& enemies) {
    DBVosEnemyRow& slime = GxDemoNextRow(enemies);
    slime.Name = GxUtf8ToWide(kGxDemoFloorEnemy);
    slime.ShowName = u"Cave Slime";
    // A duel needs the enemy's deck: the slime plays the moth's.
    slime.UseDeck = GxUtf8ToWide(kGxCellarMothDeck);
    slime.Lv = 1;
    slime.ExpRate = 1.0f;
}

bool GxDemoWriteDungeonAssets(const std::string& gameFolder, GxDemoFloorTables& tables,
                              std::vector<GxWString>* errors) {
    const size_t errorsBefore = errors->size();
    const auto check = [errors](bool ok, const std::string& what) {
        if (!ok) errors->push_back(GxUtf8ToWide(what) + u" not written");
    };
    const std::string floor = kGxDemoFloor;
    for (const char* folder :
         {"datavos", "stages", "sounds/battle", "gnc/gis", "models/textures", "models/shaders", "mapmodels"})
        GxSysCreateDirectories(GxUtf8ToWide(gameFolder + "/" + folder));

    const GxDemoFloorRowsAdded rows =
        GxDemoAddFloorRows(tables, {kGxDemoFloor, u"Demo Cave", "demo_cave_bg.png", "demo_walk.wav",
                                    "demo_cave_floor", "demo_door", "demo_cave_wall"});
    // Leaving by the floor's menu ends the visit (scripts/dungeon.txt).
    rows.dungeon.AbortLabel = u"DUNGEON_LEFT";
    check(GxDemoWriteFloorTileEffect(gameFolder), "models/shaders/gx_floortile#DSO.fx");
    // With each door model's footprint.
    check(WriteModels(gameFolder), "models/*.geo");

    // The actors' projects: the player's (row 1 when the table is new: the
    // view reads its shadow there) and the slime's.
    GxDemoProjectRow(*tables.m_Projects, "cha01").ActorViewType = 4;
    DBVosStageNcProjRow& slime = GxDemoProjectRow(*tables.m_Projects, kGxDemoFloorEnemy);
    for (GxWString& motion : slime.Motion) motion = u"stand";
    slime.ActorViewType = 2;
    slime.ShadowScale = 0.8f;
    check(GxDemoWriteMiraProject(gameFolder) &&
              GxDemoWriteActorProject(gameFolder, kGxDemoFloorEnemy, {{"slime.png", Slime()}},
                                      {{u"stand", "slime.png"}}),
          "gnc/cha01.gnc, gnc/" + std::string(kGxDemoFloorEnemy) + ".gnc");

    VosStage stage;
    BuildStage(stage, rows.wallID);
    check(stage.WriteStageFile(GxUtf8ToWide(gameFolder + "/stages/" + floor + ".vstg"), GxContentForm::Text),
          "stages/" + floor + ".vstg");
    // A step on stone: two short low notes.
    check(GxDemoWriteTone(gameFolder + "/sounds/battle/demo_walk.wav", 22050, {196, 147}, 60),
          "sounds/battle/demo_walk.wav");
    check(GxDemoWriteEncounterEffect(gameFolder), "gnc/EFE_ENCOUNTER.gnc");
    check(WriteFloorPictures(gameFolder), "models/textures/sys_*.png");
    return errors->size() == errorsBefore;
}
