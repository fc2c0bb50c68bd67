// The card game's shop (buy and sell) and card collection screens, and the
// way to them from the hub:
//   GxDemoCardsAddShopScreens  - the three screens' widgets and layouts,
//                                appended after the rows already in the
//                                information screens' tables (the scroll
//                                parts they share by name made once), their
//                                cells into the image set "ui_vosinfo", their
//                                backgrounds and panels into `out`
//   GxDemoCardsAddHubShopItems - the hub's labelled buy and sell items and its
//                                collection button, after the hub's rows
//                                (counted from `hubFirstID`)
//   GxDemoCardsAddShopPrices   - what the shop stocks at its first level and
//                                the cards' buying and selling prices
//   GxDemoCardsAddShopIcons    - the marks the buy and sell grids draw on
//                                their cards, for the icon set
#pragma once

#include "app/demo_assets.h"

class DBUILayout;
class DBUIModule;
class DBVosCard;

// Where the shop's list of cards stands (left, top, width, height): the
// picked count is drawn in its top right corner. Its grid's first column
// stands 2 left of the list's origin, so the list leaves that room after the
// card text, and the list's plate, which the screen's background draws,
// begins `kGxCardsShopListMargin` further left than the list: a widget's
// own picture starts at its origin, and the first column would stand over
// its frame.
inline constexpr int32_t kGxCardsShopListLeft = 280, kGxCardsShopListTop = 10;
inline constexpr int32_t kGxCardsShopListWidth = 720, kGxCardsShopListHeight = 696;
inline constexpr int32_t kGxCardsShopListMargin = 6;
// The picked mark: the grids draw it 10 left of the small card and 62 down,
// where the card's name begins. Its band stands inside the card's frame (88
// wide, a 2-pixel rim), in the rows from 76 to 90 down the card: below the
// name's line (to 74) and above the hit points the mini card prints from 90
// down, so a picked card's name stays readable.
inline constexpr int32_t kGxCardsPickedMarkLeft = 12, kGxCardsPickedWidth = 84;
inline constexpr int32_t kGxCardsPickedBandTop = 14, kGxCardsPickedBandHeight = 14;

void GxDemoCardsAddShopScreens(DBUIModule& modules, DBUILayout& layouts, GxDemoImageSet& infoSet,
                               GxDemoScreenAssets& out);
void GxDemoCardsAddHubShopItems(DBUIModule& modules, DBUILayout& layouts, int32_t hubFirstID,
                                GxDemoImageSet& hubSet);
void GxDemoCardsAddShopPrices(DBVosCard& cards);
void GxDemoCardsAddShopIcons(GxDemoImageSet& icons);
