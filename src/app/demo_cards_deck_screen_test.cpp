// The card game's deck editor as it first shows, headless on a copy of
// demo_cards/ started at its story label (seed 1, the fake clock): each of the
// stock's three tabs carries its own label; the large card at the top left
// shows the whole card back, not an enlarged part of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "app/demo_play_fixture.h"

namespace {

using namespace demo_play;

// Pixels of the box clearly brighter than its darkest: a label's strokes on
// a cell of one colour.
int32_t BrightStrokes(const Frame& frame, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const auto brightness = [](uint32_t c) {
        return static_cast<int32_t>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF));
    };
    int32_t darkest = INT_MAX;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) darkest = std::min(darkest, brightness(frame.At(x, y)));
    }
    int32_t count = 0;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) count += brightness(frame.At(x, y)) > darkest + 90 ? 1 : 0;
    }
    return count;
}

TEST(CardsDeckScreenTest, TheStockTabsCarryTheirOwnLabelsAndTheLargeCardShowsTheWholeBack) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    DemoPlay* play = nullptr;
    Frame editor;
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the deck editor", [&] { return play->Scene() == "SeqVosDeck"; },
                     [&] {
                         editor = play->Read();
                         play->Core().RequestQuit();
                     }});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysThrough(script, [](GxPlayerServices& services) {
        services.SetSeed(1);
        services.SetStartLabel(u"VOS_DECK_EDIT");
    }));
    // The leaders', guardians' and spells' tabs (120 x 36 from x 20, 150,
    // 280 at y 236): strokes inside each one's border.
    for (const int32_t left : {20, 150, 280}) {
        EXPECT_GT(BrightStrokes(editor, left + 6, 236 + 6, left + 114, 236 + 30), 40)
            << "the tab at " << left;
    }
    // The back (260 x 362 at (8, 12), no card under the pointer): its gold
    // emblem in the middle, (138, 193), and its gold rim down the right edge.
    constexpr uint32_t kGold = 0xFFE0C870;
    EXPECT_GT(ColourPixels(editor, kGold, 118, 163, 158, 223), 1500) << "the emblem";
    EXPECT_GT(ColourPixels(editor, kGold, 264, 40, 268, 230), 200) << "the right rim";
}

}  // namespace
