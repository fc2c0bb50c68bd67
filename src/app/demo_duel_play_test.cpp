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

}  // namespace
