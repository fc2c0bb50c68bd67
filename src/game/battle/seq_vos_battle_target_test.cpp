#include <gtest/gtest.h>

#include "game/battle/battle_state_base.h"
#include "game/battle/vos_battle_test_fixture.h"

namespace {

using Calls = std::vector<std::string>;

class SeqVosBattleTargetTest : public VosBattleTestBase {
protected:
    SeqVosBattleTargetTest() {
        MakeFullDecks();
        m_Battle->InitBattle();
        m_Staging.Take();
    }

    VosTargetFilter Category(std::initializer_list<int32_t> bits) {
        VosTargetFilter filter;
        for (int32_t bit : bits) filter.m_CategoryMask |= 1u << bit;
        return filter;
    }
    VosTaskBattleCard* PlayerHandCard(int32_t type) {
        for (int32_t i = 0; i < kVosDeckCardTasks; ++i) {
            VosTaskBattleCard* task = m_Battle->GetDeckCardTask(0, i);
            if (task->m_pCardParam == nullptr || task->m_pCardParam->GetCardType() != type ||
                task->m_DisplayState != kVosDisplayDeck) {
                continue;
            }
            task->StartHandMotion(0, static_cast<int32_t>(m_Battle->m_HandCards[0].size()));
            m_Battle->m_HandCards[0].push_back(task);
            return task;
        }
        return nullptr;
    }
    // A skill on the player's guardian at position 2, selected as skill slot 0.
    VosSkillParam* SelectGuardianSkill(int32_t group, int32_t effect, int32_t target) {
        DBVosSkillRow& row = *m_Tables->m_Skill.GetRecord(kAttackSkill);
        row.SkillGroup = group;
        row.SkillEffect = effect;
        row.Target = target;
        row.Cost = 1;  // a skill of cost 0 counts as usable without a look at the board
        m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(2, 0));
        m_Battle->m_SelectedSkillIndex = 0;
        return BattleCard(2, 0)->m_pCardParam->GetSkillParam(0);
    }
};

class NamedState : public BattleStateBase {
public:
    explicit NamedState(SeqVosBattle* battle) : BattleStateBase(battle) {}
};

TEST_F(SeqVosBattleTargetTest, HandCategoryAdmitsHandCardsByPositionAndNoBattleCard) {
    VosTaskBattleCard* first = PlayerHandCard(kVosCardSpell);
    VosTaskBattleCard* second = PlayerHandCard(kVosCardTrap);
    ASSERT_NE(second, nullptr);
    VosTargetFilter filter = Category({10});
    EXPECT_TRUE(m_Battle->CanTargetCard(first, filter));
    EXPECT_TRUE(m_Battle->CanTargetCard(second, filter));
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(1, 0), filter));
    for (int32_t i = 0; i < kVosDeckCardTasks; ++i) {
        const VosTaskBattleCard* pile = m_Battle->GetDeckCardTask(0, i);
        if (pile->m_DisplayState == kVosDisplayDeck) {
            EXPECT_FALSE(m_Battle->CanTargetCard(pile, filter)) << i;
        }
    }
    filter.m_HandMask = 0x2;
    EXPECT_FALSE(m_Battle->CanTargetCard(first, filter));
    EXPECT_TRUE(m_Battle->CanTargetCard(second, filter));
    // The enemy's bit never admits the player's hand.
    EXPECT_FALSE(m_Battle->CanTargetCard(first, Category({21})));
}

TEST_F(SeqVosBattleTargetTest, CardFiltersDecideOnceACategoryAdmits) {
    VosTargetFilter filter = Category({2, 6});
    filter.m_ClassMask = 1u << 9;  // the guardians are of class 0
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(1, 0), filter));
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(0, 0), filter));
    // An empty guardian position is admitted by bit 7, within the field-slot mask.
    BattleCard(2, 0)->m_pCardParam = nullptr;
    VosTargetFilter empty = Category({7});
    EXPECT_TRUE(m_Battle->CanTargetCard(BattleCard(2, 0), empty));
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(1, 0), empty));
    empty.m_FieldSlotMask = 0x1;
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(2, 0), empty));
    BattleCard(0, 0)->m_pCardParam = nullptr;
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(0, 0), Category({7})));
}

TEST_F(SeqVosBattleTargetTest, TheLeaderIsExposedOnceAGuardianLosesItsLastShield) {
    Skill(40, u"Sweep").Target = 3;
    VosSkillParam sweep;
    sweep.m_SkillID = 40;
    VosTargetFilter filter;
    m_Battle->SetupTarget_RangeFlags(&sweep, filter, false);
    EXPECT_TRUE(m_Battle->CanTargetCard(BattleCard(1, 1), filter));
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(0, 1), filter));
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(1, 0), filter));
    BattleCard(3, 1)->m_pCardParam->m_BrokenShields = 2;
    m_Battle->SetupTarget_RangeFlags(&sweep, filter, false);
    EXPECT_TRUE(m_Battle->CanTargetCard(BattleCard(0, 1), filter));
}

TEST_F(SeqVosBattleTargetTest, RepairSkillsNeedSomethingToRepair) {
    DBVosSkillRow& heal = Skill(41, u"Mend");
    heal.SkillEffect = 30;
    heal.Target = 5;
    VosSkillParam mend;
    mend.m_SkillID = 41;
    VosTargetFilter filter;
    m_PlayerLeader->m_Damage = 10;  // only the leader is hurt: a Target-5 heal has nothing
    EXPECT_FALSE(m_Battle->HasSkillTargets(&mend, filter, false));
    BattleCard(3, 0)->m_pCardParam->m_Damage = 5;
    EXPECT_TRUE(m_Battle->HasSkillTargets(&mend, filter, false));
    EXPECT_EQ(filter.m_FieldSlotMask, 0x4u);
    // A leader heal (62) always qualifies and leaves the slot mask alone.
    heal.SkillEffect = 62;
    filter.m_FieldSlotMask = 0x1;
    EXPECT_TRUE(m_Battle->HasSkillTargets(&mend, filter, false));
    EXPECT_EQ(filter.m_FieldSlotMask, 0x1u);
}

TEST_F(SeqVosBattleTargetTest, ATrapOfTiming10ReactsToAnAttackOnItsOwnFieldSlotOnly) {
    // An enemy trap set in field slot 1 that reacts to attacks there.
    m_Tables->m_Skill.GetRecord(kTrapSkill)->UseTimingType = 10;
    VosTaskBattleCard* trap = nullptr;
    for (int32_t i = 0; i < kVosDeckCardTasks && trap == nullptr; ++i) {
        VosTaskBattleCard* task = m_Battle->GetDeckCardTask(1, i);
        if (task->m_pCardParam != nullptr && task->m_pCardParam->GetCardType() == kVosCardTrap) trap = task;
    }
    ASSERT_NE(trap, nullptr);
    trap->StartSetTrapMotion(1, 1);
    trap->m_SlotIndex = 1;
    trap->m_pCardParam->GetDeckEntry(kVosEnemyDeck).m_FieldSet = 1;
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(1, 0));
    m_Battle->m_BattleManage.SetSelectTask(1, BattleCard(1, 1));  // enemy field slot 0
    EXPECT_FALSE(m_Battle->HasReactingTrap());
    m_Battle->m_BattleManage.SetSelectTask(1, BattleCard(2, 1));  // enemy field slot 1
    EXPECT_TRUE(m_Battle->HasReactingTrap());
    // Declined once: the next test answers false and clears the mark.
    m_Battle->m_SelectFlags |= kVosSelSkipTrap;
    EXPECT_FALSE(m_Battle->HasReactingTrap());
    EXPECT_TRUE(m_Battle->HasReactingTrap());
    // A stealthy attacker draws no trap.
    BattleCard(1, 0)->m_pCardParam->SetCondition(0.0f, kVosCondStealth, 2);
    EXPECT_FALSE(m_Battle->HasReactingTrap());
}

TEST_F(SeqVosBattleTargetTest, TheGuardedStateChangeRefusesAnActionWithoutTargetAndSaysWhy) {
    for (const GxWChar* name : {u"StateActionSelect", u"StateTargetSelect", u"StateJudgeAction"}) {
        m_Battle->GetStateMachine()->AddState(std::make_unique<NamedState>(m_Battle), name);
    }
    m_Battle->GetStateMachine()->ChangeState(u"StateActionSelect");
    Gauge(0).m_CurrentMana = 5;
    // A heal of the own guardians while none is hurt.
    SelectGuardianSkill(13, 30, 5);
    m_Battle->ChangeBattleState(u"StateTargetSelect");
    EXPECT_EQ(m_Battle->GetStateMachine()->GetCurrentStateName(), u"StateActionSelect");
    EXPECT_EQ(m_Battle->m_SelectedSkillIndex, -1);
    EXPECT_EQ(m_Staging.TakeStarting("Dialog"),
              (Calls{"Dialog 1 SeqVosBattle_TARGETERROR 没有需要回复的卡牌"}));
    // An attack on the enemy's guardians goes ahead.
    SelectGuardianSkill(1, 0, 1);
    m_Battle->ChangeBattleState(u"StateTargetSelect");
    EXPECT_EQ(m_Battle->GetStateMachine()->GetCurrentStateName(), u"StateTargetSelect");
    EXPECT_EQ(m_Battle->GetTargetFilter(0)->m_CategoryMask, 1u << 13);
    // The AI's turn shows no dialog.
    m_Battle->m_IsManualInput = false;
    m_Battle->ShowTargetErrorMessage();
    EXPECT_TRUE(m_Staging.TakeStarting("Dialog").empty());
}

TEST_F(SeqVosBattleTargetTest, APassiveOfTheOwnSideReachesItsGuardiansOnly) {
    DBVosSkillRow& ward = Skill(42, u"Ward");
    ward.SkillType = 2;
    ward.SkillEffect = 80;
    ward.EffectPower = 10;
    ward.TargetRange = 3;
    ward.Target = 5;
    m_Tables->m_Card.GetRecord(kLeaderCard)->LeaderSkill[1] = Ref(42, u"Ward");
    m_PlayerLeader->BuildSkillParams();
    VosCardParam* guardian = BattleCard(1, 0)->m_pCardParam;
    EXPECT_TRUE(guardian->ApplyCondEffects(80, m_Battle, nullptr, nullptr));
    EXPECT_FALSE(m_PlayerLeader->ApplyCondEffects(80, m_Battle, nullptr, nullptr));
    EXPECT_FALSE(BattleCard(1, 1)->m_pCardParam->ApplyCondEffects(80, m_Battle, nullptr, nullptr));
}

}  // namespace
