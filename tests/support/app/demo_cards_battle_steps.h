// The card game's encounter and duel as a player plays them, as steps of a
// play (demo_play::DemoPlay), for every play test that meets the moth:
//   CardsBattleRecord - what the steps saw; the test checks it after the play
//   AddEncounter      - the encounter screen on the moth: its text, the
//                       rules, the deck in use and its cards, the moth's deck
//                       by the check panel's tabs; battle start pressed
//   AddDuel           - the duel on the use deck: the board at the first
//                       card selection, one blow by hand (the first
//                       guardian's first skill on a lit target), then
//                       auto-play to the result and the releaser, the duel's
//                       log kept
//   ExpectCommittedLog - a duel's log against the committed one
// The steps wait on the scenes' state, never on time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_duel_log.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/widgets/vos_deck_card_item.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "game/scenes/seq_vos_encount.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "support/app/demo_duel_steps.h"
#include "support/app/demo_play_fixture.h"
#include "support/platform/test_data.h"

namespace demo_play {

struct CardsBattleRecord {
    DemoPlay* play = nullptr;
    // The encounter as it opened: the frame, the opponent's text, the rules,
    // whether escape and battle start may be pressed, the use deck and the
    // mark on its row, the field row of the check panel (the use deck's).
    Frame encounter;
    GxWString enemyText, rules;
    bool escapeEnabled = true, startEnabled = false;
    int32_t useDeck = -1, presets = 0;
    GxWString useMark;
    std::vector<GxWString> playerField;
    // The check panel on the moth's tab: its field row, whether those were
    // the moth's cards, its spells and traps page.
    Frame enemyPage;
    std::vector<GxWString> enemyField, enemySpells;
    bool enemyCards = false;
    // The duel: the board at the first card selection; the blow by hand (its
    // target's name and hit points before and after); the turn and result
    // the auto-play ended on; the duel's log, lent to the battle.
    Frame board;
    GxWString target;
    int32_t targetHPBefore = 0, targetHPAfter = 0, turns = 0, result = 0;
    bool doubleAttackAsked = false;
    int32_t spellClicks = 0;  // the moth's spells clicked on under auto-play
    bool releaserReached = false;
    VosDuelLog log;
};

inline SeqVosEncount* Encounter(const CardsBattleRecord& r) {
    const GxSeqWorker* worker = r.play->Core().GetTaskManage()->GetSeqWorker(0);
    return worker != nullptr ? dynamic_cast<SeqVosEncount*>(worker->m_Current) : nullptr;
}

// The card names of the check panel's field row, by index (empty where none).
inline std::vector<GxWString> FieldRow(const SeqVosEncount& encounter) {
    std::vector<GxWString> names;
    for (int32_t i = 0; i < SeqVosEncount::kFieldCards; ++i) {
        const VosTaskUIMiniCardBase* card = encounter.GetFieldCard(i);
        names.push_back(card != nullptr && card->GetCard() != nullptr ? card->GetCard()->GetData().Name
                                                                      : GxWString());
    }
    return names;
}

inline GxWString WidgetText(const DemoPlay& play, const GxWString& name) {
    const GxTaskUIBase* widget = play.Widget(name);
    return widget != nullptr ? widget->GetText() : GxWString();
}

// The encounter opens on the moth; the player looks at the moth's deck on
// both pages of the check panel, then presses battle start.
inline void AddEncounter(std::vector<DemoPlay::Step>& steps, CardsBattleRecord& r) {
    steps.push_back({"the encounter screen",
                     [&r] {
                         const SeqVosEncount* encounter = Encounter(r);
                         return encounter != nullptr && !encounter->IsTransiting() &&
                                encounter->GetFieldCard(0) != nullptr &&
                                encounter->GetFieldCard(0)->GetCard() != nullptr;
                     },
                     [&r] {
                         r.encounter = r.play->Read();
                         SeqVosEncount& encounter = *Encounter(r);
                         r.enemyText = WidgetText(*r.play, u"vos_tip_info_enemy");
                         r.rules = WidgetText(*r.play, u"vos_tip_info_battleend");
                         const GxTaskUIBase* escape = r.play->Widget(u"vos_btn_escape_encount");
                         r.escapeEnabled = escape == nullptr || escape->IsEnabled();
                         const GxTaskUIBase* start = r.play->Widget(u"vos_btn_battlestart");
                         r.startEnabled = start != nullptr && start->IsEnabled();
                         r.useDeck = VosGetUserData().m_BattleParam.m_BattleUseDeck;
                         VosTaskUIListViewFx& presets = *encounter.GetPresetList();
                         r.presets = presets.GetElementCount();
                         if (const VosListItemElement* row = presets.GetElement(r.useDeck);
                             row != nullptr && !row->m_Cells.empty())
                             r.useMark = row->m_Cells[0].m_IconName;
                         r.playerField = FieldRow(encounter);
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_deckchecktab_enemy"));
                     }});
    steps.push_back({"the moth's guardians in the check panel",
                     [&r] {
                         const VosTaskUIMiniCardBase* leader = Encounter(r)->GetFieldCard(0);
                         return leader->GetCard() != nullptr && !leader->GetCard()->m_IsPlayerCard;
                     },
                     [&r] {
                         r.enemyPage = r.play->Read();
                         r.enemyField = FieldRow(*Encounter(r));
                         r.enemyCards = true;
                         for (int32_t i = 1; i < SeqVosEncount::kFieldCards; ++i) {
                             const VosTaskUIMiniCardBase* card = Encounter(r)->GetFieldCard(i);
                             if (card->GetCard() != nullptr && card->GetCard()->m_IsPlayerCard)
                                 r.enemyCards = false;
                         }
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_deckchecktab_spelltrap"));
                     }});
    steps.push_back({"the moth's spells and traps in the check panel",
                     [&r] {
                         const GxTaskUIBase* page = r.play->Widget(u"vos_tip_decklook_spelltrap");
                         const VosTaskUIDeckCardItemIs* first = Encounter(r)->GetSpellTrapEntry(0);
                         return page != nullptr && first != nullptr && !first->IsPaused();
                     },
                     [&r] {
                         for (int32_t i = 0; i < SeqVosEncount::kSpellTrapEntries; ++i) {
                             const VosTaskUIDeckCardItemIs* entry = Encounter(r)->GetSpellTrapEntry(i);
                             if (entry == nullptr || entry->IsPaused()) continue;
                             const VosListItemElement& element = entry->GetElement();
                             r.enemySpells.push_back(element.m_Cells.size() > 2 ? element.m_Cells[2].m_Text
                                                                                : GxWString());
                         }
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_battlestart"));
                     }});
}

// The blow by hand: the player's first guardian on the field hovered and
// clicked where the camera shows it, the action menu's first item, then the
// lit target (the enemy leader when it may be struck) hovered and clicked.
// Once the fight is over and the card selection back, the computer takes
// over both sides; the log is kept from the battle's start to its result.
inline void AddDuel(std::vector<DemoPlay::Step>& steps, CardsBattleRecord& r) {
    struct Shared {
        SeqVosBattle* battle = nullptr;
        VosTaskBattleCard* target = nullptr;
        std::pair<int32_t, int32_t> point;
        bool clicked = false;  // the click an enemy spell waits for, posted
    };
    auto s = std::make_shared<Shared>();
    const auto state = [s] { return s->battle->GetStateMachine()->GetCurrentStateName(); };
    steps.push_back({"the battle",
                     [&r, s] {
                         s->battle = Battle(*r.play);
                         return s->battle != nullptr;
                     },
                     [&r, s] {
                         s->battle->SetDuelLog(&r.log);
                         // Off the board and the panels, where the battle start button was.
                         DemoPlay::Post(GX_WM_MOUSEMOVE, 0, kWidth / 2, 4);
                     },
                     false});
    steps.push_back({"the first card selection",
                     [&r, s] {
                         return AtCardSelection(*r.play) && PlayerGuardian(*s->battle) != nullptr &&
                                !s->battle->GetStaging().IsCameraMoving();
                     },
                     [&r, s] {
                         r.board = r.play->Read();
                         s->point = ScreenPoint(*PlayerGuardian(*s->battle));
                         DemoPlay::Post(GX_WM_MOUSEMOVE, 0, s->point.first, s->point.second);
                     },
                     false, 3000});
    steps.push_back({"the guardian under the cursor",
                     [s] { return s->battle->m_BattleManage.m_pHoverCard == PlayerGuardian(*s->battle); },
                     [s] { DemoPlay::Click(s->point.first, s->point.second); }, false});
    steps.push_back({"the action menu",
                     [&r, state] {
                         const GxTaskUIBase* item = r.play->Widget(u"vos_btn_actmenu", 0);
                         return state() == u"StateActionSelect" && item != nullptr && item->IsActionIdle();
                     },
                     [&r] { EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_actmenu", 0)); }});
    steps.push_back({"the lit target",
                     [s, state] {
                         if (state() != u"StateTargetSelect" || s->battle->GetStaging().IsCameraMoving())
                             return false;
                         s->target = nullptr;
                         for (int32_t index = 7; index >= 0; --index) {
                             VosTaskBattleCard* card = s->battle->GetBattleCardTask(index, 1);
                             if (card != nullptr && card->m_pCardParam != nullptr &&
                                 card->m_IsTargetHighlight)
                                 s->target = card;
                         }
                         return s->target != nullptr;
                     },
                     [&r, s] {
                         r.target = s->target->m_pCardParam->GetData().Name;
                         r.targetHPBefore = s->target->m_pCardParam->GetHP();
                         s->point = ScreenPoint(*s->target);
                         DemoPlay::Post(GX_WM_MOUSEMOVE, 0, s->point.first, s->point.second);
                     },
                     false});
    steps.push_back({"the target under the cursor",
                     [s] { return s->battle->m_BattleManage.m_pHoverCard == s->target; },
                     [s] { DemoPlay::Click(s->point.first, s->point.second); }, false});
    // A guardian that may strike twice asks whether to: once is enough.
    steps.push_back({"the double-attack question, or the fight's end",
                     [&r, s] {
                         r.doubleAttackAsked = AsksDialog(*r.play, u"SeqVosBattle_SELECTDOUBLEATK");
                         return r.doubleAttackAsked || (AtCardSelection(*r.play) &&
                                                        s->target->m_pCardParam->GetHP() < r.targetHPBefore);
                     },
                     [&r] {
                         if (r.doubleAttackAsked) {
                             EXPECT_TRUE(r.play->ClickWidget(u"btn_dlguser_no"));
                         }
                     },
                     false, 2000});
    steps.push_back(
        {"the card selection after the blow",
         [&r, s] { return AtCardSelection(*r.play) && s->target->m_pCardParam->GetHP() < r.targetHPBefore; },
         [&r, s] {
             r.targetHPAfter = s->target->m_pCardParam->GetHP();
             EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_autoplay"));
         },
         false, 2000});
    // The computer plays both sides to the result: thousands of frames, run
    // at the frame timer's most steps and undrawn. The moth's spells wait for
    // the player's click (the game's setting, on by default): one click at
    // the click marker each time (a click while nothing waits would stop the
    // auto-play).
    steps.push_back({"the duel's result",
                     [&r, state, s] {
                         if (!s->battle->IsWaitClickAfterSpell()) {
                             s->clicked = false;
                         } else if (!s->clicked) {
                             s->clicked = true;
                             ++r.spellClicks;
                             DemoPlay::Click(kSpellClickX, kSpellClickY);
                         }
                         if (state() != u"StateResultPhase") return false;
                         r.turns = s->battle->m_TurnCount;
                         r.result = VosGetUserData().m_BattleParam.m_BattleResult;
                         s->battle->SetDuelLog(nullptr);
                         return true;
                     },
                     nullptr, false, 20000, true});
    steps.push_back({"the battle's releaser",
                     [&r] { return r.play->Scene().rfind("SeqVosBattleReleaser", 0) == 0; },
                     [&r] { r.releaserReached = true; }, false, kStepBudget, true});
}

// The duel's log against the committed one (a path under tests/data). A
// differing log is left in the system's temporary folder (the test's own goes
// with it) as "<name>.actual", for a diff against the committed one.
inline void ExpectCommittedLog(const std::string& log, const std::string& committed) {
    const std::filesystem::path actual = std::filesystem::temp_directory_path() /
                                         (std::filesystem::path(committed).filename().string() + ".actual");
    const std::string expected = GxTestReadData(committed);
    if (log != expected) std::ofstream(actual, std::ios::binary) << log;
    EXPECT_EQ(log, expected) << "the new log is in " << actual;
}

}  // namespace demo_play
