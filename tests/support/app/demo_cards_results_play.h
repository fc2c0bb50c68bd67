// The card game's results played as a player plays them, for the play tests
// (included by test sources only): after a won duel in the cellar, the EXP
// result and the card reward, each left by its next button, back to the
// cellar. What the steps see goes into the record; the test checks it.
//   ResultsRecord - what the result steps saw
//   AddResults    - the steps, from the EXP result's entry to the cellar
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "app/demo_cards_cellar.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battle/vos_user_data.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/scenes/dungeon/seq_vos_dungeon.h"
#include "game/scenes/seq_vos_result_card.h"
#include "game/scenes/seq_vos_result_exp.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "support/app/demo_play_fixture.h"
#include "ui/ui_value_widgets.h"

namespace demo_play {

// The moth's task on the cellar's stage.
inline constexpr GxWChar kCellarMothActor[] = u"ENE00001";

struct ResultsRecord {
    DemoPlay* play = nullptr;
    // The EXP result: the gains the duel paid (leader first, then the six
    // guardian slots), the leader's level at the entry and when its bar had
    // ended, the passes the screen ran, the leader's time left on the last
    // pass with the next button still off, whether it was on at any earlier
    // pass, a pass where the leader's bar was part filled, the level-up
    // effects seen (by slot: 0 the leader), the frame when the next button came on.
    std::vector<int32_t> gains;
    int32_t levelBefore = 0, levelAfter = 0, expAfter = 0;
    int32_t expPasses = 0;
    int64_t timeLeftBeforeNext = -1;
    bool nextEarly = false;
    bool barPartFilled = false;
    std::set<int32_t> levelUps;
    Frame expFrame;
    GxVector3 leaderBarAt;
    // The card reward: the cards shown (names), temporary when shown, the
    // new-card effects (by slot), the frame, the cards owned before.
    std::vector<GxWString> rewards;
    bool rewardsTemporary = true;
    std::set<int32_t> newCardEffects;
    Frame rewardFrame;
    int32_t ownedBefore = 0;
    // Back in the cellar: the moth's task shown or not, the reward cards
    // owned and the temporary ones among them, the cards owned.
    bool backInCellar = false;
    bool mothVisible = true;
    int32_t rewardsOwned = 0, rewardsStillTemporary = 0, ownedAfter = 0;
};

inline SeqVosResultGetExp* ExpResult(const ResultsRecord& r) {
    const GxSeqWorker* worker = r.play->Core().GetTaskManage()->GetSeqWorker(0);
    return worker != nullptr ? dynamic_cast<SeqVosResultGetExp*>(worker->m_Current) : nullptr;
}

inline SeqVosResultGetCard* CardReward(const ResultsRecord& r) {
    const GxSeqWorker* worker = r.play->Core().GetTaskManage()->GetSeqWorker(0);
    return worker != nullptr ? dynamic_cast<SeqVosResultGetCard*>(worker->m_Current) : nullptr;
}

// The slots of the folder's effects of that name now playing.
inline void NoteEffects(const GxWChar* folderName, const GxWChar* effect, const ResultsRecord& r,
                        std::set<int32_t>& slots) {
    auto* folder = dynamic_cast<GxTaskFolder*>(r.play->Core().GetTaskManage()->FindTaskByName(folderName));
    for (GxTaskBase* t = folder != nullptr ? folder->GetFirstChild() : nullptr; t != nullptr;
         t = t->GetNextSibling()) {
        if (t->GetTaskLocalName() == effect) slots.insert(t->GetTaskLocalIndex());
    }
}

inline int32_t OwnedCards() {
    return VosGetUserData().m_CardPool->GetOwnedList().GetCount();
}

// 8. The EXP result, watched on every pass from its entry: the bars fill
// while the next button stays off, then the button comes on and is clicked.
// 9. The card reward: the cards won, then next; back in the cellar.
inline void AddResults(std::vector<DemoPlay::Step>& steps, ResultsRecord& r) {
    steps.push_back({"the EXP result",
                     [&r] {
                         SeqVosResultGetExp* exp = ExpResult(r);
                         if (exp == nullptr) return false;
                         VosCardParam* leader = exp->GetLeaderCard()->GetCard();
                         if (r.expPasses++ == 0) {
                             r.gains = VosGetUserData().m_BattleParam.m_ResultEXP;
                             r.levelBefore = leader != nullptr ? leader->m_LV : 0;
                             r.ownedBefore = OwnedCards();
                         }
                         NoteEffects(u"$EFFECT:SeqVosResultGetExp", u"effect_levelup", r, r.levelUps);
                         const GxTaskUIHBarIs* bar = exp->GetLeaderBar();
                         if (bar != nullptr && bar->GetValue() > 0.0 && bar->GetValue() < bar->GetMax())
                             r.barPartFilled = true;
                         if (!exp->GetNextButton()->IsEnabled()) {
                             if (leader != nullptr) r.timeLeftBeforeNext = leader->m_ExpTimeLeft;
                             return false;
                         }
                         return true;
                     },
                     [&r] {
                         SeqVosResultGetExp* exp = ExpResult(r);
                         r.expFrame = r.play->Read();
                         r.leaderBarAt = exp->GetLeaderBar()->GetWorldPos();
                         if (const VosCardParam* leader = exp->GetLeaderCard()->GetCard()) {
                             r.levelAfter = leader->m_LV;
                             r.expAfter = leader->m_EXP;
                         }
                         EXPECT_TRUE(DemoPlay::ClickOn(exp->GetNextButton()));
                     },
                     false});
    steps.push_back({"the card reward",
                     [&r] {
                         SeqVosResultGetCard* reward = CardReward(r);
                         if (reward == nullptr) return false;
                         NoteEffects(u"$EFFECT:SeqVosResultGetCard", u"effect_new", r, r.newCardEffects);
                         return true;
                     },
                     [&r] {
                         SeqVosResultGetCard* reward = CardReward(r);
                         r.rewardFrame = r.play->Read();
                         for (int32_t i = 0; i < SeqVosResultGetCard::kRewardCards; ++i) {
                             const VosCardParam* card = reward->GetRewardCard(i)->GetCard();
                             if (card == nullptr) continue;
                             r.rewards.push_back(card->GetData().Name);
                             r.rewardsTemporary = r.rewardsTemporary && card->m_IsTempCard;
                         }
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_next_result"));
                     }});
    steps.push_back({"back in the cellar",
                     [&r] {
                         const GxSeqWorker* worker = r.play->Core().GetTaskManage()->GetSeqWorker(0);
                         auto* floor =
                             dynamic_cast<SeqVosDungeon*>(worker != nullptr ? worker->m_Current : nullptr);
                         return floor != nullptr && floor->CanPlayerAct();
                     },
                     [&r] {
                         r.backInCellar = true;
                         VosUserDungeon* dungeon = VosGetUserDungeon();
                         VosUserStage* stage = dungeon != nullptr ? dungeon->GetPlayerUserStage() : nullptr;
                         const VosUserStageActor* moth =
                             stage != nullptr ? stage->FindActor(kCellarMothActor) : nullptr;
                         r.mothVisible = moth == nullptr || moth->m_Visible;
                         const VosCardList& owned = VosGetUserData().m_CardPool->GetOwnedList();
                         for (const VosCardListElement& e : owned.m_Elements) {
                             for (const GxWString& name : r.rewards) {
                                 if (e.m_pCard->GetData().Name != name) continue;
                                 ++r.rewardsOwned;
                                 if (e.m_pCard->m_IsTempCard) ++r.rewardsStillTemporary;
                                 break;
                             }
                         }
                         r.ownedAfter = owned.GetCount();
                     }});
}

}  // namespace demo_play
