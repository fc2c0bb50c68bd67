// What the play tests of a duel ask of the battle scene, for the story demo's
// duels and the card game's:
//   Battle         - the battle scene, or null before it exists
//   AtCardSelection- the player's card selection with the navigation panel
//                    slid in (its auto-play button there to be pressed)
//   PlayerGuardian - the player's first guardian on the field, or null
//   ScreenPoint    - where the camera shows a card
//   AsksDialog     - whether the system overlay asks the user dialog of an ID
//   kSpellClickX/Y - where the click marker over an enemy's spell shows
//   EndTurnsUntilAnEnemySpellWaits - the player's turns ended by hand until
//                    the enemy's spell waits for the player's click
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "core/system_overlay.h"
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

// Whether the system overlay's user dialog of the ID is open, its buttons shown.
inline bool AsksDialog(const DemoPlay& play, const GxWString& id) {
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(play.Core().GetTaskManage());
    return overlay != nullptr && overlay->IsUserDialogActive() && overlay->GetUserDialogID() == id &&
           play.HasWidget(u"btn_dlguser_no");
}

// Where the battle shows its click marker over an enemy's spell.
inline constexpr int32_t kSpellClickX = 600, kSpellClickY = 380;

// What EndTurnsUntilAnEnemySpellWaits saw: the player's turns it ended and
// the turn on which the enemy's spell waited.
struct TurnsEnded {
    int32_t ended = 0;
    int32_t spellTurn = 0;
};

// The player plays by hand and does nothing but end the turn: at each of the
// player's card selections the End button, and the question's yes when it
// asks first ("要结束回合吗？"), until the enemy casts a spell and the battle
// waits for the player's click. Auto-play never waits for that click, so
// this is how a player meets the wait. The computer's turns run at the frame
// timer's most steps, undrawn; the step is ready on the frame the wait
// begins, so the next step sees the wait from its start.
inline DemoPlay::Step EndTurnsUntilAnEnemySpellWaits(DemoPlay*& play, TurnsEnded& seen) {
    struct Shared {
        int32_t endedOnTurn = 0;
        bool answered = false;
    };
    auto s = std::make_shared<Shared>();
    constexpr int32_t kBudget = 20000;
    return {"the player's turns ended until the enemy's spell waits for the click",
            [&play, &seen, s] {
                SeqVosBattle* battle = Battle(*play);
                if (battle == nullptr) return false;
                if (battle->IsWaitClickAfterSpell()) {
                    seen.spellTurn = battle->m_TurnCount;
                    return true;
                }
                if (AsksDialog(*play, u"SeqVosBattle_TURNEND")) {
                    if (!s->answered) s->answered = play->ClickWidget(u"btn_dlguser_yes");
                    return false;
                }
                s->answered = false;
                if (AtCardSelection(*play) && battle->m_IsManualInput &&
                    s->endedOnTurn != battle->m_TurnCount && play->ClickWidget(u"vos_btn_turnend")) {
                    s->endedOnTurn = battle->m_TurnCount;
                    ++seen.ended;
                }
                return false;
            },
            nullptr,
            false,
            kBudget,
            true};
}

}  // namespace demo_play
