#include "game/battle/vos_duel_player_ai.h"

#include <gtest/gtest.h>

#include <set>

#include "game/battle/vos_battle_test_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// Full boards made by InitBattle: a leader and three guardians on each field,
// three guardians in reserve on each guardian deck, 30 deck cards a side.
class VosDuelPlayerAITest : public VosBattleTestBase {
protected:
    VosDuelPlayerAITest() {
        MakeFullDecks();
        m_Battle->InitBattle();
        m_Staging.Take();
    }

    // The AI of a side, with that side acting and its input given by the AI.
    VosDuelPlayerAI& ActingAI(int32_t side) {
        m_Battle->m_CurrentSide = side;
        m_Battle->m_IsManualInput = false;
        m_Battle->SetupTargetFilter();
        return *m_Battle->m_DuelAI[side];
    }
    VosCardParam* CardAt(int32_t position, int32_t side) const {
        return BattleCard(position, side)->m_pCardParam;
    }
    void MarkActed(int32_t side) {
        for (int32_t position = 0; position < 4; ++position) CardAt(position, side)->m_ActionState = 2;
    }
    // The guardians' attack: Target 1 (the opposing guardians), cost 1.
    DBVosSkillRow& AttackRow() {
        DBVosSkillRow& row = *m_Tables->m_Skill.GetRecord(kAttackSkill);
        row.Target = 1;
        row.Cost = 1;
        return row;
    }
    // Takes a guardian off the field, its deck entry back in reserve.
    void ClearPosition(int32_t position, int32_t side) {
        VosCardParam* card = CardAt(position, side);
        card->GetDeckEntry(side == 0 ? m_Battle->m_DeckIndex : kVosEnemyDeck).m_FieldSet = -1;
        BattleCard(position, side)->m_pCardParam = nullptr;
        m_Battle->m_GuardianDeckPanel[side]->RefreshSlotMarks();
    }
    // The next roll of the game's generator, reduced modulo n, without taking it.
    static int32_t PeekRoll(int32_t n) {
        GxMTState copy = GxGetGlobalMTState();
        return GxRandomRange(32767, copy) % n;
    }
};

TEST_F(VosDuelPlayerAITest, WithNothingToDoTheTurnEnds) {
    VosDuelPlayerAI& ai = ActingAI(1);
    MarkActed(1);
    Gauge(1).m_CurrentMana = 10;
    ai.m_WaitCount = 15;
    ai.DecideAction();
    EXPECT_EQ(ai.m_MainAction, kVosAIActionTurnEnd);
    EXPECT_EQ(ai.m_FollowUpAction, kVosAIActionNone);
    EXPECT_EQ(ai.m_ActionScores[kVosAIActionTurnEnd], 1);
    EXPECT_EQ(ai.m_ActionScores[kVosAIActionSelectCard], 0);
    EXPECT_TRUE(ai.m_CardCandidates.empty());
    EXPECT_EQ(ai.m_WaitCount, 0);
    EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(0), nullptr);
}

// A card on the board whose row a modded table made a spell's or a trap's is
// done for the turn once it acted, as a guardian is: the AI's "has acted"
// test does not look at the kind.
TEST_F(VosDuelPlayerAITest, ACardThatActedIsDoneWhateverItsRowsKind) {
    for (const int32_t kind : {kVosCardSpell, kVosCardTrap}) {
        SCOPED_TRACE(kind);
        m_Tables->m_Card.GetRecord(kGuardianCard)->CardType = kind;
        VosDuelPlayerAI& ai = ActingAI(1);
        MarkActed(1);
        EXPECT_EQ(ai.FindReadyGuardian(), nullptr);
        CardAt(2, 1)->m_ActionState = 0;
        EXPECT_EQ(ai.FindReadyGuardian(), BattleCard(2, 1));
    }
}

TEST_F(VosDuelPlayerAITest, APossibleSummonBeatsSelectingACard) {
    AttackRow();
    Gauge(1).m_CurrentMana = 10;
    VosDuelPlayerAI& ai = ActingAI(1);
    ai.DecideAction();
    EXPECT_EQ(ai.m_MainAction, kVosAIActionSelectCard);
    EXPECT_EQ(ai.m_ActionScores[kVosAIActionSelectCard], 100);
    EXPECT_EQ(ai.m_ActionScores[kVosAIActionSummonGuardian], 0);  // the field is full
    // The leader comes first among equal scores.
    EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(0), BattleCard(0, 1));

    ClearPosition(2, 1);
    ai.DecideAction();
    EXPECT_EQ(ai.m_MainAction, kVosAIActionSummonGuardian);
    EXPECT_EQ(ai.m_ActionScores[kVosAIActionSummonGuardian], 10000);
    EXPECT_EQ(ai.m_ActionScores[kVosAIActionSelectCard], 100);
    // A reserve guardian, or the one just taken off, may come.
    const VosTaskUIMiniCardBase* slot =
        m_Battle->m_GuardianDeckPanel[1]->GetSlot(m_Battle->m_SelectedDeckSlot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetCard()->GetDeckEntry(kVosEnemyDeck).m_FieldSet, -1);
    // The summon's target is the empty position.
    ai.DecideTarget(1);
    EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(1), BattleCard(2, 1));
}

TEST_F(VosDuelPlayerAITest, TheSecondBestTargetHalfTheTimeButNeverPastALeaderNorInMode8) {
    VosDuelPlayerAI& ai = ActingAI(1);
    // The player's guardians; the one in position 2 is nearly down, so mode 2 puts it first.
    m_Battle->GetTargetFilter(0)->m_CategoryMask = 1u << 2;
    CardAt(2, 0)->m_Damage = 90;
    constexpr int32_t kRuns = 400;
    int32_t best = 0;
    std::set<const VosTaskBattleCard*> seconds;
    for (int32_t i = 0; i < kRuns; ++i) {
        const VosTaskBattleCard* picked = ai.FindAttackTarget(2);
        ASSERT_EQ(ai.m_TargetCandidates.size(), 3u);
        ASSERT_EQ(ai.m_TargetCandidates[0].m_pCard, CardAt(2, 0));
        if (picked == BattleCard(2, 0)) {
            ++best;
        } else {
            ASSERT_EQ(picked->m_pCardParam, ai.m_TargetCandidates[1].m_pCard);
            seconds.insert(picked);
        }
    }
    EXPECT_GT(best, kRuns * 2 / 5);
    EXPECT_LT(best, kRuns * 3 / 5);
    EXPECT_EQ(seconds.size(), 2u);  // the other two tie; the random term orders them
    // Mode 8 always strikes the best.
    for (int32_t i = 0; i < 50; ++i) {
        const VosTaskBattleCard* picked = ai.FindAttackTarget(8);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->m_pCardParam, ai.m_TargetCandidates[0].m_pCard);
    }
    // The leader scores 1000 more and is always struck.
    m_Battle->GetTargetFilter(0)->m_CategoryMask = (1u << 2) | (1u << 6);
    for (int32_t i = 0; i < 50; ++i) EXPECT_EQ(ai.FindAttackTarget(2), BattleCard(0, 0));
}

TEST_F(VosDuelPlayerAITest, APowerUpChoosesTheCardWithoutABuffBy15000) {
    DBVosSkillRow& row = Skill(30, u"Rally");
    row.SkillGroup = 12;
    row.SkillEffect = 20;  // attack up, condition 5
    row.Target = 5;
    m_Tables->m_Card.GetRecord(kGuardianCard)->Skill[0] = Ref(30, u"Rally");
    for (int32_t position = 1; position <= 3; ++position) CardAt(position, 1)->BuildSkillParams();
    VosDuelPlayerAI& ai = ActingAI(1);
    CardAt(1, 1)->SetCondition(0.5f, kVosCondAttackUp, 2);
    CardAt(3, 1)->SetCondition(0.5f, kVosCondMirage, 2);
    const VosSkillParam* rally = CardAt(3, 1)->GetSkillParam(0);
    EXPECT_EQ(ai.FindPowerUpTarget(rally), BattleCard(2, 1));
    EXPECT_EQ(ai.ScoreSkill(rally), 1000);

    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(3, 1));
    m_Battle->m_SelectedSkillIndex = 0;
    m_Battle->SetupActionTargetFilter();
    ai.DecideTarget(1);
    EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(1), BattleCard(2, 1));
    ASSERT_EQ(ai.m_TargetCandidates.size(), 3u);
    EXPECT_GE(ai.m_TargetCandidates[0].m_Score - ai.m_TargetCandidates[1].m_Score, 15000 - 20);
    // The skill's own condition on every guardian that has not acted: nothing to power up.
    CardAt(2, 1)->SetCondition(0.5f, kVosCondAttackUp, 2);
    CardAt(3, 1)->m_ActionState = 2;
    EXPECT_EQ(ai.FindPowerUpTarget(rally), nullptr);
    EXPECT_EQ(ai.ScoreSkill(rally), 0);
}

TEST_F(VosDuelPlayerAITest, TheSpecialSkillOnlyForTheLeaderAtAGaugeOfExactly100) {
    AttackRow();
    m_Tables->m_Skill.GetRecord(kSpecialSkill)->Target = 1;
    VosDuelPlayerAI& ai = ActingAI(0);  // the player's side under auto-play
    Gauge(0).m_CurrentMana = 10;
    m_Battle->m_SpecialGauge[0] = 99;
    ai.DecideAction();
    EXPECT_EQ(ai.m_MainAction, kVosAIActionSelectCard);
    EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(0), BattleCard(0, 0));
    m_Battle->m_SpecialGauge[0] = 100;
    ai.DecideAction();
    EXPECT_EQ(ai.m_MainAction, kVosAIActionUseSpecial);
    EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(0), BattleCard(0, 0));
    EXPECT_EQ(m_Battle->GetSelectedSkillParam(), CardAt(0, 0)->GetSkillParam(2));
    // When a guardian is the best card, it acts, full gauge or not.
    CardAt(0, 0)->m_ActionState = 2;
    ai.DecideAction();
    EXPECT_EQ(ai.m_MainAction, kVosAIActionSelectCard);
    EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(0), BattleCard(1, 0));
}

TEST_F(VosDuelPlayerAITest, ADoubleAttackWheneverTheFirstBlowLeavesTheTargetStanding) {
    AttackRow();
    VosDuelPlayerAI& ai = ActingAI(1);
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(1, 1));
    m_Battle->m_BattleManage.SetSelectTask(1, BattleCard(2, 0));
    m_Battle->m_SelectedSkillIndex = 0;
    VosCardParam* target = CardAt(2, 0);
    const int32_t blow = CardAt(1, 1)->CalcDamage(target, m_Battle->GetSelectedSkillParam(), m_Battle);
    ASSERT_GT(blow, 0);
    target->m_Damage = target->CalcMaxHP() - blow;  // left exactly 0
    EXPECT_EQ(ai.DecideDoubleAttack(), 0);
    EXPECT_EQ(ai.m_FollowUpAction, kVosAIActionSelDoubleAttack);
    ai.m_FollowUpAction = kVosAIActionNone;
    target->m_Damage += 1;
    EXPECT_EQ(ai.DecideDoubleAttack(), -1);
    EXPECT_EQ(ai.m_FollowUpAction, kVosAIActionNone);
    // Without a target the follow-up is chosen all the same.
    m_Battle->m_BattleManage.SetSelectTask(1, nullptr);
    EXPECT_EQ(ai.DecideDoubleAttack(), 0);
    EXPECT_EQ(ai.m_FollowUpAction, kVosAIActionSelDoubleAttack);
    // The partner is then chosen among the AI's own guardians and marked.
    m_Battle->SetupActionTargetFilter();
    ai.DecideTarget(1);
    const VosTaskBattleCard* partner = m_Battle->m_BattleManage.FindSelectTask(2);
    ASSERT_NE(partner, nullptr);
    EXPECT_NE(partner, BattleCard(1, 1));
    EXPECT_TRUE(partner->m_pCardParam->m_IsDoubleAttack);
}

TEST_F(VosDuelPlayerAITest, TwoUsableSkillsUseSkill0UnlessTheRandomCaseHolds) {
    AttackRow();
    m_Tables->m_Card.GetRecord(kGuardianCard)->Skill[1] = Ref(kAttackSkill, u"Strike");
    CardAt(1, 1)->BuildSkillParams();
    Gauge(1).m_CurrentMana = 10;
    VosDuelPlayerAI& ai = ActingAI(1);
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(1, 1));
    std::set<int32_t> chosen;
    for (int32_t tutorialKind : {0, 1}) {
        m_Battle->m_TutorialKind = tutorialKind;
        for (bool tutorial : {true, false}) {
            m_Battle->m_IsTutorial = tutorial;
            for (int32_t i = 0; i < 16; ++i) {
                const bool random = tutorialKind != 0 && !tutorial;
                const int32_t expected = random ? PeekRoll(2) : 0;
                ai.DecideCardAction();
                EXPECT_EQ(m_Battle->m_SelectedSkillIndex, expected) << tutorialKind << tutorial << i;
                if (random) chosen.insert(m_Battle->m_SelectedSkillIndex);
            }
        }
    }
    EXPECT_EQ(chosen.size(), 2u);
    // One usable skill: skill 0 even in the random case.
    Gauge(1).m_CurrentMana = 0;
    for (int32_t i = 0; i < 8; ++i) {
        ai.DecideCardAction();
        EXPECT_EQ(m_Battle->m_SelectedSkillIndex, 0);
    }
    // An empty slot 0 is reported and skill 0 chosen.
    GxTestLogCapture log;
    m_Battle->m_BattleManage.SetSelectTask(0, nullptr);
    ai.DecideCardAction();
    EXPECT_TRUE(log.HasError(u"SelectCard[0]がNULLです"));
    EXPECT_EQ(m_Battle->m_SelectedSkillIndex, 0);
}

struct ModeCase {
    int32_t m_Mode;
    int32_t m_Score;  // without the random term
};

TEST_F(VosDuelPlayerAITest, SortTargetScoreByEachOfTheTenModes) {
    VosDuelPlayerAI& ai = ActingAI(1);
    // A guardian of 100 hit points with 50 taken (rest 0.05), attack 30 (rate
    // 0.3), one of its two shields left, cost 3, a curable condition.
    VosCardParam* card = CardAt(2, 0);
    card->m_Damage = 50;
    card->m_BrokenShields = 1;
    card->SetCondition(0.0f, kVosCondPreventDoubleAttack, 2);
    ASSERT_EQ(card->CalcAttack(card->GetSkillParam(0), false, m_Battle), 30);
    ASSERT_EQ(card->GetEffectiveCost(), 3);
    // Plain: hit int(0.05 x 10) = 0, attack int(0.3 x 5) = 1.
    const ModeCase cases[] = {
        {0, 1},   {1, 7 + 1},   {2, 1492 + 1},  {3, 150 + 1}, {4, 1350 + 1}, {5, 45},
        {6, 150}, {7, 1 + 150}, {8, 1 + 15000}, {9, 1 + 300}, {10, 1 + 450},
    };
    VosCardList list(1);
    list.AddBattleCard(BattleCard(2, 0));
    for (const ModeCase& c : cases) {
        const int32_t random = 2 * PeekRoll(5);
        ai.SortTargetScore(list, c.m_Mode);
        ASSERT_EQ(ai.m_TargetCandidates.size(), 1u);
        EXPECT_EQ(ai.m_TargetCandidates[0].m_Score, c.m_Score + random) << "mode " << c.m_Mode;
        EXPECT_EQ(ai.m_TargetCandidates[0].m_CardEntityID, card->m_CardEntityID);
        EXPECT_EQ(ai.m_TargetCandidates[0].m_SortText, u"Guard");
    }
    // Having acted, or a buff, loses mode 8's bonus.
    card->m_ActionState = 2;
    ai.SortTargetScore(list, 8);
    EXPECT_LT(ai.m_TargetCandidates[0].m_Score, 100);
    // A leader adds 1000; an element without a card is no candidate.
    VosCardList leaders(2);
    leaders.AddBattleCard(BattleCard(0, 0));
    BattleCard(3, 0)->m_pCardParam = nullptr;
    leaders.AddBattleCard(BattleCard(3, 0));
    ai.SortTargetScore(leaders, 0);
    ASSERT_EQ(ai.m_TargetCandidates.size(), 1u);
    EXPECT_GE(ai.m_TargetCandidates[0].m_Score, 1000);
}

TEST_F(VosDuelPlayerAITest, EqualScoresKeepCandidateOrderSoASeedDecidesEveryChoice) {
    AttackRow();
    Gauge(1).m_CurrentMana = 10;
    VosDuelPlayerAI& ai = ActingAI(1);
    CardAt(0, 1)->m_ActionState = 2;
    ai.ScoreCards();
    ASSERT_EQ(ai.m_CardCandidates.size(), 3u);
    // Three guardians of one score: the first on the field is picked.
    EXPECT_EQ(ai.PickBestCard(), BattleCard(1, 1));
    // The same seed gives the same targets.
    std::vector<const VosTaskBattleCard*> first;
    std::vector<const VosTaskBattleCard*> second;
    for (auto* picks : {&first, &second}) {
        GxMTSeed(99, GxGetGlobalMTState());
        for (int32_t i = 0; i < 20; ++i) picks->push_back(ai.FindAttackTarget(2));
    }
    EXPECT_EQ(first, second);
}

TEST_F(VosDuelPlayerAITest, WithNothingToChooseTheAIAnswersNullAndTakesNoAction) {
    VosDuelPlayerAI& ai = ActingAI(1);
    GxTestLogCapture log;
    // Every trap zone holds a trap.
    for (int32_t i = 0; i < 3; ++i) m_Battle->GetSetTrapCardTask(1, i)->Pause();
    EXPECT_EQ(ai.PickFreeTrapZone(1), nullptr);
    // A full field: no summon slot.
    EXPECT_EQ(ai.ChooseSummonSlot(), nullptr);
    // No guardian is down: nothing to revive, and the deck slot stays unchosen.
    EXPECT_EQ(ai.ChooseReviveSlot(), nullptr);
    DBVosSkillRow& revive = Skill(31, u"Rise");
    revive.SkillGroup = 17;
    m_Tables->m_Card.GetRecord(kGuardianCard)->Skill[0] = Ref(31, u"Rise");
    CardAt(1, 1)->BuildSkillParams();
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(1, 1));
    m_Battle->m_SelectedSkillIndex = 0;
    ai.DecideTarget(1);
    EXPECT_EQ(m_Battle->m_SelectedDeckSlot, -1);
    // An empty hand: nothing to give up.
    EXPECT_EQ(ai.FindSacrificeHandCard(), nullptr);
    // No target at all: reported, and the slot gets null.
    m_Battle->GetTargetFilter(0)->Clear();
    EXPECT_EQ(ai.FindAttackTarget(2), nullptr);
    EXPECT_TRUE(log.HasError(u"VosDuelPlayerAI::FindAttackTarget/没有目标"));
    EXPECT_EQ(ai.FindRecoverTarget(), nullptr);
    EXPECT_TRUE(log.HasError(u"VosDuelPlayerAI::FindRecoverTarget/没有目标"));
    m_Battle->m_SelectedSkillIndex = -1;
    m_Battle->m_BattleManage.SetSelectTask(1, BattleCard(1, 0));
    ai.DecideTarget(1);
    EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(1), nullptr);
    EXPECT_TRUE(log.HasError(u"VosDuelPlayerAI::DecideTarget/AI目标未找到"));
    // A down guardian on the deck may be revived.
    CardAt(3, 1)->m_Damage = 1000;
    const VosTaskUIMiniCardBase* slot = ai.ChooseReviveSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetCard(), CardAt(3, 1));
}

TEST_F(VosDuelPlayerAITest, TrapsSacrificesAndSpellsFindTheirTargets) {
    VosDuelPlayerAI& ai = ActingAI(1);
    // A trap card sets into a free zone of its side.
    m_Battle->GetSetTrapCardTask(1, 0)->Pause();
    m_Battle->GetSetTrapCardTask(1, 2)->Pause();
    VosTaskBattleCard* trap = nullptr;
    for (int32_t i = 0; i < kVosDeckCardTasks && trap == nullptr; ++i) {
        VosTaskBattleCard* task = m_Battle->GetDeckCardTask(1, i);
        if (task->m_pCardParam != nullptr && task->m_pCardParam->GetCardType() == kVosCardTrap) trap = task;
    }
    ASSERT_NE(trap, nullptr);
    m_Battle->m_BattleManage.SetSelectTask(0, trap);
    ai.DecideTarget(1);
    EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(1), m_Battle->GetSetTrapCardTask(1, 1));
    // A hand-card sacrifice gives up the costliest card (mode 9 scores low cost high).
    m_Tables->m_Card.GetRecord(kTrapCard)->Cost = 4;
    std::vector<VosTaskBattleCard*>& hand = m_Battle->m_HandCards[1];
    for (int32_t i = 0; i < kVosDeckCardTasks && hand.size() < 2; ++i) {
        VosTaskBattleCard* task = m_Battle->GetDeckCardTask(1, i);
        if (task->m_pCardParam == nullptr ||
            task->m_pCardParam->GetCardType() != (hand.empty() ? kVosCardTrap : kVosCardSpell))
            continue;
        task->StartHandMotion(1, static_cast<int32_t>(hand.size()));
        hand.push_back(task);
    }
    ASSERT_EQ(hand.size(), 2u);
    EXPECT_EQ(ai.FindSacrificeHandCard(), hand[1]);
}

TEST_F(VosDuelPlayerAITest, FormatDebugTextNamesTheDecidedAction) {
    VosDuelPlayerAI& ai = *m_Battle->m_DuelAI[0];
    EXPECT_EQ(ai.FormatDebugText(0), u"PStateName:AIACTION_NONE");
    ai.m_MainAction = kVosAIActionTurnEnd;
    EXPECT_EQ(ai.FormatDebugText(0), u"PStateName:AIACTION_TURNEND");
    ai.m_MainAction = kVosAIActionSummonGuardian;
    EXPECT_EQ(ai.FormatDebugText(1), u"EStateName:AIACTION_SUMMONGUARDIAN");
    ai.m_MainAction = kVosAIActionSelSacrifice;
    EXPECT_EQ(ai.FormatDebugText(1), u"EStateName:AIACTION_SELSACRIFICE");
    EXPECT_EQ(GxWString(VosAIActionName(13)), u"");
}

TEST_F(VosDuelPlayerAITest, TheEnemysRowComesFromItsAITypeAndRow0ForAnUnknownOne) {
    const auto addRow = [this](int32_t id, const GxWString& name) -> DBVosDuelAIRow& {
        DBVosDuelAIRow& row = *m_Tables->m_DuelAI.GetRecord(id);
        row.ID = id;
        row.Name = name;
        m_Tables->m_DuelAI.AddNameMap(name, id);
        return row;
    };
    addRow(3, u"Fierce").RecoverPattern = 7;
    addRow(5, u"プレイヤーAI");
    DBVosEnemyRow& bandit = *m_Tables->m_Enemy.GetRecord(2);
    bandit.ID = 2;
    bandit.Name = u"Bandit";
    bandit.AIType = u"Fierce";
    m_Tables->m_Enemy.AddNameMap(u"Bandit", 2);
    DBVosEnemyRow& ghost = *m_Tables->m_Enemy.GetRecord(4);
    ghost.ID = 4;
    ghost.Name = u"Ghost";
    ghost.AIType = u"Nobody";
    m_Tables->m_Enemy.AddNameMap(u"Ghost", 4);
    VosUserDataBattleParam& params = m_User->m_BattleParam;
    params.m_EnemyName = u"Bandit";
    m_Battle->m_DuelAI[1]->m_MainAction = kVosAIActionUseTrap;
    m_Battle->InitBattle();
    EXPECT_EQ(m_Battle->m_DuelAI[1]->m_AIRowIndex, 3);
    EXPECT_EQ(m_Battle->m_DuelAI[1]->GetRecoverPattern(), 7);
    EXPECT_EQ(m_Battle->m_DuelAI[1]->m_MainAction, kVosAIActionNone);
    EXPECT_EQ(m_Battle->m_DuelAI[0]->m_AIRowIndex, 5);
    for (const GxWChar* name : {u"Ghost", u"Stranger"}) {
        params.m_EnemyName = name;
        m_Battle->InitBattle();
        EXPECT_EQ(m_Battle->m_DuelAI[1]->m_AIRowIndex, 0) << GxWideToUtf8(name);
    }
}

TEST_F(VosDuelPlayerAITest, PriorityCardFavoursSpellsOrTrapsThatScore) {
    const auto addRow = [this](int32_t priority) {
        DBVosDuelAIRow& row = *m_Tables->m_DuelAI.GetRecord(6);
        row.ID = 6;
        row.PriorityCard = priority;
    };
    AttackRow();
    m_Tables->m_Skill.GetRecord(kSpellSkill)->Target = 1;
    Gauge(1).m_CurrentMana = 10;
    VosDuelPlayerAI& ai = ActingAI(1);
    ai.m_AIRowIndex = 6;
    std::vector<VosTaskBattleCard*>& hand = m_Battle->m_HandCards[1];
    for (int32_t i = 0; i < kVosDeckCardTasks && hand.empty(); ++i) {
        VosTaskBattleCard* task = m_Battle->GetDeckCardTask(1, i);
        if (task->m_pCardParam == nullptr || task->m_pCardParam->GetCardType() != kVosCardSpell) continue;
        task->StartHandMotion(1, 0);
        hand.push_back(task);
    }
    ASSERT_EQ(hand.size(), 1u);
    for (int32_t priority : {0, 2, 1}) {
        addRow(priority);
        ai.DecideAction();
        const bool spellFirst = priority == 1;
        EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(0), spellFirst ? hand[0] : BattleCard(0, 1))
            << priority;
        for (const VosAITargetRecord& record : ai.m_CardCandidates) {
            if (record.m_pCard == hand[0]->m_pCardParam) {
                EXPECT_EQ(record.m_Score, spellFirst ? 1100 : 100);
            }
        }
    }
}

}  // namespace
