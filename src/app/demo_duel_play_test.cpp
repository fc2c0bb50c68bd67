// The demo's duels played in the program as gxplayer plays them
// (--start-battle): the program's core with every service of the player on a
// copy of demo/, input posted to the window from the frames.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/demo_play_fixture.h"
#include "app/start_battle.h"
#include "foundation/text_convert.h"
#include "game/battle/seq_vos_battle.h"

namespace {

using namespace demo_play;

SeqVosBattle* Battle(const DemoPlay& play) {
    return dynamic_cast<SeqVosBattle*>(play.Core().GetTaskManage()->FindTaskByName(u"SeqVosBattle"));
}

bool AtCardSelection(const DemoPlay& play) {
    const SeqVosBattle* battle = Battle(play);
    return play.Scene() == "SeqVosBattle" && battle != nullptr && battle->m_CurrentSide == 0 &&
           battle->GetStateMachine()->GetCurrentStateName() == u"StateCardSelect" &&
           play.HasWidget(u"vos_btn_autoplay");
}

// The two-card duel handed to the computer at its first card selection ends
// as worked out for it: won on turn 2, and the program ends at the releaser.
TEST(DemoDuelPlayTest, TheTwoCardDuelUnderAutoPlayIsWonOnTurn2AndTheProgramEndsAtTheReleaser) {
    GxCoreStartEnvironment env;
    CopyDemo();
    AddDuelTables();
    GxPlayerBattleStart start;
    start.m_Enemy = u"Rival";
    GxPlayerBattleStandIn releaser;
    DemoPlay* play = nullptr;
    std::string seen;
    const auto note = [&] {
        const SeqVosBattle* battle = Battle(*play);
        seen = play->Scene() + " " +
               (battle != nullptr ? GxWideToUtf8(battle->GetStateMachine()->GetCurrentStateName()) +
                                        " player " + std::to_string(battle->m_IsPlayerTurn)
                                  : std::string("no battle")) +
               " autoplay " + std::to_string(play->HasWidget(u"vos_btn_autoplay"));
    };
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the first card selection",
                     [&] {
                         note();
                         return AtCardSelection(*play);
                     },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"vos_btn_autoplay")); }, false});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysThrough(script, [&](GxPlayerServices& services) {
        services.SetBattleStart(start);
        services.AddFrameObserver(&releaser);
    })) << seen;
    ASSERT_TRUE(releaser.HasReported());
    EXPECT_EQ(releaser.GetResult(), 1);
    EXPECT_EQ(releaser.GetTurns(), 2);
    EXPECT_EQ(script.Scenes().back().rfind("SeqVosBattleReleaser", 0), 0u) << script.Scenes().back();
}

}  // namespace
