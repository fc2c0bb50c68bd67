// The card game's dungeon screen as a player uses its menu, headless on a copy
// of demo_cards/ started on the cellar by the developer's dungeon start: the
// decks button opens the deck list and its close button closes it; the exit
// asks first and its "yes" leaves the cellar for the hub.
#include "app/demo_cards_dungeon_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/demo_cards_cellar.h"
#include "app/start_dungeon.h"
#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "foundation/text_convert.h"
#include "game/scenes/dungeon/seq_vos_dungeon.h"
#include "support/app/demo_play_fixture.h"

namespace {

using namespace demo_play;

SeqVosDungeon* Floor(const DemoPlay& play) {
    const GxSeqWorker* worker = play.Core().GetTaskManage()->GetSeqWorker(0);
    return worker != nullptr ? dynamic_cast<SeqVosDungeon*>(worker->m_Current) : nullptr;
}

bool AsksToLeave(const DemoPlay& play) {
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(play.Core().GetTaskManage());
    return overlay != nullptr && overlay->IsUserDialogActive() &&
           overlay->GetUserDialogID() == u"SeqVosDungeon_ABORTDUNGEON" && play.HasWidget(u"btn_dlguser_yes");
}

TEST(CardsDungeonScreenTest, TheMenusDecksOpenTheListAndItsExitAsksFirstThenLeavesForTheHub) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    DemoPlay* play = nullptr;
    bool stayedOnNo = false;
    std::vector<DemoPlay::Step> steps;
    Frame floor, decks;
    steps.push_back({"the cellar after its gate",
                     [&] { return Floor(*play) != nullptr && !Floor(*play)->IsUILocked(); },
                     [&] {
                         floor = play->Read();
                         EXPECT_TRUE(play->ClickWidget(u"vos_btn_deck_dungeon"));
                     },
                     false});
    steps.push_back({"the deck list", [&] { return Floor(*play)->IsDeckSelectOpen(); },
                     [&] {
                         decks = play->Read();
                         EXPECT_TRUE(play->ClickWidget(u"vos_btn_close_deckselect"));
                     },
                     false});
    steps.push_back({"the deck list closed", [&] { return !Floor(*play)->IsDeckSelectOpen(); },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"vos_btn_exit_dungeon")); }, false});
    steps.push_back({"the question", [&] { return AsksToLeave(*play); },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_no")); }});
    steps.push_back({"still in the cellar", [&] { return !AsksToLeave(*play); },
                     [&] {
                         stayedOnNo = Floor(*play) != nullptr;
                         EXPECT_TRUE(play->ClickWidget(u"vos_btn_exit_dungeon"));
                     }});
    steps.push_back({"the question again", [&] { return AsksToLeave(*play); },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_yes")); }});
    steps.push_back(
        {"the hub", [&] { return play->Scene() == "SeqVosMain"; }, [&] { play->Core().RequestQuit(); }});
    DemoPlay script(std::move(steps));
    play = &script;
    GxPlayerDungeonStart start;
    start.m_Stage = GxUtf8ToWide(kGxCellarStage);
    const ::testing::AssertionResult played =
        PlaysThrough(script, [&](GxPlayerServices& services) { services.SetDungeonStart(start); });
    std::string scenes;
    for (const std::string& scene : script.Scenes()) scenes += " " + scene;
    ASSERT_TRUE(played) << "scenes:" << scenes;
    // The menu's decks button opened the deck list over the floor, its close button closed it.
    EXPECT_GT(ChangedPixels(floor, decks, 400, 100, 880, 580), 480 * 480 / 2);
    // The list's slider keeps its knob inside the list: no cell's light rim
    // in its column above the list's top.
    EXPECT_EQ(ColourPixels(decks, 0xFFD0D8E8, 836, 0, 864, 98), 0);
    EXPECT_TRUE(stayedOnNo) << "a \"no\" keeps the player in the cellar";
    // The exit's label hands over to the story, which changes to the hub.
    ASSERT_GE(script.Scenes().size(), 3u) << scenes;
    EXPECT_EQ(script.Scenes()[script.Scenes().size() - 3], "SeqVosDungeon+");
    EXPECT_EQ(script.Scenes()[script.Scenes().size() - 2], "SeqVynMain+");
    EXPECT_EQ(script.Scenes().back(), "SeqVosMain+");
}

}  // namespace
