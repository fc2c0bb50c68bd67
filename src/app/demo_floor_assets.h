// The pieces every dungeon floor of our generators is made of
// (demo_dungeon_assets.cpp), shared by the story demo's floor and the card
// game's cellar so both write their files with one code:
//   GxDemoWriteEncounterEffect - "gnc/EFE_ENCOUNTER.gnc", the effect played
//                                when an enemy is met, with its image set
//   GxDemoWriteViewSheets      - the view's five "sys_" sheets
//   GxDemoWriteFloorTileEffect - the file naming the floor tiles' effect
//   GxDemoFloorGround          - the ground under a floor and its tile
//   GxDemoWriteActorProject    - an actor's project of single-picture poses
//   GxDemoMira / GxDemoWriteMiraProject - the player "cha01" (Mira)
//   GxDemoWriteWallModel, GxDemoWriteDoorModels, GxDemoWriteTargetArrow,
//   GxDemoWriteBoxesModel      - the floor's models (boxes) and volumes
//   GxDemoSizeStage, GxDemoAddStageDoor, GxDemoAddStageEnemy - a stage's
//                                layers sized, a door and an enemy placed
//   GxDemoFloorTables, GxDemoNextRow, GxDemoWriteFloorTables - the floor
//                                tables a game's floors share, each floor's
//                                rows at the first free ID, written once
//   GxDemoWriteDungeonAssets, GxDemoAddFloorEnemy - the floor "demo_cave"
// Everything is deterministic (byte-for-byte tests); paths are native.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/demo_assets.h"
#include "app/demo_models.h"
#include "foundation/math_vector.h"
#include "game/core/vos_stage_tables.h"
#include "platform/sys/wide_string.h"

class DBVosEnemy;
class VosStage;
struct VosStageEnemyPreset;

// The tables of a game's dungeon floors: each floor adds its rows, then
// GxDemoWriteFloorTables writes every table once into "datavos/".
struct GxDemoFloorTables {
    // The tables are large: on the heap.
    std::unique_ptr<DBVosDungeon> m_Dungeon = std::make_unique<DBVosDungeon>();
    std::unique_ptr<DBVosStageTexture> m_Textures = std::make_unique<DBVosStageTexture>();
    std::unique_ptr<DBVosStageModel> m_Models = std::make_unique<DBVosStageModel>();
    std::unique_ptr<DBVosStageWall> m_Walls = std::make_unique<DBVosStageWall>();
    std::unique_ptr<DBVosStageNcProj> m_Projects = std::make_unique<DBVosStageNcProj>();
};

// The table's first row without an ID, given the next ID (its first free
// one), so a floor's rows follow the rows already there.
template <class Table>
typename Table::Record& GxDemoNextRow(Table& table) {
    const int32_t id = GxDemoFirstFreeID(table);
    typename Table::Record& row = *table.GetRecord(id);
    row.ID = id;
    return row;
}

// A floor's rows (each name a row's name and file name without extension):
// its dungeon row (level offset 1, read at start-up, its background and
// walk sound, its actors in their own colours), its tile, its door's three
// states (closed, open, locked) and its wall cells' piece, one block each.
struct GxDemoFloorRows {
    const char* stage;
    const char16_t* showName;
    const char* background;
    const char* walkSound;
    const char* tile;
    const char* door;
    const char* wall;
};
// The rows appended to `tables`: the dungeon row for the caller to finish,
// and the wall row's ID, which the stage's wall cells name.
struct GxDemoFloorRowsAdded {
    DBVosDungeonRow& dungeon;
    int32_t wallID;
};
GxDemoFloorRowsAdded GxDemoAddFloorRows(GxDemoFloorTables& tables, const GxDemoFloorRows& floor);

// The actor project row `name` (project and row of the same name, motion
// group "01"), a new row unless one of that name is there: the player's
// "cha01" is one row however many floors show her.
DBVosStageNcProjRow& GxDemoProjectRow(DBVosStageNcProj& projects, const char* name);

// Every table of `tables` into "<gameFolder>/datavos/", the comment
// heading each. False when any was not written.
bool GxDemoWriteFloorTables(const std::string& gameFolder, GxDemoFloorTables& tables,
                            const std::string& comment);

// The demo floor "demo_cave" (demo_dungeon_assets.cpp): a walled corridor,
// a stone that opens the door, the slime behind it. Its files (its stage,
// models, textures, the slime's and Mira's projects, its walk sound, the
// encounter's effect) into `gameFolder`, its rows appended to `tables` (the
// stage's walls name the wall row it gets). Each failure adds a line to
// *errors. The floor's scripts are the game's own, hand-written.
inline constexpr char kGxDemoFloor[] = "demo_cave";
inline constexpr char kGxDemoFloorEnemy[] = "demo_slime";
bool GxDemoWriteDungeonAssets(const std::string& gameFolder, GxDemoFloorTables& tables,
                              std::vector<GxWString>* errors);
// The slime's enemy row, for the game's enemy table.
void GxDemoAddFloorEnemy(DBVosEnemy& enemies);

bool GxDemoWriteEncounterEffect(const std::string& gameFolder);

// The cursor, walk range, shadow, entity frame and minimap sheets
// ("sys_cursor.png", ...) into `folder` (the model texture folder).
bool GxDemoWriteViewSheets(const std::string& folder);

// "models/shaders/gx_floortile#DSO.fx": the floor's tiles draw only with
// the effect named (the engine provides the effect itself).
bool GxDemoWriteFloorTileEffect(const std::string& gameFolder);

// The ground repeated under a floor: rows of stones of `stone` on `joint`,
// each row shifted by half a stone; and a floor's tile of pale flags of
// `flag` with dark joints of `joint`.
GxDemoPicture GxDemoFloorGround(uint32_t joint, uint32_t stone);
GxDemoPicture GxDemoFloorTile(uint32_t joint, uint32_t flag);

// A pose of an actor: the motion of group "01" and the picture it shows.
struct GxDemoPose {
    const char16_t* motion;
    const char* image;
};
// The project `name` ("gnc/<name>.gnc") with its image set of the same name:
// one single-frame motion per pose, its one layer showing the pose's
// picture standing on the actor's position (the picture's bottom centre on
// the origin), blended over the view.
bool GxDemoWriteActorProject(const std::string& gameFolder, const std::string& name,
                             const std::vector<std::pair<std::string, GxDemoPicture>>& pictures,
                             const std::vector<GxDemoPose>& poses);
// Mira, 96 x 160, from the front (0), the side (1) or the back (2).
GxDemoPicture GxDemoMira(int32_t facing);
// "gnc/cha01.gnc": Mira's ten stand and walk motions of five directions.
bool GxDemoWriteMiraProject(const std::string& gameFolder);

// Wall models stand this high; the models take this grey from around, as
// the view lights them from one side and above only.
inline constexpr float kGxDemoWallHeight = 14.0f;
inline constexpr float kGxDemoModelAmbient = 0.55f;

// A block filling its block, `kGxDemoWallHeight` high: "models/<name>".
bool GxDemoWriteWallModel(const std::string& gameFolder, const std::string& name, const char16_t* texture);
// A door's three states across its block, "models/<name>" (closed),
// "<name>_open" and "<name>_locked", each with its ".vx2" footprint (2 x 2
// half-blocks): a frame of two posts and a lintel, the leaf in it while
// closed, wooden ("textures/<name>.png"), barred in red while locked
// ("textures/<name>_locked.png").
bool GxDemoWriteDoorModels(const std::string& gameFolder, const std::string& name);
// "models/obj_targetarrow00" and its texture: a yellow arrow pointing down.
bool GxDemoWriteTargetArrow(const std::string& gameFolder);
// Block (x, z)'s centre on the ground, in the stage's coordinates.
GxVector3 GxDemoBlockGround(int32_t x, int32_t z);
// A box standing on block (x, z)'s centre, `half` wide each way.
void GxDemoAddBlockBox(std::vector<GxDemoQuad>& quads, int32_t x, int32_t z, float half, float height);
// Boxes as a model of the floor's material (`base` without extension).
bool GxDemoWriteBoxesModel(const std::string& base, const char16_t* name,
                           const std::vector<GxDemoQuad>& quads, const char16_t* texture);

// Every layer of the stage sized to the stage's blocks, empty.
void GxDemoSizeStage(VosStage& stage);
// A door of the model row `model` on block (x, z) (its footprint the whole
// block), the stage's next object.
void GxDemoAddStageDoor(VosStage& stage, const GxWString& model, int32_t x, int32_t z);
// An enemy standing on block (x, z), drawn by the project row `project`,
// meeting the enemy row `encounter`; its preset 0, for the caller to finish.
VosStageEnemyPreset& GxDemoAddStageEnemy(VosStage& stage, const GxWString& project,
                                         const GxWString& encounter, int32_t x, int32_t z);
