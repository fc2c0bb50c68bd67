// The card game's screens write their widgets the same way, each from its own
// generator file (demo_cards_assets.cpp, demo_cards_dungeon_screen.cpp):
//   GxDemoCardsAddScreenTables - a screen's widget and layout tables and its
//                                image set
//   GxDemoCardsAddScreenRows   - a screen's rows into tables the screens of
//                                its part share (the information screens')
//   GxDemoCardsAddScrollCells  - a list's scroll buttons and slider cells
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/demo_assets.h"
#include "core/db_engine_tables.h"

// Where the screens' free-texture panels and backgrounds are.
inline constexpr char kGxCardsPanels[] = "cg/uivos";
// A list slider's knob ("vsld_scroll"), which slides along the track
// ("vsld_scroll_back") of the slider's height.
inline constexpr int32_t kGxCardsSliderKnobHeight = 40;

// A change to one of a screen's module rows before it is written.
using GxDemoCardsAdjustRow = std::function<void(DBUIModuleRecord&)>;

// A screen's widgets into "datavos/db_uimodule_vos_<part>.txt", where they
// stand into "datavos/db_uilayout_vos_<part>.txt" (both counted up from
// `firstID`), and their image set under `setName`; `adjust` may change each
// module row before it is written.
void GxDemoCardsAddScreenTables(GxDemoScreenAssets& out, const std::string& part, const std::string& what,
                                int32_t firstID, std::span<const GxDemoUIModule> rows,
                                const std::vector<GxDemoUIPlace>& places, const char* setName,
                                GxDemoImageSet set, const GxDemoCardsAdjustRow& adjust = {});
// A screen's widgets appended to tables several screens fill: the module
// rows at the first free ID from `firstModuleID` (cells from `setName`), the
// places at the first free ID from `firstLayoutID`; `adjust` may change each
// of the screen's module rows. A vertical slider's knob centre runs from half
// a knob below its top to half a knob above its bottom, so the knob never
// leaves the slider's box. Returns the first layout ID written.
int32_t GxDemoCardsAddScreenRows(DBUIModule& modules, DBUILayout& layouts, int32_t firstModuleID,
                                 int32_t firstLayoutID, std::span<const GxDemoUIModule> rows,
                                 std::span<const GxDemoUIPlace> places, const char* setName,
                                 const GxDemoCardsAdjustRow& adjust = {});
// A list's scroll buttons ("btn_scroll_up", "btn_scroll_down", 40 x 40) and
// slider (the knob "vsld_scroll", 20 x kGxCardsSliderKnobHeight, on its track
// "vsld_scroll_back", 20 x 280).
void GxDemoCardsAddScrollCells(GxDemoImageSet& set);
