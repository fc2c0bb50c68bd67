// Card and skill parameters: the level formulas, attack, damage, shield
// damage, spell power and battle experience without a battle scene, the
// card's skills and texts.
#include "game/battle/vos_card_param.h"

#include <utility>

#include "game/battle/vos_card_test_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// Gives the tests the same small tables: card 1 may lead and has growth values and both skill
// sets, card 2 is a plain guardian, and skills 1 to 3 are the rows card 1 refers to. Tests change
// these rows in place, and the expected numbers rest on the base values 37 and 23.
class VosCardParamTest : public VosCardTestBase {
protected:
    VosCardParamTest() {
        DBVosCardRow& hero = Card(1, u"Hero", kVosCardGuardian, 37, 23);
        hero.LeaderEnableFlag = 1;
        hero.RecoverMP = 2;
        hero.GrownRecoverMP = 9;
        hero.MPMax = 5;
        hero.GrownMPMax = 20;
        hero.ShieldMax = 3;
        hero.Rarerity = 1.0f;
        hero.ELM[0] = 4;
        hero.ELM[1] = 1;
        Card(2, u"Imp", kVosCardGuardian, 37, 23).ELM[0] = 3;
        Skill(1, u"Slash", 150).DoubleATKRate = 50;
        Skill(2, u"Volley", 100).SkillGroup = 4;
        Skill(3, u"Guard", 0).SkillType = 2;
        m_Tables->m_Skill.GetRecord(1)->ShieldDamage = 1;
        m_Tables->m_Skill.GetRecord(1)->ELM = 1;
        DBVosCardRow& hero2 = *m_Tables->m_Card.GetRecord(1);
        hero2.Skill[0] = {u"Slash", 1};
        hero2.Skill[1] = {u"Guard", 3};
        // Slot 1 of the leader skills stays unset while slot 2 gets an empty name, so the lookup
        // can be tested on both kinds of empty slot.
        hero2.LeaderSkill[0] = {u"Volley", 2};
        hero2.LeaderSkill[2] = {u"", 0};
    }
};

TEST_F(VosCardParamTest, LevelFormulasAtOneFiftyAndNinetyNine) {
    // 37 at level 1, 37 * 15 (leader) or 37 * 10 at 99, linear in single precision between.
    const struct {
        int32_t level;
        bool leader;
        // Level 50 lies exactly halfway, since (50 - 1) / 98 is 0.5. A leader's 37 and 555 thus
        // give 296, while 37 and 370 give 203.5, cut to 203. Recovery and mana come out the same
        // with and without the leader flag.
        int32_t hp, attack, recover, mana;
    } cases[] = {
        {1, true, 37, 23, 2, 5},  {50, true, 296, 184, 5, 12},  {99, true, 555, 345, 9, 20},
        {1, false, 37, 23, 2, 5}, {50, false, 203, 126, 5, 12}, {99, false, 370, 230, 9, 20},
        {2, true, 42, 26, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.leader ? " leader" : ""));
        auto card = Make(1, c.level, c.leader);
        EXPECT_EQ(card->CalcMaxHP(), c.hp);
        EXPECT_EQ(card->CalcAttack(nullptr, false, nullptr), c.attack);
        EXPECT_EQ(card->CalcRecoverMP(), c.recover);
        EXPECT_EQ(card->CalcMaxMP(), c.mana);
    }
    auto card = Make(1, 50);
    card->m_Corrections[kVosCorrHPRate] = 0.5f;
    EXPECT_EQ(card->CalcMaxHP(), 305);  // 203.5 * 1.5, truncated
    // Damage is taken off the corrected maximum, so 305 - 76 leaves 229.
    card->m_Damage = 76;
    EXPECT_FLOAT_EQ(card->GetHPRatio(), 229.0f / 305.0f);
}

TEST_F(VosCardParamTest, SetLevelKeepsOneToNinetyNineAndSharesPartyLevels) {
    // The party entry has to exist before the level is set, because SetLevel passes the kept level
    // on to it. Levels outside 1 to 99 move to the nearer end.
    m_User->AddCommonPartyMember(u"Hero");
    auto card = Make(1);
    const std::pair<int32_t, int32_t> levels[] = {{0, 1}, {150, 99}, {-5, 1}, {42, 42}};
    for (const auto& [asked, kept] : levels) {
        card->SetLevel(asked);
        EXPECT_EQ(card->m_LV, kept);
        EXPECT_EQ(m_User->FindCommonPartyParam(u"Hero")->m_LV, kept);
    }
    // Once the card is not the player's, its level no longer reaches the party entry, which stays
    // at the 42 set last.
    card->m_IsPlayerCard = false;
    card->SetLevel(7);
    EXPECT_EQ(m_User->FindCommonPartyParam(u"Hero")->m_LV, 42);
}

TEST_F(VosCardParamTest, AttackWithSkillsConditionsAndCorrections) {
    auto card = Make(1, 50);  // base 126.5 at level 50
    const VosSkillParam* slash = card->GetSkillParam(0);
    ASSERT_NE(slash, nullptr);
    EXPECT_EQ(card->CalcAttack(slash, false, nullptr), 189);  // x 1.5
    EXPECT_EQ(card->CalcAttack(slash, true, nullptr), 94);    // x 1.5 x 0.5
    card->SetCondition(0.5f, kVosCondAttackUp, 2);
    EXPECT_EQ(card->CalcAttack(nullptr, false, nullptr), 189);  // (0.5 + 1) x 126.5
    // This condition's own value is zero, yet it brings the attack rate down from 0.5 to 0.25.
    card->SetCondition(0.0f, kVosCondPoison, 2);
    EXPECT_EQ(card->CalcAttack(nullptr, false, nullptr), 158);  // (0.25 + 1) x 126.5
    // Both additions join the condition's 0.25 in one sum, 1 + 3 x 0.25 = 1.75. Multiplying them
    // one after another would give about 1.95.
    card->m_Corrections[kVosCorrAttackAdd1] = 0.25f;
    card->m_Corrections[kVosCorrAttackAdd2] = 0.25f;
    EXPECT_EQ(card->CalcAttack(nullptr, false, nullptr), 221);  // 1.75 x 126.5
    // The rate corrections are recomputed, not added up over calls.
    EXPECT_EQ(card->CalcAttack(nullptr, false, nullptr), 221);

    // A leader's skills; a group-4 attack counts the opponent's hand, which needs a battle.
    auto leader = Make(1, 50, true);
    // With the leader flag set the lookup reads LeaderSkill instead of Skill, so slot 0 is Volley
    // and not Slash.
    EXPECT_EQ(leader->GetSkillParam(0)->m_SkillID, 2);
    EXPECT_EQ(leader->GetSkillParam(1), nullptr);
    EXPECT_NE(leader->GetSkillParam(2), nullptr);  // the special slot, whatever it holds
    EXPECT_EQ(leader->CalcAttackWithSkill(0, nullptr), 0);
    EXPECT_EQ(Make(1)->GetSkillParam(2), nullptr);
}

TEST_F(VosCardParamTest, DamageAndShieldDamageWithoutAScene) {
    auto attacker = Make(1, 50);
    auto target = Make(2, 1);
    const VosSkillParam* slash = attacker->GetSkillParam(0);
    // Without a skill there is no damage, even with a target present.
    EXPECT_EQ(attacker->CalcDamage(target.get(), nullptr, nullptr), 0);
    EXPECT_EQ(attacker->CalcDamage(nullptr, slash, nullptr), 189);
    // A call without a target applies the reduction but does not spend it, so the next call still
    // starts from 94.
    attacker->m_Corrections[kVosCorrAttackReduction] = 0.5f;
    EXPECT_EQ(attacker->CalcDamage(nullptr, slash, nullptr), 94);
    // Fire against a tree guardian: half again; the reduction is spent.
    EXPECT_EQ(attacker->CalcDamage(target.get(), slash, nullptr), 141);  // 94 x 1.5
    EXPECT_EQ(attacker->m_Corrections[kVosCorrAttackReduction], 0.0f);
    // The attack is cut to a whole number before the element factor: 189 x 1.5 is 283.5, giving
    // 283. Carrying 189.75 through would give 284.
    EXPECT_EQ(attacker->CalcDamage(target.get(), slash, nullptr), 283);

    EXPECT_EQ(attacker->CalcShieldDamage(nullptr, false, nullptr), 0);
    EXPECT_EQ(attacker->CalcShieldDamage(slash, false, nullptr), 1);
    EXPECT_EQ(attacker->CalcShieldDamage(slash, true, nullptr), 3);
}

TEST_F(VosCardParamTest, SpellPowerFromTheDecksLeader) {
    DBVosCardRow& spell = Card(3, u"Fireball", kVosCardSpell);
    spell.Skill[0] = {u"Slash", 1};
    spell.Cost = 3;
    auto fireball = Make(3);
    EXPECT_EQ(fireball->CalcShownAttack(nullptr, 0), 0);  // no leader in deck 0
    auto leader = Make(1, 50, true);                      // attack 184
    // A spell takes its strength from the leader passed in: 184 x 1.5 from Slash is 276. Without a
    // leader the power is 0.
    EXPECT_EQ(fireball->CalcSpellBasePower(leader.get(), nullptr), 276);
    EXPECT_EQ(fireball->CalcSpellPower(leader.get(), nullptr), 276);
    EXPECT_EQ(fireball->CalcSpellPower(nullptr, nullptr), 0);
    // With the skill reference emptied, the leader's attack alone gives the spell no power.
    spell.Skill[0] = {u"", 0};
    EXPECT_EQ(Make(3)->CalcSpellBasePower(leader.get(), nullptr), 0);

    // Costs of 2 and more take the reduction; 1 ignores it.
    fireball->m_Corrections[kVosCorrCostReduction] = 1.5f;
    EXPECT_EQ(fireball->GetEffectiveCost(), 2);
    // The cost is read from the row at the time of the call, so this change reaches the card made
    // earlier.
    spell.Cost = 1;
    EXPECT_EQ(fireball->GetEffectiveCost(), 1);
}

TEST_F(VosCardParamTest, BattleExperienceFactorsRatesAndCap) {
    // The rate is found through the enemy's name in the battle parameters, so both the row and the
    // name mapping are needed.
    m_Tables->m_Enemy.GetRecord(4)->ExpRate = 1.5f;
    m_Tables->m_Enemy.AddNameMap(u"Rival", 4);
    m_User->m_BattleParam.m_EnemyName = u"Rival";
    auto card = Make(2, 30);
    VosCardList defeated;
    EXPECT_EQ(card->CalcBattleExp(nullptr), 0);
    auto above = Make(1, 50, true);  // 20 levels above: factor 12, capped at 8
    auto below = Make(1, 10, true);  // 20 levels below: factor 0, floored at 0.5
    auto plain = Make(2, 99);        // not a leader: nothing
    for (VosCardParam* c : {above.get(), below.get(), plain.get()}) defeated.Add(c);
    // The fifth that goes to experience and the rate of 1.5 combine to 3/10: 48000 from the higher
    // leader and 600 from the lower one.
    EXPECT_EQ(card->CalcBattleExp(&defeated), 50 * 400 * 8 * 3 / 10 + 10 * 400 / 2 * 3 / 10);
    m_User->m_BattleParam.m_BattleKind = 0;  // the enemy's rate is ignored
    EXPECT_EQ(card->CalcBattleExp(&defeated), 50 * 400 * 8 / 5 + 10 * 400 / 2 / 5);
    auto top = Make(1, 99, true);
    VosCardList many;
    // One such leader is worth 99 x 400 x 8 / 5 = 63360, so three of them pass the cap.
    for (int i = 0; i < 3; ++i) many.Add(top.get());
    EXPECT_EQ(card->CalcBattleExp(&many), 99999);
}

TEST_F(VosCardParamTest, SkillsThatNeedAChosenTarget) {
    DBVosSkillRow& row = Skill(8, u"Aim");
    VosSkillParam skill;
    skill.m_SkillID = 8;
    const struct {
        int32_t range, target;
        bool needs;
    } cases[] = {{0, 1, true}, {0, 2, false}, {0, 6, false}, {0, 7, true}, {1, 1, false}, {2, 1, false}};
    for (const auto& c : cases) {
        // The skill looks its row up by ID on each call, so changing the row in the loop is
        // enough. Range 0 with target 1 or 7 are the listed pairs that need a choice.
        row.TargetRange = c.range;
        row.Target = c.target;
        EXPECT_EQ(skill.NeedsTargetSelect(), c.needs) << c.range << "/" << c.target;
    }
    // Effect classes the duel AI scores.
    const std::pair<int32_t, int32_t> classes[] = {{1, 1},  {4, 4},  {5, 10}, {6, 11}, {20, 5},
                                                   {21, 7}, {22, 9}, {23, 8}, {7, 0},  {130, 0}};
    for (const auto& [effect, effectClass] : classes) {
        // Effects without a class of their own, here 7 and 130, give 0.
        row.SkillEffect = effect;
        EXPECT_EQ(skill.GetEffectClass(), effectClass) << effect;
    }
}

TEST_F(VosCardParamTest, NoCardReportsAndReadsRowZero) {
    GxTestLogCapture log;
    VosCardParam none;
    m_Tables->m_Card.GetRecord(0)->ShowName = u"fallback";
    EXPECT_EQ(none.GetData().ShowName, u"fallback");
    EXPECT_TRUE(log.HasError(u"VosCardParam::GetData/VosCardParam::GetData/m_CardIDが0です"));
    // An ID past the table also reads row 0, but this time the table reports the error and not the
    // card.
    none.m_CardID = 9999;  // from a damaged save
    EXPECT_EQ(none.GetData().ShowName, u"fallback");
    EXPECT_TRUE(log.HasError(u"DBVosCard/ID out of range"));
}

TEST_F(VosCardParamTest, TitleAndNamesStayInRange) {
    auto hero = Make(1, 50, true);
    GxWString title;
    hero->BuildTitleText(title, nullptr, 0);
    EXPECT_EQ(title, u"Hero(光・炎)|LV50/99 基本攻击力184|【队长】||Volley!(主动技能)|||");
    auto imp = Make(2, 1);
    // A catalogue card's title leaves out level and attack and shows the card limit instead.
    imp->m_CardAssign = kVosAssignCatalog;
    imp->BuildTitleText(title, nullptr, 0);
    EXPECT_EQ(title, u"Imp(树)|【Warden】卡牌上限数3||");

    EXPECT_EQ(VosClassName(12), u"魔法生物");
    EXPECT_EQ(VosClassName(13), u"");
    EXPECT_EQ(VosClassName(-1), u"");
    EXPECT_EQ(VosElementName(5), u"暗");
    EXPECT_EQ(VosElementName(6), u"");
    EXPECT_EQ(VosCardKindName(0, false), u"");
    EXPECT_EQ(VosCardKindName(5, false), u"");
    // A class or element outside the name tables becomes empty text, and the brackets around it
    // stay.
    m_Tables->m_Card.GetRecord(2)->Class = 40;
    m_Tables->m_Card.GetRecord(2)->ELM[0] = -3;
    imp->BuildTitleText(title, nullptr, 0);
    EXPECT_EQ(title, u"Imp()|【Warden】卡牌上限数3||");
    EXPECT_NE(imp->BuildDebugText(nullptr).find(u"種族 \n"), GxWString::npos);
}

}  // namespace
