// The card game's save and load screens: the rows of the engine's tables
// that lay them out and the files they show.
//   GxDemoCardsAddSlotScreenModules - the slot plate, back button and the
//                                     newest save's mark, for the engine's
//                                     module table
//   GxDemoCardsAddSlotScreenPlaces  - the eight plates in two columns, the
//                                     back button and the mark on both
//                                     screens, for the engine's layout table
//   GxDemoCardsAddSlotScreenFiles   - their backgrounds and image set
// The rows go after the rows already in the tables. Deterministic (the game's
// files are checked byte for byte).
#pragma once

class DBUILayout;
class DBUIModule;
struct GxDemoScreenAssets;

void GxDemoCardsAddSlotScreenModules(DBUIModule& modules);
void GxDemoCardsAddSlotScreenPlaces(DBUILayout& layouts);
void GxDemoCardsAddSlotScreenFiles(GxDemoScreenAssets& out);
