// The demo's duels in the program as gxplayer runs them (--start-battle): the
// program's core with every service of the player on a copy of demo/ with the
// duels' tables laid over it, input posted to the window from the frames.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/demo_play_fixture.h"
#include "app/start_battle.h"
#include "foundation/text_convert.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"

namespace {

using namespace demo_play;

SeqVosBattle* Battle(const DemoPlay& play) {
    return dynamic_cast<SeqVosBattle*>(play.Core().GetTaskManage()->FindTaskByName(u"SeqVosBattle"));
}

// The player's first card selection with the navigation panel slid in. The
// panel enters from beyond the screen's edge, where its first steps present
// no frame: the screen looks still before the button is there to be pressed.
bool AtCardSelection(const DemoPlay& play) {
    const SeqVosBattle* battle = Battle(play);
    const GxTaskUIBase* navi = play.Widget(u"vos_tip_navi_window");
    return play.Scene() == "SeqVosBattle" && battle != nullptr && battle->m_CurrentSide == 0 &&
           battle->GetStateMachine()->GetCurrentStateName() == u"StateCardSelect" && navi != nullptr &&
           navi->IsActionIdle() && play.HasWidget(u"vos_btn_autoplay");
}

// The two-card duel handed to the computer at its first card selection ends
// as worked out for it: won on turn 2 with the player's leader at 40, and the
// program goes on to the releaser.
TEST(DemoDuelPlayTest, TheTwoCardDuelUnderAutoPlayIsWonOnTurn2) {
    GxCoreStartEnvironment env;
    CopyDemo();
    AddDuelTables();
    GxPlayerBattleStart start;
    start.m_Enemy = u"Rival";
    GxPlayerBattleStandIn releaser;
    DemoPlay* play = nullptr;
    int32_t result = 0;
    int32_t turns = 0;
    int32_t playerLeaderHP = 0;
    int32_t enemyLeaderHP = 0;
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the first card selection", [&] { return AtCardSelection(*play); },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"vos_btn_autoplay")); }, false});
    // The computer plays both sides to the result (a few thousand frames).
    steps.push_back({"the duel's result",
                     [&] {
                         const SeqVosBattle* battle = Battle(*play);
                         if (battle == nullptr ||
                             battle->GetStateMachine()->GetCurrentStateName() != u"StateResultPhase")
                             return false;
                         result = VosGetUserData().m_BattleParam.m_BattleResult;
                         turns = battle->m_TurnCount;
                         playerLeaderHP = battle->GetBattleCardTask(0, 0)->m_pCardParam->GetHP();
                         enemyLeaderHP = battle->GetBattleCardTask(0, 1)->m_pCardParam->GetHP();
                         return true;
                     },
                     nullptr, false, 20000});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysThrough(script, [&](GxPlayerServices& services) {
        services.SetBattleStart(start);
        services.AddFrameObserver(&releaser);
    }));
    EXPECT_TRUE(releaser.HasReported());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(playerLeaderHP, 40);
    EXPECT_LE(enemyLeaderHP, 0);
    EXPECT_EQ(script.Scenes().back().rfind("SeqVosBattleReleaser", 0), 0u) << script.Scenes().back();
}

// The colour channels of a pixel read back (0xAARRGGBB).
struct Rgb {
    int r, g, b;
};
Rgb Channels(uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

// Once the panels have slid in, the still screen of the first card selection
// shows the 3D board with its trash marks under the cards, the field cards,
// and the navigation panel, with the background's frame around them: the
// background layer and the scene's clear must not hide the board.
TEST(DemoDuelPlayTest, TheStillFirstCardSelectionShowsTheBoardCardsAndPanels) {
    GxCoreStartEnvironment env;
    CopyDemo();
    AddDuelTables();
    GxPlayerBattleStart start;
    start.m_Enemy = u"Rival";
    DemoPlay* play = nullptr;
    Frame frame;
    float autoplayX = 0.0f;
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the still first card selection", [&] { return AtCardSelection(*play); },
                     [&] {
                         frame = play->Read();
                         if (const GxTaskUIBase* autoplay = play->Widget(u"vos_btn_autoplay"))
                             autoplayX = autoplay->GetWorldPos().x;
                         play->Core().RequestQuit();
                     }});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysThrough(script, [&](GxPlayerServices& services) { services.SetBattleStart(start); }));
    ASSERT_EQ(frame.pixels.size(), static_cast<size_t>(kWidth * kHeight));
    // The player's trash mark: its tan pile inside a dark red ring, on the board.
    const Rgb pile = Channels(frame.At(980, 530));
    EXPECT_GT(pile.r, 0x80) << std::hex << frame.At(980, 530);
    EXPECT_GT(pile.r, pile.b + 0x30) << std::hex << frame.At(980, 530);
    // The board's lit surface between the cards: a blue-grey, not the clear black.
    const Rgb board = Channels(frame.At(760, 380));
    EXPECT_GT(board.b, 0x30) << std::hex << frame.At(760, 380);
    EXPECT_GE(board.b, board.r) << std::hex << frame.At(760, 380);
    // The player's leader, the blue card on the field in front.
    const Rgb leader = Channels(frame.At(600, 520));
    EXPECT_GT(leader.b, 0x80) << std::hex << frame.At(600, 520);
    EXPECT_GT(leader.b, leader.r + 0x30) << std::hex << frame.At(600, 520);
    // Beyond the board's far corner only the cleared black remains.
    const Rgb beyond = Channels(frame.At(1275, 150));
    EXPECT_LT(beyond.r + beyond.g + beyond.b, 0x30) << std::hex << frame.At(1275, 150);
    // The navigation panel slid in to its place, its button drawn there.
    EXPECT_NEAR(autoplayX, 1134.0f, 2.0f);
    int32_t bright = 0;  // the button's light rim and label
    for (int32_t y = 519; y < 558; ++y) {
        for (int32_t x = 1134; x < 1230; ++x) {
            const Rgb c = Channels(frame.At(x, y));
            if (c.r + c.g + c.b > 0x200) ++bright;
        }
    }
    EXPECT_GT(bright, 100);
}

}  // namespace
