// The card reward, on seeded generators: what each kind of battle may give,
// the dungeon reward's three names by the roll, wardens already owned never
// offered, the card limit's warning and the sell shop's way back, the
// new-card effect once, and the next button's three ways on.
#include "game/scenes/seq_vos_result_card.h"

#include <gtest/gtest.h>

#include <set>

#include "core/anim2d_test_fixture.h"
#include "core/task_folder.h"
#include "foundation/random.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battlescene/vos_battle_effects_2d.h"
#include "graphics/draw.h"
#include "platform/sys/crt_random.h"
#include "support/game/scenes/seq_vos_screen_test_fixture.h"

namespace {

constexpr int32_t kEnemyLeader = 10;
constexpr int32_t kEnemyGuardian = 11;
constexpr int32_t kWardenA = 20;
constexpr int32_t kWardenB = 21;
constexpr int32_t kDungeonFirst = 30;

class SeqVosResultGetCardTest : public VosScreenTest {
protected:
    void SetUp() override {
        m_BackBufferWidth = 1280;
        m_BackBufferHeight = 720;
        VosScreenTest::SetUp();
        const std::string ui = "$UI:SeqVosResultGetCard";
        LoadLayout({{ui, "btn", "vos_btn_next_result", 0, 1100, 640},
                    {ui, "btn", "vos_btn_shop_sell_result", 0, 900, 640},
                    {ui, "text", "vos_tip_cardinfo_battle"}});
        DBVosCardRow& leader = Card(kEnemyLeader, u"Boss", kVosCardGuardian);
        leader.RewardCard[0].Name = u"WardenA";
        leader.RewardCard[1].Name = u"WardenB";
        Card(kEnemyGuardian, u"Minion", kVosCardGuardian).RewardCard[0].Name = u"WardenB";
        Card(kWardenA, u"WardenA", kVosCardGuardian);
        Card(kWardenB, u"WardenB", kVosCardGuardian);
        for (int32_t i = 0; i < 3; ++i)
            Card(kDungeonFirst + i, GxFormatString(u"Loot%d", i), kVosCardGuardian);
        DBVosDungeonRow& stage = *m_Tables->m_Dungeon.GetRecord(1);
        stage.Name = u"Cave";
        stage.RewardCard[0] = u"Loot0";
        stage.RewardCard[1] = u"Loot1";
        stage.RewardCard[2] = u"Loot2";
        m_Tables->m_Dungeon.AddNameMap(u"Cave", 1);
        Pool().InitCatalog();
        Pool().CreateCard_EnemyDeck(kEnemyLeader, 5, true);
        Pool().CreateCard_EnemyDeck(kEnemyGuardian, 1, false);
        StandIn(u"SeqVosResultGetExp");
        StandIn(u"SeqVynMain");
        m_Scene = new SeqVosResultGetCard(m_World.root);
    }
    // Both generators from the seed.
    static void Seed(uint32_t seed) {
        GxMTSeed(seed, GxGetGlobalMTState());
        GxSysGlobalCrtRandom().Seed(seed);
    }
    // A seed whose nth roll of the foundation's generator gives r % m == want.
    static uint32_t SeedRolling(int32_t m, int32_t want, int32_t nth = 1) {
        for (uint32_t seed = 1;; ++seed) {
            GxMTSeed(seed, GxGetGlobalMTState());
            int32_t r = 0;
            for (int32_t i = 0; i < nth; ++i) r = GxRandomRange(32767, GxGetGlobalMTState());
            if (r % m == want) return seed;
        }
    }
    VosUserStageEncountInfo& Encounter() { return VosGetUserData().m_BattleParam.m_EncountInfo; }
    void DungeonBattle(bool boss) {
        Encounter().m_IsEncountBattle = true;
        Encounter().m_IsBoss = boss;
        Encounter().m_StageName = u"Cave";
        VosGetUserData().m_BattleParam.m_BattleKind = 1;
    }
    // Entered from the EXP result, as after a won duel.
    void EnterFromResult() {
        m_World.manager->ChangeSequenceByName(0, u"SeqVosResultGetExp", 0, 0);
        m_World.manager->ApplyPendingSequences();
        Enter(m_Scene);
    }
    std::vector<int32_t> ShownIds() const {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < SeqVosResultGetCard::kRewardCards; ++i) {
            const VosCardParam* card = m_Scene->GetRewardCard(i)->GetCard();
            if (card != nullptr) ids.push_back(card->m_CardID);
        }
        return ids;
    }
    // Owned, kept cards to a total of n.
    void Own(int32_t n) {
        VosCardList owned;
        Pool().QueryCards(owned, VosCardFilter{}, 0, true);
        for (int32_t i = owned.GetCount(); i < n; ++i)
            Pool().AddCard(kWardenA, 1, true)->m_IsTempCard = false;
    }

    SeqVosResultGetCard* m_Scene = nullptr;
};

// r % 100 below 60 gives the first name, below 90 the second, else the third; a boss the third.
TEST_F(SeqVosResultGetCardTest, TheDungeonRewardFollowsTheRoll) {
    DungeonBattle(false);
    const struct {
        int32_t roll;
        int32_t id;
    } cases[] = {
        {59, kDungeonFirst}, {60, kDungeonFirst + 1}, {89, kDungeonFirst + 1}, {90, kDungeonFirst + 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        GxMTSeed(SeedRolling(100, c.roll), GxGetGlobalMTState());
        EXPECT_EQ(m_Scene->GetDungeonRewardCardID(), c.id);
    }
    DungeonBattle(true);
    EXPECT_EQ(m_Scene->GetDungeonRewardCardID(), kDungeonFirst + 2);
    Encounter().m_StageName = u"Nowhere";
    EXPECT_EQ(m_Scene->GetDungeonRewardCardID(), 0);
}

// Over many seeds: a story duel and an enemy without guardians give nothing;
// a boss gives at most four, any other battle at most three, without gaps.
// (Rewards stay owned, so the wardens soon stop coming.)
TEST_F(SeqVosResultGetCardTest, WhatEachBattleMayGive) {
    VosGetUserData().m_BattleParam.m_BattleKind = 2;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Seed(seed);
        m_Scene->DrawRewards();
        ASSERT_TRUE(ShownIds().empty()) << seed;
    }
    size_t most = 0;
    for (bool boss : {false, true}) {
        DungeonBattle(boss);
        most = 0;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            Seed(seed);
            m_Scene->DrawRewards();
            const std::vector<int32_t> ids = ShownIds();
            most = std::max(most, ids.size());
            for (size_t i = 0; i < ids.size(); ++i)
                ASSERT_NE(m_Scene->GetRewardCard(static_cast<int32_t>(i))->GetCard(), nullptr);
        }
        EXPECT_LE(most, boss ? 4u : 3u);
        EXPECT_GE(most, 1u);
    }
    Pool().DeleteEnemyCards();
    Pool().CreateCard_EnemyDeck(kEnemyLeader, 5, true);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Seed(seed);
        m_Scene->DrawRewards();
        ASSERT_TRUE(ShownIds().empty()) << seed;
    }
}

// Seeded, the rewards draw from the scene's own generators: the same
// rewards wherever the shared generators stood (they move on every frame),
// and the shared ones left where they were.
TEST_F(SeqVosResultGetCardTest, SeededRewardsRepeatWhereverTheSharedGeneratorsStand) {
    DungeonBattle(false);
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        std::vector<std::vector<int32_t>> drawn;
        for (uint32_t shared : {7u, 1234u}) {
            Seed(shared);
            m_Scene->SeedRewards(seed);
            m_Scene->DrawRewards();
            drawn.push_back(ShownIds());
            GxMTState fresh;
            GxMTSeed(shared, fresh);
            EXPECT_EQ(GxRandomRange(32767, GxGetGlobalMTState()), GxRandomRange(32767, fresh)) << seed;
            EXPECT_EQ(GxSysGlobalCrtRandom().Next(), GxSysCrtRandom(shared).Next()) << seed;
            // The rewards sold, so that the second draw may offer the same wardens.
            for (int32_t i = 0; i < SeqVosResultGetCard::kRewardCards; ++i) {
                if (VosCardParam* card = m_Scene->GetRewardCard(i)->GetCard()) card->m_IsDeleted = true;
            }
        }
        EXPECT_FALSE(drawn[0].empty()) << seed;
        EXPECT_EQ(drawn[0], drawn[1]) << seed;
    }
}

// A warden the player owns is never offered; the others come from the
// leader's names and, with the flag, the guardians'.
TEST_F(SeqVosResultGetCardTest, AnOwnedWardenIsNeverOffered) {
    VosCardList guardians;
    Pool().QueryEnemyDeckCards(guardians, VosCardFilter{});
    std::set<int32_t> offered;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Seed(seed);
        offered.insert(m_Scene->GetObtainWardenCardID(&guardians, true));
    }
    EXPECT_EQ(offered, (std::set<int32_t>{kWardenA, kWardenB}));
    Pool().AddCard(kWardenA, 1, false);
    offered.clear();
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Seed(seed);
        offered.insert(m_Scene->GetObtainWardenCardID(&guardians, true));
    }
    EXPECT_EQ(offered, (std::set<int32_t>{kWardenB}));
    m_Tables->m_Card.GetRecord(kWardenB)->GettableLv = 6;  // above the enemy leader's level 5
    EXPECT_EQ(m_Scene->GetObtainWardenCardID(&guardians, true), 0);
    EXPECT_EQ(m_Scene->GetObtainWardenCardID(nullptr, true), 0);
    EXPECT_TRUE(ReportedOnce(u"SeqVosResultGetCard::GetObtainWardenCardID/未找到对方卡组数据"));
}

// 2,000 owned cards keep the next button on; 2,001 turn it off and show the
// warning's shade over (445, 473)-(1153, 522); sold cards leave the display
// when the player comes back from the sell shop.
TEST_F(SeqVosResultGetCardTest, TheCardLimitWarnsUntilCardsAreSold) {
    DungeonBattle(false);
    Pool().DeleteEnemyCards();  // no reward: the count is the test's
    Own(2000);
    EnterFromResult();
    GxTaskUIBase* next = Widget(m_Scene->GetUIFolder(), u"vos_btn_next_result");
    EXPECT_FALSE(m_Scene->IsOverLimit());
    EXPECT_TRUE(next->IsEnabled());

    // A reward over the limit.
    VosCardParam* reward = Pool().AddCard(kWardenB, 1, true);
    m_Scene->GetRewardCard(0)->SetCard(reward);
    StandIn(u"SeqVosShopSell");
    m_World.manager->ChangeSequenceByName(0, u"SeqVosShopSell", 0, 0);
    m_World.manager->ApplyPendingSequences();
    Enter(m_Scene);
    EXPECT_TRUE(m_Scene->IsOverLimit());
    EXPECT_FALSE(next->IsEnabled());
    EXPECT_EQ(m_Scene->GetWarningText(), u"1张卡超过了所持上限。请出售多余的卡牌");
    SeqVosResultGetCard* scene = m_Scene;
    const std::vector<uint32_t>& screen =
        DrawAndReadScreen([scene] { scene->Draw(SeqVosScreen::kDrawOverWidgets, 5); }, 0xFFFFFFFFu);
    const auto at = [&screen](int32_t x, int32_t y) {
        return screen[static_cast<size_t>(y) * 1280 + x] & 0xFFFFFF;
    };
    EXPECT_EQ(at(444, 480), 0xFFFFFFu);
    EXPECT_EQ(at(1153, 480), 0xFFFFFFu);
    EXPECT_EQ(at(600, 472), 0xFFFFFFu);
    EXPECT_EQ(at(600, 522), 0xFFFFFFu);
    for (const auto& [x, y] : {std::pair{445, 473}, std::pair{1152, 521}}) {
        const uint32_t grey = at(x, y) & 0xFF;
        EXPECT_NEAR(grey, 0x80, 2) << x << "," << y;
    }

    // Sold in the shop (marked, purged when the rewards are confirmed): off
    // the display, and the button on again.
    reward->m_IsDeleted = true;
    m_World.manager->ChangeSequenceByName(0, u"SeqVosShopSell", 0, 0);
    m_World.manager->ApplyPendingSequences();
    Enter(m_Scene);
    EXPECT_EQ(m_Scene->GetRewardCard(0)->GetCard(), nullptr);
    EXPECT_FALSE(m_Scene->IsOverLimit());
    EXPECT_TRUE(next->IsEnabled());
}

// A card got for the first time shows the new-card effect once, at the card + (44, 134).
TEST_F(SeqVosResultGetCardTest, ANewCardShowsItsEffectOnceAndIsNewNoMore) {
    GxFakeAnim2DScope anim;
    anim.service.AddProject(u"gnc/EFE_STAGING.gnc").groups = {{u"00", {{u"EFE_GETNEWCARD", {30}}}}};
    DungeonBattle(true);
    Seed(SeedRolling(2, 0, 2));  // the boss's second roll, the dungeon's: even
    m_Tables->m_Card.GetRecord(kWardenA)->GettableLv = -1;
    m_Tables->m_Card.GetRecord(kWardenB)->GettableLv = -1;
    EnterFromResult();
    std::vector<int32_t> ids = ShownIds();
    ASSERT_FALSE(ids.empty());
    ASSERT_EQ(ids[0], kDungeonFirst + 2);
    auto* effect = dynamic_cast<VosTaskBattleNcEffectInstant2D*>(
        m_Scene->GetEffectFolder()->FindTaskLocal(u"effect_new", 0));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetWorldPos(), GxVector3(539 + 44, 128 + 134, 0));
    m_Scene->PlayNewCardEffect(GxVector3(0, 0, 0), 0);  // the slot's effect is there: no second
    int32_t effects = 0;
    for (GxTaskBase* t = m_Scene->GetEffectFolder()->GetFirstChild(); t != nullptr; t = t->GetNextSibling())
        effects += t->GetTaskLocalName() == u"effect_new" && t->GetTaskLocalIndex() == 0 ? 1 : 0;
    EXPECT_EQ(effects, 1);

    VosCardParam* got = m_Scene->GetRewardCard(0)->GetCard();
    EXPECT_TRUE(got->m_IsTempCard);
    m_Scene->ConfirmRewardCards();
    EXPECT_FALSE(got->m_IsTempCard);
    EXPECT_FALSE(Pool().GetCatalog()[kDungeonFirst + 2].m_IsNewCard);
    // The effect goes while the fake animation service it was made with is there.
    m_Scene->GetEffectFolder()->KillChildren();
    m_World.manager->ReapDeadTasks(m_Scene->GetEffectFolder()->GetFirstChild());
}

// The next button: the script's result label outside an encounter; the
// encounter's victory label in its script; else back to the dungeon. No
// script is loaded: a label the story lacks is reported and the game goes on
// at the hub, or for an encounter in the dungeon.
TEST_F(SeqVosResultGetCardTest, TheNextButtonsThreeWays) {
    StandIn(u"SeqVosDungeon");
    StandIn(u"SeqVosMain");
    VosGetUserData().m_ResultNextLabel = u"EV_AFTER";
    const struct {
        bool encounter;
        const GxWChar* victoryLabel;
        const GxWChar* scene;
        const GxWChar* error;  // the story's report of the label it could not start
    } cases[] = {
        {false, u"", u"SeqVosMain", u"因脚本中不存在 EV_AFTER 标签无法执行\n"},
        {true, u"@won", u"SeqVosDungeon", u"脚本 map01 中不存在 @won 标签无法执行\n"},
        {true, u"", u"SeqVosDungeon", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.scene));
        m_World.manager->ApplyPendingSequences();
        Encounter().m_IsEncountBattle = c.encounter;
        Encounter().m_VictoryLabel = c.victoryLabel;
        Encounter().m_ScriptName = u"Map01";
        VosGetUserData().m_BattleParam.m_BattleKind = c.encounter ? 1 : 0;
        EnterFromResult();
        Click(Widget(m_Scene->GetUIFolder(), u"vos_btn_next_result"));
        EXPECT_EQ(Pending(), c.scene);
        if (c.error != nullptr) {
            EXPECT_TRUE(ReportedOnce(c.error));
        }
        EXPECT_EQ(Encounter().m_ScriptName.empty(), c.encounter);  // an encounter is used up
    }
}

}  // namespace
