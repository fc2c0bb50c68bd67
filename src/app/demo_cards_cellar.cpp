#include "app/demo_cards_cellar.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/demo_assets.h"
#include "app/demo_cards_assets.h"
#include "app/demo_cards_results.h"
#include "app/demo_floor_assets.h"
#include "core/db_write.h"
#include "foundation/text_convert.h"
#include "game/core/vos_card_tables.h"
#include "game/core/vos_opponent_tables.h"
#include "game/core/vos_stage_tables.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "platform/sys/folders.h"

namespace {

// The three rooms, each a rectangle of floor blocks (x0, z0)-(x1, z1), and
// the doorways between them: the stair foot where Mira comes down, the oil
// store where the moth patrols, and the wine racks behind a closed door.
struct Rect {
    int32_t x0, z0, x1, z1;
};
constexpr Rect kRooms[] = {{14, 26, 18, 28}, {11, 17, 21, 24}, {12, 10, 20, 15}};
constexpr Rect kDoorways[] = {{16, 25, 16, 25}, {16, 16, 16, 16}};
// The oil store's doorway from the stair foot: treading on it writes a line to the log.
constexpr int32_t kRegionX = 16, kRegionZ = 25;
// The door to the wine racks stays closed.
constexpr int32_t kDoorX = 16, kDoorZ = 16;
constexpr char kWall[] = "cellar_wall";
constexpr char kDoor[] = "cellar_door";
constexpr char kFloorTile[] = "cellar_floor";
constexpr char kWalkSound[] = "cellar_walk.wav";
// The moth's patrol from its block by the doorway: two blocks into the oil
// store and back, a rest at each end, across Mira's way in.
const char16_t* const kPatrol[] = {u"U", u"U", u"W", u"D", u"D", u"W"};

bool Inside(const Rect& r, int32_t x, int32_t z) {
    return x >= r.x0 && x <= r.x1 && z >= r.z0 && z <= r.z1;
}

bool IsFloor(int32_t x, int32_t z) {
    for (const Rect& r : kRooms) {
        if (Inside(r, x, z)) return true;
    }
    for (const Rect& r : kDoorways) {
        if (Inside(r, x, z)) return true;
    }
    return false;
}

// Every block next to the floor (sides and corners) that is no floor itself is wall.
bool IsWall(int32_t x, int32_t z) {
    if (IsFloor(x, z)) return false;
    for (int32_t dz = -1; dz <= 1; ++dz) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if (IsFloor(x + dx, z + dz)) return true;
        }
    }
    return false;
}

// Its walls are of the wall row `wallID`.
void BuildStage(VosStage& stage, int32_t wallID) {
    VosStageBasicInfo& info = stage.m_BasicInfo;
    info.m_StageName = GxUtf8ToWide(kGxCellarStage);
    info.m_ScriptFileName = u"map/" + info.m_StageName + u".txt";
    info.m_StartPos.m_StageName = info.m_StageName;
    info.m_StartPos.m_Pos = GxPoint2(kGxCellarStartX, kGxCellarStartZ);
    info.m_StartPos.m_DirType = kVosDirUp;
    // Every slot names the one tile: a slot naming no texture row has
    // nothing ordered for it.
    info.m_FloorTileName.fill(GxUtf8ToWide(kFloorTile));
    GxDemoSizeStage(stage);
    for (int32_t z = 0; z < kVosStageBlocks; ++z) {
        for (int32_t x = 0; x < kVosStageBlocks; ++x) {
            if (!IsWall(x, z)) continue;
            VosStageWallCell& cell = stage.m_Wall.m_Cells[static_cast<size_t>(z * kVosStageBlocks + x)];
            cell.m_WallType = 1;
            cell.m_WallID = wallID;
        }
    }
    stage.m_Region.m_Cells[static_cast<size_t>(kRegionZ * kVosStageBlocks + kRegionX)].m_RegionIndex = 1;
    VosStageRegionParam& region = stage.m_RegionParams[1];
    region.m_RegionName = VosStageRegionParam::MakeDefaultName(1);
    region.m_OnlyOnceTime = true;
    region.m_Script.m_LabelName = u"CELLAR_OIL_STORE";

    GxDemoAddStageDoor(stage, GxUtf8ToWide(kDoor), kDoorX, kDoorZ);
    VosStageEnemyPreset& moth = GxDemoAddStageEnemy(
        stage, GxUtf8ToWide(kGxCellarMoth), GxUtf8ToWide(kGxCellarMoth), kGxCellarMothX, kGxCellarMothZ);
    moth.m_OffsetLV = 1;
    moth.m_Movable = true;
    moth.m_EnemyPropertyFlags = 0x1u | 0x8u;  // a little faster than the slowest; no escape from its duel
    for (const char16_t* step : kPatrol) moth.m_WalkSteps.emplace_back(step);
    // A lost duel goes on in the story, which takes Mira back up to the shop:
    // without a label she would stand beside the moth, which meets her again.
    for (auto& [name, actor] : stage.m_Actors) {
        auto* enemy = dynamic_cast<VosStageEnemy*>(actor.get());
        if (enemy != nullptr && &enemy->m_Presets[0] == &moth)
            enemy->m_DefeatScript.m_LabelName = GxUtf8ToWide(kGxCellarDefeatLabel);
    }
}

// The moth, 128 x 112: pale green wings with eye spots spread about a white
// furry body, two feelers (no colour of the warm cellar, so it stands out).
GxDemoPicture Moth() {
    constexpr uint32_t kWing = 0xFF9CD88C, kHindWing = 0xFF88C878, kBody = 0xFFE8E0C8;
    GxDemoPicture p(128, 112);
    p.Ellipse(34, 48, 32, 26, kWing);
    p.Ellipse(94, 48, 32, 26, kWing);
    p.Ellipse(40, 78, 22, 18, kHindWing);
    p.Ellipse(88, 78, 22, 18, kHindWing);
    p.Ellipse(30, 46, 8, 8, 0xFFC08040);
    p.Ellipse(98, 46, 8, 8, 0xFFC08040);
    p.Ellipse(64, 62, 12, 34, kBody);
    p.Fill(52, 8, 3, 22, 0xFF806040);
    p.Fill(73, 8, 3, 22, 0xFF806040);
    p.Ellipse(58, 36, 4, 4, 0xFF202020);
    p.Ellipse(70, 36, 4, 4, 0xFF202020);
    return p;
}

// Old bricks in rows with pale mortar.
GxDemoPicture Brick() {
    GxDemoPicture p(128, 128, 0xFF8A8070);
    for (int32_t row = 0; row < 8; ++row) {
        for (int32_t b = -1; b < 4; ++b)
            p.Fill(b * 40 + (row % 2) * 20 + 2, row * 16 + 2, 36, 12, 0xFF7A3C2A + (row % 3) * 0x050302);
    }
    return p;
}

// Crate boards: light wood with dark seams and a cross brace.
GxDemoPicture Crate() {
    GxDemoPicture p(128, 128, 0xFFA07848);
    for (int32_t y = 0; y < 128; y += 32) p.Fill(0, y, 128, 3, 0xFF5A4028);
    p.Frame(0, 0, 128, 128, 8, 0xFF6A4A2C);
    return p;
}

bool WriteModels(const std::string& gameFolder) {
    const std::string textures = gameFolder + "/models/textures/";
    // Crates and jars against the rooms' walls; the map model is placed in
    // the stage's own coordinates.
    std::vector<GxDemoQuad> stores;
    GxDemoAddBlockBox(stores, 14, 28, 8.0f, 10.0f);
    GxDemoAddBlockBox(stores, 18, 26, 6.0f, 7.0f);
    GxDemoAddBlockBox(stores, 11, 17, 8.0f, 12.0f);
    GxDemoAddBlockBox(stores, 12, 17, 6.0f, 8.0f);
    GxDemoAddBlockBox(stores, 21, 24, 8.0f, 9.0f);
    GxDemoAddBlockBox(stores, 21, 20, 5.0f, 6.0f);
    GxDemoAddBlockBox(stores, 12, 10, 8.0f, 12.0f);
    GxDemoAddBlockBox(stores, 20, 10, 8.0f, 12.0f);
    return Brick().WritePng(textures + "cellar_brick.png") &&
           Crate().WritePng(textures + "cellar_crate.png") &&
           GxDemoWriteWallModel(gameFolder, kWall, u"cellar_brick.png") &&
           GxDemoWriteDoorModels(gameFolder, kDoor) && GxDemoWriteTargetArrow(gameFolder) &&
           GxDemoWriteBoxesModel(gameFolder + "/mapmodels/" + kGxCellarStage, u"cellar_stores", stores,
                                 u"cellar_crate.png");
}

// The cellar's rows, after any already there; the ID of its wall row.
int32_t AddTables(GxDemoFloorTables& tables) {
    const GxDemoFloorRowsAdded rows = GxDemoAddFloorRows(
        tables, {kGxCellarStage, u"Lantern Cellar", "cellar_bg.png", kWalkSound, kFloorTile, kDoor, kWall});
    // The dungeon menu's exit, once its dialog is answered, goes back up to the hub.
    rows.dungeon.AbortLabel = u"EXIT_CELLAR";
    GxDemoCardsSetCellarRewards(rows.dungeon);
    const int32_t wallID = rows.wallID;
    // The hub's explore item lives in the same table: its start label is the
    // game script's way down into the cellar.
    DBVosDungeonRow& explore = GxDemoNextRow(*tables.m_Dungeon);
    explore.Name = kGxCardsExploreArea;
    explore.ShowName = u"Down to the cellar";
    explore.StartLabel = u"EXPLORE_CELLAR";
    explore.Descript = u"The cellar under the shop";
    // Mira's row first when the table is new (the view reads the player's
    // shadow from row 1), then the moth's.
    GxDemoProjectRow(*tables.m_Projects, "cha01").ActorViewType = 4;
    DBVosStageNcProjRow& moth = GxDemoProjectRow(*tables.m_Projects, kGxCellarMoth);
    moth.ActorViewType = 2;
    for (GxWString& motion : moth.Motion) motion = u"stand";
    return wallID;
}

}  // namespace

void GxDemoCardsAddCellarDeck(DBVosDeck& decks) {
    // The demo duel's cards: its leader "Duelist", a "Guard", which strikes
    // for 30, and a pile of "Bolt" spells, which its first turn's mana casts
    // at Mira's guardians a hand at a time. With the starter deck's
    // "Sentinel" striking for 60 and its spells and traps paid from her first
    // turn on, Mira beats it on her second turn.
    DBVosDeckRow& deck = GxDemoNextRow(decks);
    deck.Name = deck.ShowName = GxUtf8ToWide(kGxCellarMothDeck);
    deck.Leader = DBNameRef{u"Duelist", 0};
    deck.LeaderLV = 1;
    deck.Guardian[0] = DBNameRef{u"Guard", 0};
    deck.GuardianLV[0] = 1;
    deck.FieldCardIndex[0] = 1;
    for (int32_t c = 0; c < 10; ++c) deck.DeckCard[c] = DBNameRef{u"Bolt", 0};
    deck.Descript = u"The moth's: a duelist, a guard and ten bolts.";
}

void GxDemoCardsAddCellarEnemy(DBVosEnemy& enemies) {
    DBVosEnemyRow& moth = GxDemoNextRow(enemies);
    moth.Name = GxUtf8ToWide(kGxCellarMoth);
    moth.ShowName = GxUtf8ToWide(kGxCellarMothName);
    moth.Lv = 1;
    moth.UseDeck = GxUtf8ToWide(kGxCellarMothDeck);
    moth.AIType = u"DemoAI";
    moth.EncountFace = GxUtf8ToWide(kGxCellarMothFace);
    moth.BattleFace = u"vos_battleface_moth";
    moth.BattleName = u"vos_battlename_moth";
    moth.Gold = 100;
    moth.ExpRate = 1.0f;
    moth.CardCand = 1;
    moth.Descript = u"It drinks the lamp oil and leaves the lanterns dark.";
}

void GxDemoCardsAddCellarIcons(GxDemoImageSet& icons) {
    // The encounter's face and the battle's: the moth on a dusk plate.
    GxDemoPicture face(160, 160, 0xFF302838);
    face.Frame(0, 0, 160, 160, 4, 0xFFE0C870);
    face.Paste(Moth(), 16, 24);
    icons.Add(std::string(kGxCellarMothFace) + ".png", face);
    icons.Add("vos_battleface_moth.png", face);
    icons.Add("vos_battlename_moth.png", GxDemoDuelNamePlate(kGxCellarMothName, true));
}

bool GxDemoCardsWriteCellarScript(const std::string& scriptsFolder) {
    GxSysCreateDirectories(GxUtf8ToWide(scriptsFolder + "/map"));
    return GxDemoWriteBytes(scriptsFolder + "/map/" + kGxCellarStage + ".txt",
                            "// The lantern cellar's events. Stepping into the oil store, once.\n"
                            "*CELLAR_OIL_STORE\n"
                            "vos_ShowInstantMessage(\"Wing dust on the oil jars. The moth is near.\")\n"
                            "// The event ends here: the walk goes on.\n"
                            "EXIT()\n"
                            "// The moth won the duel: Mira climbs back up to the shop, where the hub\n"
                            "// lets her mend her deck before she goes down again.\n"
                            "*" +
                                std::string(kGxCellarDefeatLabel) +
                                "\n"
                                "NAME.MODE(1)\n"
                                "BG(\"bg_shop\", 0)\n"
                                "FC(\"mira\", \"mira_face\")\n"
                                "'Mira「The moth put out my lantern. I only just found the stairs.」\n"
                                "'Mira「I will mend my deck before I go down again.」\n"
                                "FC(\"mira\")\n"
                                "vos_JumpToMain()\n");
}

bool GxDemoCardsWriteCellar(const std::string& gameFolder, std::vector<GxWString>* errors,
                            const std::function<void(GxDemoFloorTables&)>& addFloors) {
    const size_t errorsBefore = errors->size();
    const auto check = [errors](bool ok, const std::string& what) {
        if (!ok) errors->push_back(GxUtf8ToWide(what) + u" not written");
    };
    for (const char* folder :
         {"datavos", "stages", "sounds/battle", "gnc/gis", "models/textures", "mapmodels"})
        GxSysCreateDirectories(GxUtf8ToWide(gameFolder + "/" + folder));
    const std::string stageName = kGxCellarStage;
    GxDemoFloorTables tables;
    const int32_t wallID = AddTables(tables);
    if (addFloors) addFloors(tables);
    check(GxDemoWriteFloorTables(gameFolder, tables, "the lantern cellar"), "datavos/db_vos_*.txt");
    check(WriteModels(gameFolder), "models/*.geo");
    const std::string textures = gameFolder + "/models/textures/";
    // Dark cellar stones under the floor; warm pale flags, so the lit floor shows.
    check(GxDemoFloorGround(0xFF0C0A08, 0xFF1E1A16).WritePng(textures + "cellar_bg.png") &&
              GxDemoFloorTile(0xFF2A2218, 0xFF9C8668).WritePng(textures + kFloorTile + ".png") &&
              GxDemoWriteViewSheets(textures) && GxDemoWriteFloorTileEffect(gameFolder),
          "models/textures/cellar_*.png, models/shaders/gx_floortile#DSO.fx");
    check(GxDemoWriteMiraProject(gameFolder) &&
              GxDemoWriteActorProject(gameFolder, kGxCellarMoth, {{"moth.png", Moth()}},
                                      {{u"stand", "moth.png"}}),
          "gnc/cha01.gnc, gnc/" + std::string(kGxCellarMoth) + ".gnc");
    VosStage stage;
    BuildStage(stage, wallID);
    check(stage.WriteStageFile(GxUtf8ToWide(gameFolder + "/stages/" + stageName + ".vstg"),
                               GxContentForm::Text),
          "stages/" + stageName + ".vstg");
    // A step on brick: two short notes.
    check(GxDemoWriteTone(gameFolder + "/sounds/battle/" + kWalkSound, 22050, {220, 165}, 60),
          std::string("sounds/battle/") + kWalkSound);
    check(GxDemoWriteEncounterEffect(gameFolder), "gnc/EFE_ENCOUNTER.gnc");
    return errors->size() == errorsBefore;
}
