// The second demo game, "The Lantern Cellar" (demo_cards/): Mira, who keeps
// a lantern shop, goes down to her cellar with a starter deck. Its made
// files, written by gxdemoassets --cards:
//   GxDemoWriteCardsGame - every made file of the game folder: the engine's
//                          and the card game's tables with the layouts of its
//                          screens, fonts, pictures, image sets, sounds, the
//                          cellar (GxDemoCardsWriteCellar), the demo floor
//                          "demo_cave" (GxDemoWriteDungeonAssets), the music
//                          "bgms/m16.ogg" and the script image compiled
//                          from its "scripts/" with the cellar's region
//                          script ("scripts/map/")
// Deterministic, so the tests compare demo_cards/ with it byte for byte.
// The story and the settings file are written by hand (see
// demo_cards/README.md).
#pragma once

#include <string>
#include <vector>

#include "platform/sys/wide_string.h"

// The starter deck the story builds, and the player deck it goes into (the
// deck list's first row, "1").
inline constexpr char kGxCardsStarterDeck[] = "Starter";
inline constexpr int32_t kGxCardsStarterDeckIndex = 0;
// The hub's explore item, a row of the cellar's dungeon table
// (demo_cards_cellar.h has the stage a new game enters).
inline constexpr char16_t kGxCardsExploreArea[] = u"探索01";

// The font of the panels that show a card's text beside its large card (the
// deck editor's, the shop's, the collection's, the card reward's): font map
// 5, 18 pixels, whose 26 characters a line in those panels hold the game's
// own lines of a card's text whole ("LV99/99 基本攻击力600", "【Warden】卡牌
// 上限数30"); it breaks a line at the character that fills it, word or not.
inline constexpr int32_t kGxCardsDescFont = 5;

// The first IDs of the information screens' tables (the results, the
// encounter...): module IDs (below 512) and layout IDs (below 1024) are each
// one range across every table; the engine's, the hub's, the deck editor's
// and the battle's rows take the others, the dungeon screen's from 301.
inline constexpr int32_t kGxCardsFirstInformationModuleID = 361;
inline constexpr int32_t kGxCardsFirstInformationLayoutID = 601;
// The settings' and the notices' rows of the engine's tables, in free ranges
// of the same: 19 modules and 93 layout rows.
inline constexpr int32_t kGxCardsFirstSharedModuleID = 481;
inline constexpr int32_t kGxCardsFirstSharedLayoutID = 401;

// Into `folder` (its folders made as needed); the scripts are read from
// "<folder>/scripts", where the cellar's region script is written first. Each failure adds a line to *errors;
// false when any failed.
bool GxDemoWriteCardsGame(const std::string& folder, std::vector<GxWString>* errors);
