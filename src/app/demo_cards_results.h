// The card game's results after a won duel in the cellar: the EXP result
// ("SeqVosResultGetExp": the deck's cards with their EXP bars filling, a
// level rising) and the card reward ("SeqVosResultGetCard": the cards won,
// a new one marked). Made for "The Lantern Cellar":
//   GxDemoCardsAddResultScreens - both screens' widgets into the game's
//                                 information tables (after the rows there),
//                                 their cells into the information image
//                                 set "ui_vosinfo", their backgrounds and
//                                 card-text panel
//   GxDemoCardsAddResultRows    - the EXP figures: the moth's leader card's
//                                 rarity and the moth's EXP rate, and the
//                                 card its leader gives
//   GxDemoCardsSetCellarRewards - the cellar's reward cards, on its dungeon row
//   GxDemoCardsResultEffects    - the level-up and new-card motions of the
//                                 staging project, with their pictures
// The figures: the moth's leader (level 1) gives a level-1 card 480 EXP and a
// level-2 card 456. The starter deck's leader (level 1, 400 to the next
// level) rises once; its guardians (level 2, 800 to the next) fill part of
// their bars. The reward is the captain, a card the player never had, both
// from the cellar's own rewards and from the moth's leader.
// Deterministic (the game's files are checked byte for byte).
#pragma once

#include <cstdint>

#include "app/demo_assets.h"

class DBUILayout;
class DBUIModule;
struct DBVosDungeonRow;

// The card the cellar gives after the moth is beaten.
inline constexpr char16_t kGxCardsRewardCard[] = u"Captain";
// What the moth's duel pays the starter deck's cards at their levels.
inline constexpr int32_t kGxCardsLeaderExp = 480;
inline constexpr int32_t kGxCardsGuardianExp = 456;

void GxDemoCardsAddResultScreens(DBUIModule& modules, DBUILayout& layouts, GxDemoImageSet& infoSet,
                                 GxDemoScreenAssets& out);
void GxDemoCardsAddResultRows(VosGameTables& tables);
void GxDemoCardsSetCellarRewards(DBVosDungeonRow& cellar);
GxDemoStagingMotions GxDemoCardsResultEffects();
