// The card game's dungeon screen around the cellar's view: the menu panel at
// the top right (the stage's name, the minimap toggle, stop, decks, save, load,
// settings and exit), the minimap at the top left, the text log at the bottom
// left and the deck-select list, hidden until the decks button opens it.
//   GxDemoCardsAddDungeonScreen - its widget and layout tables
//                                 ("datavos/db_ui*_vos_dungeon.txt"), its image
//                                 set "ui_vosdungeon", its panels' pictures
//                                 and the sound of a walk's destination chosen
#pragma once

#include "app/demo_assets.h"

// Where the minimap and the menu panel stand on the screen, for the play tests'
// readbacks (left, top, width, height).
struct GxDemoCardsBox {
    int32_t left, top, width, height;
};
inline constexpr GxDemoCardsBox kGxCardsMinimapBox{10, 10, 320, 320};
inline constexpr GxDemoCardsBox kGxCardsDungeonMenuBox{1050, 10, 220, 420};
// The text log draws its newest line just under its box, older ones above.
inline constexpr GxDemoCardsBox kGxCardsTextLogBox{24, 540, 640, 120};

void GxDemoCardsAddDungeonScreen(GxDemoScreenAssets& out);
