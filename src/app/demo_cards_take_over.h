// The card game's take-over screen (a new round that carries parts of the
// last one): its widgets, where they stand, their cells and pictures.
//   GxDemoCardsAddTakeOverScreen - the screen's module and layout rows,
//                                  appended at the first free IDs of the
//                                  information screens' tables, its cells into
//                                  their image set "ui_vosinfo", its
//                                  background and help panel into `out`
// Deterministic, as every made file of the game is.
#pragma once

class DBUIModule;
class DBUILayout;
class GxDemoImageSet;
struct GxDemoScreenAssets;

void GxDemoCardsAddTakeOverScreen(DBUIModule& modules, DBUILayout& layouts, GxDemoImageSet& infoSet,
                                  GxDemoScreenAssets& out);
