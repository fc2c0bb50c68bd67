// The card game's encounter screen (the screen before every duel): its
// widgets, where they stand, their cells and pictures.
//   GxDemoCardsAddEncounterScreen - the screen's module and layout rows,
//                                   appended at the first free IDs of the
//                                   information screens' tables (which the
//                                   results and shop screens share), its cells
//                                   into their image set "ui_vosinfo", its
//                                   background and panels into `out`
//   GxDemoCardsAddEncounterIcons  - the deck-in-use mark, for the icon set
// Deterministic, as every made file of the game is.
#pragma once

#include <cstdint>

class DBUIModule;
class DBUILayout;
class GxDemoImageSet;
struct GxDemoScreenAssets;

void GxDemoCardsAddEncounterScreen(DBUIModule& modules, DBUILayout& layouts, GxDemoImageSet& infoSet,
                                   GxDemoScreenAssets& out);
void GxDemoCardsAddEncounterIcons(GxDemoImageSet& icons);
