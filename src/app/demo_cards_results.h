// The card game's results after a won duel in the cellar: the EXP result
// ("SeqVosResultGetExp": the deck's cards with their EXP bars filling, a
// level rising) and the card reward ("SeqVosResultGetCard": the cards won,
// a new one marked). Made for "The Lantern Cellar":
//   GxDemoCardsAddResultScreens - both screens' widgets into the game's
//                                 information tables (after the rows there),
//                                 their cells into the information image
//                                 set "ui_vosinfo", their backgrounds and
//                                 card-text panel
//                                 and the reward spell's face
//   GxDemoCardsAddResultRows    - the EXP figure (the moth's leader card's
//                                 rarity), the card its leader gives, the
//                                 reward spell's row and the spells and
//                                 traps a level-2 leader gives
//   GxDemoCardsAddResultIcons   - the reward spell's small picture
//   GxDemoCardsSetCellarRewards - the cellar's reward cards, on its dungeon row
//   GxDemoCardsResultEffects    - the level-up and new-card motions of the
//                                 staging project, with their pictures
// The figures: the moth's leader (level 2 in the cellar, whose level offset
// adds one) gives a level-1 card 496 EXP and a level-2 card 320. The starter
// deck's leader (level 1, 400 to the next level) rises once; its guardians
// (level 2, 800 to the next) fill part of their bars. Every reward the
// moth's duel may draw is a card the player never had: the captain (the
// cellar's own rewards and the moth's leader's) or the lamplight spell (the
// only spell or trap a level-2 leader gives), each drawn as the seed says.
// Deterministic (the game's files are checked byte for byte).
#pragma once

#include <cstdint>

#include "app/demo_assets.h"

class DBUILayout;
class DBUIModule;
struct DBVosDungeonRow;

// The cards the moth's duel may give.
inline constexpr char16_t kGxCardsRewardCard[] = u"Captain";
inline constexpr char16_t kGxCardsRewardSpell[] = u"Lamplight";
// What the moth's duel pays the starter deck's cards at their levels.
inline constexpr int32_t kGxCardsLeaderExp = 496;
inline constexpr int32_t kGxCardsGuardianExp = 320;

void GxDemoCardsAddResultScreens(DBUIModule& modules, DBUILayout& layouts, GxDemoImageSet& infoSet,
                                 GxDemoScreenAssets& out);
void GxDemoCardsAddResultRows(VosGameTables& tables);
void GxDemoCardsAddResultIcons(GxDemoImageSet& icons);
void GxDemoCardsSetCellarRewards(DBVosDungeonRow& cellar);
GxDemoStagingMotions GxDemoCardsResultEffects();
