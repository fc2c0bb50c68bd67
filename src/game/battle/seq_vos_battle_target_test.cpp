/*
 * Checks the targeting of a battle built on full decks: a test arranges cards, flags and skill
 * rows, calls a set up, a collector or ChangeBattleState, and compares the admitted cards, masks,
 * staging calls or dialog text. Staging calls pile up until they are taken, so the fixtures drop
 * those made while preparing. Skill rows are table records shared by the cards that refer to them,
 * so one edit can change several cards at once. Two further fixtures build on the first: one
 * registers named states for guarded state changes, the other names the board's tasks so that
 * admissions read as lists.
 */
#include <gtest/gtest.h>

#include "game/battle/battle_state_base.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

using Calls = std::vector<std::string>;

class SeqVosBattleTargetTest : public VosBattleTestBase {
protected:
    SeqVosBattleTargetTest() {
        MakeFullDecks();
        m_Battle->InitBattle();
        // InitBattle makes staging calls of its own; dropping them lets a test compare just the
        // calls it causes.
        m_Staging.Take();
    }

    // Takes the raw bit numbers, where the enemy's are 11 higher than the player's: 2 is a
    // guardian of the player, 13 one of the enemy.
    VosTargetFilter Category(std::initializer_list<int32_t> bits) {
        VosTargetFilter filter;
        for (int32_t bit : bits) filter.m_CategoryMask |= 1u << bit;
        return filter;
    }
    // Moves the first card of the type from the draw pile into the player's hand. Its display
    // state then differs from the pile's, so a second call finds another card. Null means that the
    // pile has no such card left.
    VosTaskBattleCard* PlayerHandCard(int32_t type) {
        for (int32_t i = 0; i < kVosDeckCardTasks; ++i) {
            VosTaskBattleCard* task = m_Battle->GetDeckCardTask(0, i);
            if (task->m_pCardParam == nullptr || task->m_pCardParam->GetCardType() != type ||
                task->m_DisplayState != kVosDisplayDeck) {
                continue;
            }
            // The motion has to start before the push, while the size of the hand is still the
            // index of the new card.
            task->StartHandMotion(0, static_cast<int32_t>(m_Battle->m_HandCards[0].size()));
            m_Battle->m_HandCards[0].push_back(task);
            return task;
        }
        return nullptr;
    }
    // A passive of both leaders that reaches the cards of a Target.
    DBVosSkillRow& GiveLeadersPassive(int32_t effect, int32_t target) {
        DBVosSkillRow& row = Skill(42, u"Ward");
        row.SkillType = 2;
        row.SkillEffect = effect;
        row.TargetRange = 3;
        row.Target = target;
        m_Tables->m_Card.GetRecord(kLeaderCard)->LeaderSkill[1] = Ref(42, u"Ward");
        // Comes after the leader's record has been changed, so that the rebuilt skills include the
        // new passive. The returned row can still be adjusted by the test.
        m_PlayerLeader->BuildSkillParams();
        return row;
    }
    // A skill on the player's guardian at position 2, selected as skill slot 0.
    VosSkillParam* SelectGuardianSkill(int32_t group, int32_t effect, int32_t target) {
        // Edits the table row in place, so other cards with the same attack skill change too.
        // Fields not set here, such as the sacrifice, keep the value of an earlier call.
        DBVosSkillRow& row = *m_Tables->m_Skill.GetRecord(kAttackSkill);
        row.SkillGroup = group;
        row.SkillEffect = effect;
        row.Target = target;
        row.Cost = 1;  // a skill of cost 0 counts as usable without a look at the board
        // Selection slot 0 and skill index 0 together are what the battle reads as the selected
        // skill.
        m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(2, 0));
        m_Battle->m_SelectedSkillIndex = 0;
        return BattleCard(2, 0)->m_pCardParam->GetSkillParam(0);
    }
};

// Adds no behaviour to the base state, so these tests see the decisions of the guard and not the
// work of a real state.
class BattleTargetNamedState : public BattleStateBase {
public:
    explicit BattleTargetNamedState(SeqVosBattle* battle) : BattleStateBase(battle) {}
};

// The battle with the states the guard moves between, in one of them.
class SeqVosBattleGuardTest : public SeqVosBattleTargetTest {
protected:
    SeqVosBattleGuardTest() {
        for (const GxWChar* name :
             {u"StateCardSelect", u"StateActionSelect", u"StateTargetSelect", u"StateHandCardAction",
              u"StateUseSkill", u"StateUseSpell", u"StateJudgeAction", u"StateFightPhase"}) {
            m_Battle->GetStateMachine()->AddState(std::make_unique<BattleTargetNamedState>(m_Battle), name);
        }
    }
    // Goes straight to the state machine, past the guard in ChangeBattleState, so a test can start
    // in a state whatever the board looks like. The staging calls made on the way are dropped.
    void Enter(const GxWChar* name) {
        m_Battle->GetStateMachine()->ChangeState(name);
        m_Staging.Take();
    }
    GxWString Current() const { return m_Battle->GetStateMachine()->GetCurrentStateName(); }
    VosTaskBattleCard* DeckCardOf(int32_t side, int32_t type) {
        for (int32_t i = 0; i < kVosDeckCardTasks; ++i) {
            VosTaskBattleCard* task = m_Battle->GetDeckCardTask(side, i);
            if (task->m_pCardParam != nullptr && task->m_pCardParam->GetCardType() == type &&
                task->m_DisplayState == kVosDisplayDeck) {
                return task;
            }
        }
        return nullptr;
    }
};

TEST_F(SeqVosBattleTargetTest, HandCategoryAdmitsHandCardsByPositionAndNoBattleCard) {
    // The two cards take hand places 0 and 1, which the hand mask further down relies on.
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
    // 0x2 has bit 1 alone, so the card at place 0 is refused and the one at place 1 admitted. Up
    // to here the mask was 0, which let both through.
    filter.m_HandMask = 0x2;
    EXPECT_FALSE(m_Battle->CanTargetCard(first, filter));
    EXPECT_TRUE(m_Battle->CanTargetCard(second, filter));
    // The enemy's bit never admits the player's hand.
    EXPECT_FALSE(m_Battle->CanTargetCard(first, Category({21})));
}

TEST_F(SeqVosBattleTargetTest, CardFiltersDecideOnceACategoryAdmits) {
    // Bits 2 and 6 admit the player's guardians and leader by category, so the two refusals that
    // follow come from the class mask.
    VosTargetFilter filter = Category({2, 6});
    filter.m_ClassMask = 1u << 9;  // the guardians are of class 0
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(1, 0), filter));
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(0, 0), filter));
    // An empty guardian position is admitted by bit 7, within the field-slot mask.
    BattleCard(2, 0)->m_pCardParam = nullptr;
    // Position 2 has just lost its card and is admitted; position 1 still holds one and is not.
    VosTargetFilter empty = Category({7});
    EXPECT_TRUE(m_Battle->CanTargetCard(BattleCard(2, 0), empty));
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(1, 0), empty));
    // Slot 0 is position 1, while the empty place is position 2, slot 1. The slot mask therefore
    // applies to empty positions as well.
    empty.m_FieldSlotMask = 0x1;
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(2, 0), empty));
    // The leader's position is index 0, outside the 1 to 3 that count as free places.
    BattleCard(0, 0)->m_pCardParam = nullptr;
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(0, 0), Category({7})));
}

TEST_F(SeqVosBattleTargetTest, TheLeaderIsExposedOnceAGuardianLosesItsLastShield) {
    Skill(40, u"Sweep").Target = 3;
    // A bare parameter with just the ID is enough, since the set up reads the skill's data through
    // it.
    VosSkillParam sweep;
    sweep.m_SkillID = 40;
    VosTargetFilter filter;
    m_Battle->SetupTarget_RangeFlags(&sweep, filter, false);
    // At first the guardians of the enemy still have shields, so Target 3 reaches them but not
    // their leader, and nothing on the player's side.
    EXPECT_TRUE(m_Battle->CanTargetCard(BattleCard(1, 1), filter));
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(0, 1), filter));
    EXPECT_FALSE(m_Battle->CanTargetCard(BattleCard(1, 0), filter));
    // Two broken shields leave this guardian without any, and one such guardian exposes the
    // leader.
    BattleCard(3, 1)->m_pCardParam->m_BrokenShields = 2;
    // Exposure is worked out when the filter is built, so the old filter would go on refusing the
    // leader.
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
    // Position 3 is slot 2, hence the mask 1 << 2 = 0x4.
    BattleCard(3, 0)->m_pCardParam->m_Damage = 5;
    EXPECT_TRUE(m_Battle->HasSkillTargets(&mend, filter, false));
    EXPECT_EQ(filter.m_FieldSlotMask, 0x4u);
    // A leader heal (62) always qualifies and leaves the slot mask alone.
    heal.SkillEffect = 62;
    // A value set beforehand shows that the mask is left alone and not merely rebuilt to the same
    // result.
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
    // The collector reads the trap's field from the enemy's deck entry, and not from the motion or
    // the slot index set above. Without this line the trap would not count as set.
    trap->m_pCardParam->GetDeckEntry(kVosEnemyDeck).m_FieldSet = 1;
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(1, 0));
    m_Battle->m_BattleManage.SetSelectTask(1, BattleCard(1, 1));  // enemy field slot 0
    EXPECT_FALSE(m_Battle->HasReactingTrap());
    m_Battle->m_BattleManage.SetSelectTask(1, BattleCard(2, 1));  // enemy field slot 1
    EXPECT_TRUE(m_Battle->HasReactingTrap());
    // Declined once: the next test answers false and clears the mark.
    m_Battle->m_SelectFlags |= kVosSelSkipTrap;
    // The first call uses up the skip mark and the second answers for the board again, although
    // the selection has not changed.
    EXPECT_FALSE(m_Battle->HasReactingTrap());
    EXPECT_TRUE(m_Battle->HasReactingTrap());
    // A stealthy attacker draws no trap.
    BattleCard(1, 0)->m_pCardParam->SetCondition(0.0f, kVosCondStealth, 2);
    EXPECT_FALSE(m_Battle->HasReactingTrap());
}

TEST_F(SeqVosBattleTargetTest, TheGuardedStateChangeRefusesAnActionWithoutTargetAndSaysWhy) {
    for (const GxWChar* name : {u"StateActionSelect", u"StateTargetSelect", u"StateJudgeAction"}) {
        m_Battle->GetStateMachine()->AddState(std::make_unique<BattleTargetNamedState>(m_Battle), name);
    }
    m_Battle->GetStateMachine()->ChangeState(u"StateActionSelect");
    // Enough for the skill's cost of 1, so the refusal that follows cannot be about mana.
    Gauge(0).m_CurrentMana = 5;
    // A heal of the own guardians while none is hurt.
    SelectGuardianSkill(13, 30, 5);
    // A refusal keeps the current state, takes back the skill choice and shows the reason. With
    // nobody hurt, the heal has no target and the text is about cards needing recovery.
    m_Battle->ChangeBattleState(u"StateTargetSelect");
    EXPECT_EQ(m_Battle->GetStateMachine()->GetCurrentStateName(), u"StateActionSelect");
    EXPECT_EQ(m_Battle->m_SelectedSkillIndex, -1);
    EXPECT_EQ(m_Staging.TakeStarting("Dialog"),
              (Calls{"Dialog 1 SeqVosBattle_TARGETERROR 没有需要回复的卡牌"}));
    // An attack on the enemy's guardians goes ahead.
    SelectGuardianSkill(1, 0, 1);
    m_Battle->ChangeBattleState(u"StateTargetSelect");
    EXPECT_EQ(m_Battle->GetStateMachine()->GetCurrentStateName(), u"StateTargetSelect");
    // Target 1 is the guardians of the other side: 2 + 11 = bit 13.
    EXPECT_EQ(m_Battle->GetTargetFilter(0)->m_CategoryMask, 1u << 13);
    // The AI's turn shows no dialog.
    m_Battle->m_IsManualInput = false;
    m_Battle->ShowTargetErrorMessage();
    EXPECT_TRUE(m_Staging.TakeStarting("Dialog").empty());
    // Nor does a question still open.
    m_Battle->m_IsManualInput = true;
    // The skill that went ahead was an attack, so the heal is put back to have a known text to
    // wait for.
    SelectGuardianSkill(13, 30, 5);
    GxTestCalls journal;
    auto* overlay = new GxFakeOverlay(m_World.root, journal);
    overlay->m_UserDialogOpen = true;
    overlay->m_UserDialogID = u"SeqVosBattle_USETRAP";
    m_Battle->ShowTargetErrorMessage();
    EXPECT_TRUE(m_Staging.TakeStarting("Dialog").empty());
    // With the question closed the same call shows its text, which proves that the open dialog
    // alone held it back.
    overlay->m_UserDialogOpen = false;
    m_Battle->ShowTargetErrorMessage();
    EXPECT_EQ(m_Staging.TakeStarting("Dialog"),
              (Calls{"Dialog 1 SeqVosBattle_TARGETERROR 没有需要回复的卡牌"}));
}

TEST_F(SeqVosBattleTargetTest, APassiveOfTheOwnSideReachesItsGuardiansOnly) {
    GiveLeadersPassive(80, 5).EffectPower = 10;
    VosCardParam* guardian = BattleCard(1, 0)->m_pCardParam;
    // Target 5 is seen from the passive's owner: the player's guardian is reached, the player's
    // leader is not, and neither is the guardian of the enemy.
    EXPECT_TRUE(guardian->ApplyCondEffects(80, m_Battle, nullptr, nullptr));
    EXPECT_FALSE(m_PlayerLeader->ApplyCondEffects(80, m_Battle, nullptr, nullptr));
    EXPECT_FALSE(BattleCard(1, 1)->m_pCardParam->ApplyCondEffects(80, m_Battle, nullptr, nullptr));
}

}  // namespace

namespace {

TEST_F(SeqVosBattleGuardTest, ASkillStateWithoutASkillGoesToJudgingWithoutLeavingCardSelectionFirst) {
    Enter(u"StateCardSelect");
    // The flag is expected to survive: being redirected to judging does not count as leaving card
    // selection, so neither the slide out nor the clearing of the turn end bit takes place.
    m_Battle->m_SelectFlags = kVosSelTurnEnd;
    m_Battle->ChangeBattleState(u"StateUseSkill");
    EXPECT_EQ(Current(), u"StateJudgeAction");
    EXPECT_TRUE(m_Staging.TakeStarting("SlideOut").empty());
    EXPECT_EQ(m_Battle->m_SelectFlags, kVosSelTurnEnd);
}

TEST_F(SeqVosBattleGuardTest, ASkillThatCannotBePaidIsExplainedAndUndone) {
    Enter(u"StateActionSelect");
    // The skill costs 1, so with no mana the cost is what stops it, even though the enemy has
    // guardians to attack.
    Gauge(0).m_CurrentMana = 0;
    SelectGuardianSkill(1, 0, 1);
    m_Battle->m_SelectFlags = kVosSelSacrifice;
    m_Battle->ChangeBattleState(u"StateUseSkill");
    EXPECT_EQ(Current(), u"StateActionSelect");
    EXPECT_EQ(m_Battle->m_SelectedSkillIndex, -1);
    EXPECT_EQ(m_Battle->m_SelectFlags, 0u);
    EXPECT_EQ(m_Staging.TakeStarting("Dialog"), (Calls{"Dialog 1 SeqVosBattle_TARGETERROR 魔素不足"}));
    // Paid, it goes ahead.
    Gauge(0).m_CurrentMana = 5;
    // Selected again because the refusal set the skill index back to -1.
    SelectGuardianSkill(1, 0, 1);
    m_Battle->ChangeBattleState(u"StateUseSkill");
    EXPECT_EQ(Current(), u"StateUseSkill");
}

TEST_F(SeqVosBattleGuardTest, ARefusedSpecialSkillEmptiesTheSelection) {
    Enter(u"StateActionSelect");
    Gauge(0).m_CurrentMana = 0;
    m_Tables->m_Skill.GetRecord(kSpecialSkill)->Cost = 3;
    // The leader is the actor here; its special skill costs 3 against 0 mana.
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(0, 0));
    m_Battle->m_SelectFlags = kVosSelSpecial | kVosSelSacrifice;
    m_Battle->ChangeBattleState(u"StateUseSpecialPhase");
    EXPECT_EQ(Current(), u"StateActionSelect");
    EXPECT_EQ(m_Battle->m_SelectFlags, 0u);
    // Here the actor itself is deselected too, so the player starts over from choosing a card.
    EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(0), nullptr);
    // The card filter is built again for a new choice.
    EXPECT_EQ(m_Battle->GetTargetFilter(0)->m_CategoryMask, (1u << 0) | (1u << 4) | (1u << 10));
}

TEST_F(SeqVosBattleGuardTest, AReviveSpellWithNothingDownEmptiesSlot0AndItsPanelsReviveChoice) {
    DBVosSkillRow& row = *m_Tables->m_Skill.GetRecord(kSpellSkill);
    // Group 17 supplies the wording of the refusal, while Target 16 sends the choice to the
    // guardian deck panel instead of the board.
    row.SkillGroup = 17;
    row.Target = 16;
    Enter(u"StateCardSelect");
    VosTaskBattleCard* spell = PlayerHandCard(kVosCardSpell);
    m_Battle->m_BattleManage.SetSelectTask(0, spell);
    // Set by hand as if the choice on the panel had begun, so the test can see the refusal take it
    // back.
    m_Battle->m_GuardianDeckPanel[0]->m_IsReviveSelect = true;
    m_Battle->ChangeBattleState(u"StateTargetSelect");
    EXPECT_EQ(Current(), u"StateCardSelect");
    EXPECT_EQ(m_Staging.TakeStarting("Dialog"),
              (Calls{"Dialog 1 SeqVosBattle_TARGETERROR 没有可以复活的卡牌"}));
    EXPECT_EQ(m_Battle->m_BattleManage.FindSelectTask(0), nullptr);
    EXPECT_FALSE(m_Battle->m_GuardianDeckPanel[0]->m_IsReviveSelect);
    // With a guardian down it goes ahead, the panel choosing the card to revive.
    m_Battle->GetBattleCardTask(3, 0)->m_pCardParam->m_Damage = 1000;
    // The refusal emptied slot 0, so the spell has to be selected again before the second try.
    m_Battle->m_BattleManage.SetSelectTask(0, spell);
    m_Battle->ChangeBattleState(u"StateTargetSelect");
    EXPECT_EQ(Current(), u"StateTargetSelect");
    EXPECT_TRUE(m_Battle->m_GuardianDeckPanel[0]->m_IsReviveSelect);
    // Leaving card selection slid the battle UI away, the revive keeping the guardian decks.
    EXPECT_EQ(m_Staging.TakeStarting("SlideOut"), (Calls{"SlideOut 250 0 0"}));
}

TEST_F(SeqVosBattleGuardTest, LeavingCardSelectionSlidesTheUIOutAndClearsTheTurnEndBit) {
    Enter(u"StateCardSelect");
    // Two flags are set to show that only the turn end bit is cleared and the move bit stays.
    m_Battle->m_SelectFlags = kVosSelTurnEnd | kVosSelMove;
    m_Battle->ChangeBattleState(u"StateJudgeAction");
    EXPECT_EQ(Current(), u"StateJudgeAction");
    // The last two values are 1 here and 0 when a revive keeps the guardian decks on screen.
    EXPECT_EQ(m_Staging.TakeStarting("SlideOut"), (Calls{"SlideOut 250 1 1"}));
    EXPECT_EQ(m_Battle->m_SelectFlags, kVosSelMove);
}

TEST_F(SeqVosBattleGuardTest, TheFieldDumpListsBothSidesCardsAndHands) {
    PlayerHandCard(kVosCardSpell);
    PlayerHandCard(kVosCardTrap);
    GxTestLogCapture log;
    m_Battle->DumpFieldDebug();
    std::vector<GxWString> heads;
    for (const auto& [level, line] : log.Lines()) {
        // rfind with position 0 tests for a prefix. Lines that begin with the card name label are
        // left out, so just the headings are compared.
        if (level == 2 && line.rfind(u"卡牌名", 0) != 0) heads.push_back(line);
    }
    // The player's hand has two entries, numbered from 0 in the order the cards were added; the
    // enemy's hand is empty and shows its heading alone.
    const std::vector<GxWString> expected = {u"--- Field_Debug Dump Start ---\n",
                                             u"【玩家】\n",
                                             u"○场上的卡牌\n",
                                             u"【队长卡】\n",
                                             u"【队员卡】(左)\n",
                                             u"【队员卡】(中央)\n",
                                             u"【队员卡】(右)\n",
                                             u"--- 手牌 ---\n",
                                             u"【手牌0】(法术)\n",
                                             u"【手牌1】(陷阱)\n",
                                             u"【敌人】\n",
                                             u"○场上的卡牌\n",
                                             u"【队长卡】\n",
                                             u"【队员卡】(左)\n",
                                             u"【队员卡】(中央)\n",
                                             u"【队员卡】(右)\n",
                                             u"--- 手牌 ---\n",
                                             u"--- Field_Debug Dump End ---\n"};
    EXPECT_EQ(heads, expected);
    EXPECT_TRUE(log.HasDebug(u"卡牌名 Guard\n"));
    EXPECT_TRUE(log.HasDebug(u"卡牌名 Spell\n"));
}

TEST_F(SeqVosBattleGuardTest, TheFightDumpOnlyDuringAFightAndOnlyFilledSlots) {
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(1, 0));
    m_Battle->m_BattleManage.SetSelectTask(1, BattleCard(2, 1));
    GxTestLogCapture log;
    // Both selection slots are already filled, so the silence is due to the state and not to
    // missing cards.
    Enter(u"StateActionSelect");
    m_Battle->DumpFightDebug();
    EXPECT_TRUE(log.Lines().empty());
    // A fight takes place only with a skill to strike with.
    m_Battle->m_SelectedSkillIndex = 0;
    Enter(u"StateFightPhase");
    ASSERT_EQ(Current(), u"StateFightPhase");
    m_Battle->DumpFightDebug();
    std::vector<GxWString> heads;
    for (const auto& [level, line] : log.Lines()) {
        if (line.rfind(u"卡牌名", 0) != 0) heads.push_back(line);
    }
    // Slots 0 and 1 are filled and give one heading each; the remaining slots are empty and leave
    // no line.
    EXPECT_EQ(heads, (std::vector<GxWString>{u"--- Field_Fight Dump Start ---\n", u"攻击卡\n", u"追击卡\n",
                                             u"--- Field_Fight Dump End ---\n"}));
}

TEST_F(SeqVosBattleGuardTest, SelectionSlotsReportEmptySlotsAndTellADownCard) {
    VosBattleSelection& slots = m_Battle->m_BattleManage;
    GxTestLogCapture log;
    // An empty slot returns null and is also reported in the log, unlike a slot that holds a card.
    EXPECT_EQ(slots.FindSelectCard(2), nullptr);
    EXPECT_TRUE(log.HasError(u"VosTaskUIBattleManage::FindSelectCard/SelectCard[2]がNULLです"));
    EXPECT_EQ(slots.FindSelectCard(9), nullptr);
    // A slot with nobody in it counts as down.
    EXPECT_TRUE(slots.IsSelectCardDown(2));
    slots.SetSelectTask(2, BattleCard(1, 1));
    EXPECT_EQ(slots.FindSelectCard(2), BattleCard(1, 1));
    EXPECT_FALSE(slots.IsSelectCardDown(2));
    VosCardParam& card = *BattleCard(1, 1)->m_pCardParam;
    // Checks the boundary: damage one below the maximum HP leaves the card standing, and one more
    // point brings it down.
    card.m_Damage = card.CalcMaxHP() - 1;
    EXPECT_FALSE(slots.IsSelectCardDown(2));
    card.m_Damage += 1;
    EXPECT_TRUE(slots.IsSelectCardDown(2));
    // A spell or trap is never down; an actor without a card always is.
    VosTaskBattleCard* spell = PlayerHandCard(kVosCardSpell);
    // Damage far above what a guardian survives, to show that the damage of a spell is not looked
    // at.
    spell->m_pCardParam->m_Damage = 5000;
    slots.SetSelectTask(3, spell);
    EXPECT_FALSE(slots.IsSelectCardDown(3));
    BattleCard(2, 1)->m_pCardParam = nullptr;
    slots.SetSelectTask(4, BattleCard(2, 1));
    EXPECT_TRUE(slots.IsSelectCardDown(4));
}

}  // namespace

namespace {

// The board's tasks by name, and which of them filter 0 admits.
class SeqVosBattleTruthTest : public SeqVosBattleTargetTest {
protected:
    // The order of the entries matters: Admitted returns names in this order, and the hand spell
    // comes after eight battle cards, so it has index 8, which a later test uses directly.
    SeqVosBattleTruthTest() {
        for (int32_t side = 0; side < 2; ++side) {
            for (int32_t position = 0; position < 4; ++position) {
                m_Tasks.emplace_back((side == 0 ? "P" : "E") + std::to_string(position),
                                     BattleCard(position, side));
            }
        }
        m_Tasks.emplace_back("Hand", PlayerHandCard(kVosCardSpell));
        for (int32_t i = 0; i < 3; ++i)
            m_Tasks.emplace_back("Zone" + std::to_string(i), m_Battle->GetSetTrapCardTask(0, i));
        VosTaskBattleCard* trap = nullptr;
        for (int32_t i = 0; i < kVosDeckCardTasks && trap == nullptr; ++i) {
            VosTaskBattleCard* task = m_Battle->GetDeckCardTask(1, i);
            if (task->m_pCardParam != nullptr && task->m_pCardParam->GetCardType() == kVosCardTrap)
                trap = task;
        }
        // Puts the trap on display as set, which is enough for the set trap category. The deck
        // entry's field is not written here, so a test about reacting traps has to do that itself.
        trap->StartSetTrapMotion(1, 0);
        trap->m_SlotIndex = 0;
        m_Tasks.emplace_back("EnemyTrap", trap);
        // The player's right guardian has acted; the enemy's middle one is a
        // class-9 card of element 2.
        BattleCard(3, 0)->m_pCardParam->m_ActionState = 2;
        // Registered as card 5 and put on the board by changing the card ID alone; the battle card
        // keeps its other state.
        DBVosCardRow& wyrm = Card(5, u"Wyrm", kVosCardGuardian);
        wyrm.Class = 9;
        wyrm.ELM[0] = 2;
        BattleCard(2, 1)->m_pCardParam->m_CardID = 5;
    }

    // Reads record 0 against the board as it is now, so a set up has to run first. Later changes
    // to cards show up without building the filter again.
    std::vector<std::string> Admitted() {
        std::vector<std::string> names;
        for (const auto& [name, task] : m_Tasks) {
            if (m_Battle->CanTargetCard(task, *m_Battle->GetTargetFilter(0))) names.push_back(name);
        }
        return names;
    }

    std::vector<std::pair<std::string, VosTaskBattleCard*>> m_Tasks;
};

using Names = std::vector<std::string>;

TEST_F(SeqVosBattleTruthTest, EachSetUpAdmitsWhatItsActionMayPick) {
    m_Battle->SetupTargetFilter();
    // P3 is missing because it has already acted; the enemy's cards are missing because the player
    // is acting.
    EXPECT_EQ(Admitted(), (Names{"P0", "P1", "P2", "Hand"})) << "a card to act with";
    // Tutorial step 0 narrows the guardians to field slot 1, which is position 2, and leaves out
    // the leader and the hand.
    m_Battle->m_TutorialMask.Set(0, true);
    m_Battle->SetupTargetFilter();
    EXPECT_EQ(Admitted(), (Names{"P2"})) << "tutorial: the middle guardian";
    m_Battle->m_TutorialMask.Clear();

    struct SkillCase {
        int32_t m_Group;
        int32_t m_Target;
        int32_t m_TargetClass;
        int32_t m_TargetELM;
        Names m_Admitted;
    };
    // Target 5 includes P3 although it has acted, while group 16 with the same target wants acted
    // guardians and so gets P3 alone. Class 9 and element 2 each single out E2, and a class that
    // nobody has leaves an empty list.
    const SkillCase cases[] = {
        {1, 1, 0, 0, {"E1", "E2", "E3"}},
        {1, 2, 0, 0, {"E0"}},
        {1, 4, 0, 0, {"E0", "E1", "E2", "E3"}},
        {1, 5, 0, 0, {"P1", "P2", "P3"}},
        {16, 5, 0, 0, {"P3"}},
        {1, 6, 0, 0, {"P0"}},
        {1, 8, 0, 0, {"P0", "P1", "P2", "P3"}},
        {1, 9, 0, 0, {"P0", "P1", "P2", "P3", "E0", "E1", "E2", "E3"}},
        {1, 10, 0, 0, {"P1", "P2", "P3", "E1", "E2", "E3"}},
        {1, 13, 0, 0, {"EnemyTrap"}},
        {1, 16, 0, 0, {}},
        {1, 4, 9, 0, {"E2"}},
        {1, 4, 0, 2, {"E2"}},
        {1, 4, 3, 0, {}},
    };
    for (const SkillCase& c : cases) {
        // Effect 0 is not a repair effect, so no field slot mask gets in the way of the expected
        // names.
        SelectGuardianSkill(c.m_Group, 0, c.m_Target);
        // These columns are not reset by SelectGuardianSkill and are written for each case, or the
        // class of one case would carry over into the next.
        DBVosSkillRow& row = *m_Tables->m_Skill.GetRecord(kAttackSkill);
        row.TargetClass = c.m_TargetClass;
        row.TargetELM = c.m_TargetELM;
        m_Battle->SetupActionTargetFilter();
        EXPECT_EQ(Admitted(), c.m_Admitted) << "group " << c.m_Group << " target " << c.m_Target << " class "
                                            << c.m_TargetClass << " element " << c.m_TargetELM;
    }
    // Calls were gathered over all the cases, so this also shows that no other target slides the
    // panel in.
    EXPECT_EQ(m_Staging.TakeStarting("SlideIn"), (Calls{"SlideInPanel 0"}));  // Target 16: the panel picks
}

TEST_F(SeqVosBattleTruthTest, SummonMoveSacrificeAndTrapSetUps) {
    // A summon: the empty position, within the fields the guardian may enter.
    BattleCard(1, 0)->m_pCardParam = nullptr;
    // Any slot other than -1 marks a summon in progress. The filter admits guardians as well as
    // empty positions, but the fields given by the panel narrow it to P1.
    m_Battle->m_SelectedDeckSlot = 3;
    m_Battle->SetupActionTargetFilter();
    EXPECT_EQ(Admitted(), (Names{"P1"}));
    // Must be put back first, since the summon branch comes before the move branch and would hide
    // it.
    m_Battle->m_SelectedDeckSlot = -1;
    // A move: the unmoved guardians other than the one moving, and empty positions.
    m_Battle->m_SelectFlags = kVosSelMove;
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(2, 0));
    m_Battle->SetupActionTargetFilter();
    // P2 is the one moving and P3 has acted, which leaves the empty P1.
    EXPECT_EQ(Admitted(), (Names{"P1"}));
    BattleCard(2, 0)->m_pCardParam->m_ActionState = 0;
    // With another card selected as the mover, P2 is no longer excluded and appears beside the
    // empty place.
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(0, 0));
    m_Battle->SetupActionTargetFilter();
    EXPECT_EQ(Admitted(), (Names{"P1", "P2"}));
    m_Battle->m_SelectFlags = 0;
    // Sacrifices: a hand card (type 1) or a class-9 guardian of the caster (type 2).
    DBVosSkillRow& row = *m_Tables->m_Skill.GetRecord(kAttackSkill);
    SelectGuardianSkill(1, 0, 1);
    row.SacrificeType = 1;
    m_Battle->SetupActionTargetFilter();
    EXPECT_EQ(Admitted(), (Names{"Hand"}));
    row.SacrificeType = 2;
    m_Battle->SetupActionTargetFilter();
    // No guardian of the player is of class 9 yet, so a type 2 sacrifice finds nobody.
    EXPECT_EQ(Admitted(), Names{});
    // Turning P3 into the class 9 card is enough; the filter is not rebuilt. That P3 has already
    // acted does not matter for a sacrifice.
    BattleCard(3, 0)->m_pCardParam->m_CardID = 5;
    EXPECT_EQ(Admitted(), (Names{"P3"}));
    // Once a sacrifice is chosen the skill's own targets follow.
    m_Battle->m_BattleManage.SetSelectTask(4, BattleCard(3, 0));
    // Slot 4 now holds the sacrifice, so the same skill is aimed at the enemy's guardians although
    // its row still asks for a sacrifice.
    m_Battle->SetupActionTargetFilter();
    EXPECT_EQ(Admitted(), (Names{"E1", "E2", "E3"}));
    // A trap card being set: the own trap zones that are free.
    m_Battle->m_BattleManage.SetSelectTask(0, PlayerHandCard(kVosCardTrap));
    // Pausing a zone takes it out of the choice. The trap branch is tested first, so the sacrifice
    // still standing in slot 4 makes no difference.
    m_Battle->GetSetTrapCardTask(0, 1)->Pause();
    m_Battle->SetupActionTargetFilter();
    EXPECT_EQ(Admitted(), (Names{"Zone0", "Zone2"}));
    // An action without a skill admits nothing and is reported.
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(2, 0));
    // Card 2 is selected but no skill is, and no other kind of action is under way, so the set up
    // falls through to the skill branch with a null skill.
    m_Battle->m_SelectedSkillIndex = -1;
    GxTestLogCapture log;
    m_Battle->SetupActionTargetFilter();
    EXPECT_EQ(Admitted(), Names{});
    EXPECT_TRUE(log.HasError(u"SeqVosBattle::SetupTarget_ClassElemFilter/pSkillParamがNULLです"));
}

TEST_F(SeqVosBattleTruthTest, CollectorsOfferOwnCardsOnlyWhenTheyCanAct) {
    // Guardians and leaders of both sides, eight cards in all.
    VosTargetFilter filter = Category({2, 6, 13, 17});
    VosCardList some;
    m_Battle->CollectTargetCards(some, filter, false);
    // The player's cards have no usable skill (their attack has no target range), the enemy's are offered.
    ASSERT_EQ(some.GetCount(), 4);
    for (const VosCardListElement& e : some.m_Elements) EXPECT_FALSE(e.m_pCard->m_IsPlayerCard);
    VosCardList all;
    m_Battle->CollectTargetCards(all, filter, true);
    EXPECT_EQ(all.GetCount(), 8);
    // The collector follows the order of the tasks, so the player's leader comes first.
    EXPECT_EQ(all.m_Elements[0].m_pCard, BattleCard(0, 0)->m_pCardParam);
    EXPECT_EQ(all.m_Elements[0].m_SortText, u"Lead");
    // With a usable attack the player's own cards come too.
    DBVosSkillRow& row = *m_Tables->m_Skill.GetRecord(kAttackSkill);
    // The cards share this row, so one change makes the attack of all four of the player's cards
    // usable, and 4 + 4 = 8 are offered.
    row.Target = 1;
    VosCardList usable;
    m_Battle->CollectTargetCards(usable, filter, false);
    EXPECT_EQ(usable.GetCount(), 8);
    // Off the board: set enemy traps (13), down guardians on the own deck (16), deck cards by kind.
    VosCardList traps;
    // The caster is the player, so target 13 looks at the enemy's set traps.
    m_Battle->CollectHandCardTargets(traps, 13, true);
    ASSERT_EQ(traps.GetCount(), 1);
    EXPECT_EQ(traps.m_Elements[0].m_pCard->GetCardType(), kVosCardTrap);
    VosCardList revive;
    m_Battle->CollectHandCardTargets(revive, 16, true);
    EXPECT_EQ(revive.GetCount(), 0);
    // The earlier call left the list empty, so the count of 1 is this guardian alone.
    BattleCard(1, 0)->m_pCardParam->m_Damage = 1000;
    m_Battle->CollectHandCardTargets(revive, 16, true);
    EXPECT_EQ(revive.GetCount(), 1);
    // The counts add up as the kind masks do: 15 for mask 4 and 6 for mask 2 make 21 for mask 6.
    for (const auto& [target, count] : {std::pair{18, 15}, std::pair{21, 21}, std::pair{22, 6}}) {
        VosCardList deck;
        m_Battle->CollectHandCardTargets(deck, target, false);
        EXPECT_EQ(deck.GetCount(), count) << target;
    }
    VosCardList none;
    // Target 7 is picked on the board, so this collector has no case for it and adds nothing.
    m_Battle->CollectHandCardTargets(none, 7, true);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(SeqVosBattleTruthTest, ReactingTrapsByTimingKind) {
    DBVosSkillRow& trapRow = *m_Tables->m_Skill.GetRecord(kTrapSkill);
    VosTaskBattleCard* trap = nullptr;
    for (const auto& [name, task] : m_Tasks) {
        if (name == "EnemyTrap") trap = task;
    }
    // Marks the trap as set in field 0, without which the collector would pass over it whatever
    // its timing.
    trap->m_pCardParam->GetDeckEntry(kVosEnemyDeck).m_FieldSet = 0;
    VosTaskBattleCard* spell = m_Tasks[8].second;  // the player's hand spell
    DBVosSkillRow& spellRow = *m_Tables->m_Skill.GetRecord(kSpellSkill);
    // Asks for exactly one entry and for this very card, so a second trap reacting by mistake
    // would fail the test as well.
    const auto reacts = [&] {
        VosCardList list;
        m_Battle->CollectReactingTraps(list);
        return list.GetCount() == 1 && list.m_Elements[0].m_pCard == trap->m_pCardParam;
    };
    // 12: any spell.
    trapRow.UseTimingType = 12;
    m_Battle->m_BattleManage.SetSelectTask(0, spell);
    spellRow.SkillGroup = 5;
    EXPECT_TRUE(reacts());
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(1, 0));
    // With a guardian as the actor there is no spell for the trap to react to.
    EXPECT_FALSE(reacts());
    // 2: an attacking spell (SkillGroup 1) only.
    trapRow.UseTimingType = 2;
    m_Battle->m_BattleManage.SetSelectTask(0, spell);
    // The spell still has group 5 from above, so this narrower timing ignores it until the group
    // becomes 1.
    EXPECT_FALSE(reacts());
    spellRow.SkillGroup = 1;
    EXPECT_TRUE(reacts());
    // 13: a guardian's action once a target is chosen.
    trapRow.UseTimingType = 13;
    // The actor is still the spell, and this timing wants a guardian.
    EXPECT_FALSE(reacts());
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(1, 0));
    EXPECT_FALSE(reacts());
    // Position 3 is slot 2 while the trap sits in field 0: timing 13 does not compare the slots,
    // unlike timing 10.
    m_Battle->m_BattleManage.SetSelectTask(1, BattleCard(3, 1));
    EXPECT_TRUE(reacts());
    // 11: the guardian in its slot was knocked out this turn.
    trapRow.UseTimingType = 11;
    // Actor and target are still selected, which is not enough for this timing; it needs the mark
    // on the trap.
    EXPECT_FALSE(reacts());
    trap->m_IsTrapTriggered = true;
    EXPECT_TRUE(reacts());
    m_Battle->ClearTrapTriggerMarks();
    EXPECT_FALSE(reacts());
    // A sealed trap never reacts; nor does one not set on the field.
    trapRow.UseTimingType = 13;
    trap->m_pCardParam->SetCondition(0.0f, kVosCondSealTrap, 2);
    // Timing 13 reacted to this same actor and target before, so the seal alone explains the
    // silence.
    EXPECT_FALSE(reacts());
    trap->m_pCardParam->ClearConditionValues();
    EXPECT_TRUE(reacts());
    trap->m_pCardParam->GetDeckEntry(kVosEnemyDeck).m_FieldSet = -1;
    EXPECT_FALSE(reacts());
}

TEST_F(SeqVosBattleTruthTest, TheErrorTextNamesWhatIsMissing) {
    struct TextCase {
        int32_t m_Group;
        int32_t m_Effect;
        int32_t m_Sacrifice;
        int32_t m_TargetELM;
        int32_t m_TargetClass;
        const char* m_Text;
    };
    // The order of the checks shows in the rows: group 6 with effect 33 gets the trap text because
    // the group is looked at before the effect. The group 13 row relies on the fixture's one hand
    // card, since with an empty hand the text would be about discarding.
    const TextCase cases[] = {
        {1, 0, 2, 0, 0, "没有可以献祭的亡灵"},
        {1, 0, 1, 0, 0, "没有可以弃置的手牌"},
        {13, 0, 1, 0, 0, "没有需要回复的卡牌"},
        {6, 33, 0, 0, 0, "没有可以成为目标的陷阱卡"},
        {16, 0, 0, 0, 0, "没有行动结束的卡牌"},
        {17, 0, 0, 0, 0, "没有可以复活的卡牌"},
        {4, 0, 0, 0, 0, "因对方没有手牌无法使用"},
        {5, 40, 0, 0, 0, "没有可以回收的卡牌"},
        {5, 33, 0, 0, 0, "没有处于状态异常的卡牌"},
        {5, 30, 0, 0, 0, "没有需要回复的卡牌"},
        {5, 61, 0, 0, 0, "没有需要回复的卡牌"},
        {5, 31, 0, 0, 0, "没有可以回复护盾的卡牌"},
        {5, 32, 0, 0, 0, "无法继续回复魔素"},
        {5, 11, 0, 0, 0, "无法继续吸收对方的魔素"},
        {5, 12, 0, 0, 0, "无法继续向对方的魔素造成伤害"},
        {5, 42, 0, 0, 0, "对手没有可以弃置的手牌"},
        {5, 41, 0, 0, 0, "无法继续抽卡"},
        {5, 15, 0, 0, 0, "没有可以破坏的目标"},
        {5, 0, 0, 2, 0, "目标没有属性"},
        {5, 0, 0, 0, 3, "目标没有种族"},
        {1, 0, 0, 0, 0, "没有可以攻击的目标"},
        {5, 0, 0, 0, 0, "没有可以选中的目标"},
    };
    // Covers the cost of 1, so the mana text does not hide the ones under test.
    Gauge(0).m_CurrentMana = 5;
    for (const TextCase& c : cases) {
        const VosSkillParam* skill = SelectGuardianSkill(c.m_Group, c.m_Effect, 1);
        DBVosSkillRow& row = *m_Tables->m_Skill.GetRecord(kAttackSkill);
        row.SacrificeType = c.m_Sacrifice;
        row.TargetELM = c.m_TargetELM;
        row.TargetClass = c.m_TargetClass;
        GxWString text;
        m_Battle->BuildTargetErrorText(text, skill);
        EXPECT_EQ(GxWideToUtf8(text), c.m_Text) << c.m_Group << "/" << c.m_Effect;
    }
    DBVosSkillRow& row = *m_Tables->m_Skill.GetRecord(kAttackSkill);
    const VosSkillParam* skill = SelectGuardianSkill(5, 41, 1);
    row.SacrificeType = 0;
    row.TargetELM = row.TargetClass = 0;
    // The same effect 41 gave the other text in the table while the deck still had cards.
    m_Battle->m_DeckCount[0] = 0;
    GxWString text;
    m_Battle->BuildTargetErrorText(text, skill);
    EXPECT_EQ(text, u"卡组中没有卡牌了");
    // Mana first: a skill the side cannot pay for says so whatever else is missing.
    Gauge(0).m_CurrentMana = 0;
    m_Battle->BuildTargetErrorText(text, skill);
    EXPECT_EQ(text, u"魔素不足");
    // The text still holds the mana message, so an empty result shows that it is cleared even
    // without a skill.
    m_Battle->BuildTargetErrorText(text, nullptr);
    EXPECT_TRUE(text.empty());
}

}  // namespace

namespace {

TEST_F(SeqVosBattleTargetTest, CollectingWorksOnACopyOfTheFilterItIsGiven) {
    // The leaders' passive reaches the opposing guardians: testing whether it
    // helps a double attack fills the reach filter (record 2) with bit 13
    // while the walk is still going.
    GiveLeadersPassive(136, 1);
    // The flag makes the filter ask each candidate whether it can join the double attack, and that
    // question is what refills record 2.
    m_Battle->m_SelectFlags = kVosSelDoubleAttack;
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(1, 0));
    VosTargetFilter& shared = *m_Battle->GetTargetFilter(2);
    // Record 2 itself is passed in, so the caller's filter and the one being refilled are the same
    // object.
    shared = Category({0});
    VosCardList list;
    m_Battle->CollectTargetCards(list, shared, true);
    EXPECT_EQ(shared.m_CategoryMask, 1u << 13);  // refilled during the walk
    // The partners of the player's side, and no enemy card.
    ASSERT_EQ(list.GetCount(), 2);
    // P1 is left out as the guardian already selected. Had the walk read the refilled mask, bit 13
    // would have admitted the enemy's guardians.
    EXPECT_EQ(list.m_Elements[0].m_pCard, BattleCard(2, 0)->m_pCardParam);
    EXPECT_EQ(list.m_Elements[1].m_pCard, BattleCard(3, 0)->m_pCardParam);
}

}  // namespace
