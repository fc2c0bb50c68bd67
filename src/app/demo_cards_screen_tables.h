// The card game's screens write their widgets the same way, each from its own
// generator file (demo_cards_assets.cpp, demo_cards_dungeon_screen.cpp):
//   GxDemoCardsAddScreenTables - a screen's widget and layout tables and its
//                                image set
//   GxDemoCardsAddScrollCells  - a list's scroll buttons and slider cells
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/demo_assets.h"

// Where the screens' free-texture panels and backgrounds are.
inline constexpr char kGxCardsPanels[] = "cg/uivos";

// A screen's widgets into "datavos/db_uimodule_vos_<part>.txt", where they
// stand into "datavos/db_uilayout_vos_<part>.txt" (both counted up from
// `firstID`), and their image set under `setName`.
void GxDemoCardsAddScreenTables(GxDemoScreenAssets& out, const std::string& part, const std::string& what,
                                int32_t firstID, std::span<const GxDemoUIModule> rows,
                                const std::vector<GxDemoUIPlace>& places, const char* setName,
                                GxDemoImageSet set);
// A list's scroll buttons ("btn_scroll_up", "btn_scroll_down", 40 x 40) and
// slider ("vsld_scroll", 20 x 280).
void GxDemoCardsAddScrollCells(GxDemoImageSet& set);
