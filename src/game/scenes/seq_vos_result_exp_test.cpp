// The EXP result: gains running two seconds in 16 ms steps with their level
// rises, a click ending them, the next button enabled in the step the last
// gain ends, guardians placed by their deck slot, the "EXP+n" texts at the
// bars, the gains paid out once, and the next button's way on.
#include "game/scenes/seq_vos_result_exp.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/task_folder.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "support/game/scenes/seq_vos_screen_test_fixture.h"
#include "ui/ui_value_widgets.h"

namespace {

constexpr int64_t kFrameUs = 16667;

class SeqVosResultGetExpTest : public VosScreenTest {
protected:
    void SetUp() override {
        m_BackBufferWidth = 1280;
        m_BackBufferHeight = 720;
        VosScreenTest::SetUp();
        LoadLayout({{"$UI:SeqVosResultGetExp", "btn", "vos_btn_next_result", 0, 1100, 640}});
        Card(4, u"Hero", kVosCardGuardian).LeaderEnableFlag = 1;
        VosCardPool& pool = Pool();
        m_LeaderCard = pool.CreateCard_PlayerDeck(4, 0, 1, true);
        // Guardians in slots 4 and 0, listed in that order.
        for (int32_t slot : {4, 0}) {
            VosCardParam* card = pool.CreateCard_PlayerDeck(1, 0, 1, false);
            card->GetDeckEntry(0).m_GuardianDeckIndex = slot;
            m_Guardian[slot] = card;
        }
        m_Guardian[4]->m_Corrections.fill(3.0f);
        VosGetUserData().m_BattleParam.m_BattleUseDeck = 0;
        VosGetUserData().m_BattleParam.m_ResultEXP = {1300, 50, 0, 0, 0, 60, 0};
    }
    SeqVosResultGetExp* EnterScene() {
        m_Scene = Enter(new SeqVosResultGetExp(m_World.root));
        return m_Scene;
    }
    // Level-up effects made so far (played out or not: nothing reaps them here).
    int32_t LevelUps() const {
        auto* folder =
            dynamic_cast<GxTaskFolder*>(m_World.manager->FindTaskByName(u"$EFFECT:SeqVosResultGetExp"));
        int32_t n = 0;
        for (GxTaskBase* t = folder != nullptr ? folder->GetFirstChild() : nullptr; t != nullptr;
             t = t->GetNextSibling())
            n += t->GetTaskLocalName() == u"effect_levelup" ? 1 : 0;
        return n;
    }
    bool NextEnabled() const { return m_Scene->GetNextButton()->IsEnabled(); }

    SeqVosResultGetExp* m_Scene = nullptr;
    VosCardParam* m_LeaderCard = nullptr;
    VosCardParam* m_Guardian[SeqVosResultGetExp::kGuardianSlots] = {};
};

// 1,300 EXP from level 1: 400 to level 2, 800 more to level 3, 100 left; the
// 125th step of 16 ms ends the two seconds and enables the next button.
TEST_F(SeqVosResultGetExpTest, GainsRiseTwoLevelsAndEndOnTheir125thStep) {
    EnterScene();
    EXPECT_FALSE(NextEnabled());
    for (int32_t step = 1; step < 125; ++step) {
        m_Scene->Update(1, kFrameUs);
        ASSERT_FALSE(NextEnabled()) << step;
    }
    EXPECT_EQ(m_LeaderCard->m_LV, 3);
    m_Scene->Update(1, kFrameUs);
    EXPECT_TRUE(m_Scene->IsExpGainFinished());
    EXPECT_TRUE(NextEnabled());
    EXPECT_EQ(m_LeaderCard->m_LV, 3);
    EXPECT_EQ(m_LeaderCard->m_EXP, 100);
    EXPECT_EQ(m_Guardian[0]->m_EXP, 50);
    EXPECT_EQ(m_Guardian[4]->m_EXP, 60);
    EXPECT_EQ(LevelUps(), 2);
    EXPECT_EQ(m_Scene->GetLeaderBar()->GetValue(), 100);
    EXPECT_EQ(m_Scene->GetLeaderBar()->GetMax(), 1200);  // level 3 needs 3 x 400

    // Leaving pays the gains out; a second visit runs two seconds changing nothing.
    StandIn(u"SeqVosMain");
    m_World.manager->ChangeSequenceByName(0, u"SeqVosMain", 0, 0);
    m_World.manager->ApplyPendingSequences();
    EXPECT_EQ(VosGetUserData().m_BattleParam.m_ResultEXP, std::vector<int32_t>(7, 0));
    Enter(m_Scene);
    for (int32_t step = 1; step < 125; ++step) m_Scene->Update(1, kFrameUs);
    EXPECT_FALSE(NextEnabled());
    m_Scene->Update(1, kFrameUs);
    EXPECT_TRUE(NextEnabled());
    EXPECT_EQ(m_LeaderCard->m_LV, 3);
    EXPECT_EQ(m_LeaderCard->m_EXP, 100);
}

TEST_F(SeqVosResultGetExpTest, AClickEndsEveryGainWithOneLevelUpEffect) {
    EnterScene();
    m_Scene->Update(1, kFrameUs);
    EXPECT_EQ(m_Scene->OnMouseLeftDown(GxVector2(5, 5), 0, false), 0);
    EXPECT_TRUE(m_Scene->IsExpGainFinished());
    EXPECT_EQ(m_LeaderCard->m_LV, 3);
    EXPECT_EQ(m_LeaderCard->m_EXP, 100);
    EXPECT_EQ(LevelUps(), 1);
    EXPECT_FALSE(NextEnabled());
    m_Scene->Update(1, kFrameUs);
    EXPECT_TRUE(NextEnabled());
}

// Slots follow the deck's guardian slots, not the list order; empty slots
// show no card and hide their bar; shown guardians lose their modifiers.
TEST_F(SeqVosResultGetExpTest, GuardiansSitAtTheirDeckSlots) {
    EnterScene();
    EXPECT_EQ(m_Scene->GetLeaderCard()->GetCard(), m_LeaderCard);
    EXPECT_EQ(m_Scene->GetLeaderCard()->GetWorldPos(), GxVector3(264, 128, 0));
    EXPECT_EQ(m_Scene->GetLeaderBar()->GetWorldPos(), GxVector3(260, 501, 0));
    EXPECT_EQ(m_Scene->GetGuardianCard(0)->GetCard(), m_Guardian[0]);
    EXPECT_EQ(m_Scene->GetGuardianCard(4)->GetCard(), m_Guardian[4]);
    EXPECT_EQ(m_Scene->GetGuardianCard(0)->GetWorldPos(), GxVector3(596, 128, 0));
    EXPECT_EQ(m_Scene->GetGuardianCard(4)->GetWorldPos(), GxVector3(756, 349, 0));
    EXPECT_EQ(m_Scene->GetGuardianBar(4)->GetWorldPos(), GxVector3(752, 476, 0));
    for (int32_t slot : {1, 2, 3, 5}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(m_Scene->GetGuardianCard(slot)->GetCard(), nullptr);
        EXPECT_TRUE(m_Scene->GetGuardianBar(slot)->IsPaused());
    }
    EXPECT_FALSE(m_Scene->GetGuardianBar(0)->IsPaused());
    EXPECT_EQ(m_Guardian[4]->m_Corrections[0], 0.0f);
}

// "EXP+n" at the leader's bar + (0, 30) and a guardian's bar + (0, 20).
TEST_F(SeqVosResultGetExpTest, TheGainsAreWrittenAtTheBars) {
    MakeBlockFont(SeqVosResultGetExp::kFontExp);
    EnterScene();
    SeqVosResultGetExp* scene = m_Scene;
    const std::vector<uint32_t>& screen =
        DrawAndReadScreen([scene] { scene->Draw(SeqVosScreen::kDrawOverWidgets, 5); });
    GxGetBitmapFont(SeqVosResultGetExp::kFontExp)->Release();
    ASSERT_EQ(screen.size(), 1280u * 720u);
    const auto at = [&screen](int32_t x, int32_t y) { return screen[static_cast<size_t>(y) * 1280 + x]; };
    EXPECT_EQ(at(258, 535), kBlack);
    EXPECT_EQ(at(262, 535), 0xFFFFFFFFu);  // leader: (260, 531)
    EXPECT_EQ(at(594, 279), 0xFFFFFFFFu);  // slot 0: (592, 275)
    EXPECT_EQ(at(754, 500), 0xFFFFFFFFu);  // slot 4: (752, 496)
    EXPECT_EQ(at(914, 279), kBlack);       // slot 2 holds no card
}

// Bad input: the bars' module records missing (each reported once, when the
// scene is built) and a deck without a leader: the leader card stays empty,
// the guardians gain without bars and the scene ends its two seconds.
TEST_F(SeqVosResultGetExpTest, MissingBarRecordsAndALeaderlessDeckAreSkipped) {
    std::string modules;
    std::istringstream rows(Modules());
    for (std::string row; std::getline(rows, row);)
        if (row.find("vos_hbar_exp") == std::string::npos) modules += row + "\n";
    m_Game->Write("data/vos_test_uimodule_nobars.txt", modules);
    GxTestEngineTablesScope tables;  // the fixture's tables already hold the bars
    ASSERT_TRUE(tables.Tables().m_UIModule.Load(u"data/vos_test_uimodule_nobars.txt"));
    ASSERT_TRUE(tables.Tables().m_UILayout.Load(u"data/vos_test_uilayout.txt"));
    VosCardParam* guardian = Pool().CreateCard_PlayerDeck(1, 1, 1, false);
    guardian->GetDeckEntry(1).m_GuardianDeckIndex = 2;
    VosGetUserData().m_BattleParam.m_BattleUseDeck = 1;
    VosGetUserData().m_BattleParam.m_ResultEXP = {1300, 0, 0, 70, 0, 0, 0};
    EnterScene();
    EXPECT_TRUE(
        ReportedOnce(u"UIモジュールデータ[vos_hbar_exp_middle]が見つかりません:SeqVosResultGetExp\n"));
    EXPECT_TRUE(ReportedOnce(u"UIモジュールデータ[vos_hbar_exp_small]が見つかりません:SeqVosResultGetExp\n"));
    EXPECT_EQ(m_Scene->GetLeaderBar(), nullptr);
    EXPECT_EQ(m_Scene->GetGuardianBar(2), nullptr);
    EXPECT_EQ(m_Scene->GetLeaderCard()->GetCard(), nullptr);
    EXPECT_EQ(m_Scene->GetGuardianCard(2)->GetCard(), guardian);
    for (int32_t step = 1; step < 125; ++step) m_Scene->Update(1, kFrameUs);
    EXPECT_FALSE(NextEnabled());
    m_Scene->Update(1, kFrameUs);
    EXPECT_TRUE(NextEnabled());
    EXPECT_EQ(guardian->m_EXP, 70);
    EXPECT_EQ(m_LeaderCard->m_EXP, 0);  // deck 0's leader took no part
}

TEST_F(SeqVosResultGetExpTest, TheNextButtonGivesThePartyLevelsAndGoesToTheReward) {
    EnterScene();
    m_Scene->OnMouseLeftDown(GxVector2(5, 5), 0, false);
    m_Scene->Update(1, kFrameUs);
    // Without the reward scene: reported once, however often pressed.
    for (int32_t press = 0; press < 3; ++press) Click(m_Scene->GetNextButton());
    EXPECT_TRUE(ReportedOnce(u"遷移先のシーケンスが見つかりません(SeqVosResultGetCard)\n"));
    EXPECT_EQ(Pending(), u"");
    StandIn(u"SeqVosResultGetCard");
    VosGetUserData().AddCommonPartyMember(u"Hero");
    VosGetUserData().SetCommonPartyParam(u"Hero", 7, 5);
    Click(m_Scene->GetNextButton());
    EXPECT_EQ(Pending(), u"SeqVosResultGetCard");
    EXPECT_EQ(m_LeaderCard->m_LV, 7);
}

}  // namespace
