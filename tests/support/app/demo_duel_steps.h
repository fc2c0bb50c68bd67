// What the play tests of a duel ask of the battle scene, for the story demo's
// duels and the card game's:
//   Battle         - the battle scene, or null before it exists
//   AtCardSelection- the player's card selection with the navigation panel
//                    slid in (its auto-play button there to be pressed)
//   PlayerGuardian - the player's first guardian on the field, or null
//   ScreenPoint    - where the camera shows a card
#pragma once

#include <cstdint>
#include <utility>

#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "support/app/demo_play_fixture.h"

namespace demo_play {

inline SeqVosBattle* Battle(const DemoPlay& play) {
    return dynamic_cast<SeqVosBattle*>(play.Core().GetTaskManage()->FindTaskByName(u"SeqVosBattle"));
}

// The panel enters from beyond the screen's edge, where its first steps
// present no frame: the screen looks still before the button is there to be
// pressed.
inline bool AtCardSelection(const DemoPlay& play) {
    const SeqVosBattle* battle = Battle(play);
    const GxTaskUIBase* navi = play.Widget(u"vos_tip_navi_window");
    return play.Scene() == "SeqVosBattle" && battle != nullptr && battle->m_CurrentSide == 0 &&
           battle->GetStateMachine()->GetCurrentStateName() == u"StateCardSelect" && navi != nullptr &&
           navi->IsActionIdle() && play.HasWidget(u"vos_btn_autoplay");
}

inline VosTaskBattleCard* PlayerGuardian(const SeqVosBattle& battle) {
    for (int32_t index = 1; index < 8; ++index) {
        VosTaskBattleCard* card = battle.GetBattleCardTask(index, 0);
        if (card != nullptr && card->m_pCardParam != nullptr && card->m_DisplayState == kVosDisplayField)
            return card;
    }
    return nullptr;
}

inline std::pair<int32_t, int32_t> ScreenPoint(const VosTaskBattleCard& card) {
    const GxVector3 screen = VosBattleStagingView::ProjectToScreen(card.GetWorldPos());
    return {static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
}

}  // namespace demo_play
