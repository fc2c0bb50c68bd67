// The card game's dungeon floor: Mira's lantern cellar, where the moth that
// drinks the lamp oil patrols. Made with the floor writers the story demo's
// floor uses (demo_floor_assets.h):
//   GxDemoCardsWriteCellar       - the stage "测试地图01" (40 x 40 blocks,
//                                  three rooms), its models, door volumes,
//                                  tiles, Mira's and the moth's projects,
//                                  "EFE_ENCOUNTER", the view's sheets, the
//                                  walk sound, and the floor's own tables
//                                  (the dungeon table with the hub's explore
//                                  item "探索01", textures, models, walls,
//                                  actor projects) into "datavos/", with
//                                  the game's other floors' rows after its own
//   GxDemoCardsAddCellarDeck     - the moth's deck row, for the game's deck
//                                  table (its cards are the demo duel's)
//   GxDemoCardsAddCellarEnemy    - the moth's enemy row, for the game's
//                                  enemy table
//   GxDemoCardsAddCellarIcons    - the moth's faces, for the icon image set
//   GxDemoCardsWriteCellarScript - the floor's region script, into the
//                                  game's scripts folder (compiled with
//                                  the game's other scripts)
// Everything is deterministic (byte-for-byte tests); paths are native.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/wide_string.h"

class DBVosDeck;
class DBVosEnemy;
class GxDemoImageSet;
struct GxDemoFloorTables;

// The stage a new game enters, the moth's enemy, project and deck rows.
inline constexpr char kGxCellarStage[] = "测试地图01";
inline constexpr char kGxCellarMoth[] = "cellar_moth";
inline constexpr char kGxCellarMothName[] = "Lamp Moth";
inline constexpr char kGxCellarMothDeck[] = "MothDeck";
// The moth's face as the encounter shows it, a cell of the icon image set.
// The story's label a duel lost to the moth goes on at (in the cellar's script).
inline constexpr char kGxCellarDefeatLabel[] = "CELLAR_DEFEAT";
inline constexpr char kGxCellarMothFace[] = "vos_encountface_moth";
// Where Mira starts, and the block the moth starts its patrol on.
inline constexpr int32_t kGxCellarStartX = 16, kGxCellarStartZ = 27;
inline constexpr int32_t kGxCellarMothX = 16, kGxCellarMothZ = 23;

// Each failure adds a line to *errors; false when any file was not written.
// `addFloors` appends the game's other floors' rows to the floor tables
// after the cellar's, before they are written.
bool GxDemoCardsWriteCellar(const std::string& gameFolder, std::vector<GxWString>* errors,
                            const std::function<void(GxDemoFloorTables&)>& addFloors = {});

// The rows at the table's first free ID.
void GxDemoCardsAddCellarDeck(DBVosDeck& decks);
void GxDemoCardsAddCellarEnemy(DBVosEnemy& enemies);
void GxDemoCardsAddCellarIcons(GxDemoImageSet& icons);

// "<scriptsFolder>/map/测试地图01.txt".
bool GxDemoCardsWriteCellarScript(const std::string& scriptsFolder);
