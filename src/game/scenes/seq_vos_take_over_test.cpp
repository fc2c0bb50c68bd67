// The take-over screen: the toggles and their questions, the money carried
// within 0..999999, guardians carried without duplicates at the carried
// level or 1, party members following their shared level, unknown cards
// skipped, the collection flags, the shop's stock started over and the story
// at the event label; no file leaving everything as it was.
#include "game/scenes/seq_vos_take_over.h"

#include <gtest/gtest.h>

#include "game/battle/vos_card_param.h"
#include "game/battle/vos_round_data.h"
#include "game/scenes/vos_core.h"
#include "support/game/scenes/seq_vos_screen_test_fixture.h"

namespace {

// Fixture with a present user and a way to write the round data of an earlier one. The file is
// read only when the take-over runs, so WriteRoundData may be called before or after EnterScreen.
// Toggle and Confirm need the screen to be entered.
class SeqVosTakeOverTest : public VosScreenTest {
protected:
    void SetUp() override {
        VosScreenTest::SetUp();
        const std::string ui = "$UI:SeqVosTakeOver";
        // The last value of the button rows is the description shown on hovering. One is a plain
        // text and the other the "*" that leaves the panel alone, and the hover test needs both.
        std::vector<VosTestLayoutRow> rows = {
            {ui, "btn", "vos_btn_ok_takeover", 0, 900, 600, 0, "", 0, "Start"},
            {ui, "btn", "vos_btn_back_takeover", 0, 1100, 600, 0, "", 0, "*"},
            {ui, "text", "vos_tip_helppanel_takeover"},
        };
        for (const char* toggle :
             {"vos_btn_takeover_money", "vos_btn_takeover_card", "vos_btn_takeover_heroinelv",
              "vos_btn_takeover_wardenlv", "vos_btn_takeover_collection"})
            rows.push_back({ui, "tgl", toggle});
        LoadLayout(rows);
        // The shown name ties card 4 to the party member added below. TakeOverExec looks members
        // up by that name, not by the card's own.
        Card(4, u"PLHero", kVosCardGuardian).ShowName = u"Hero";
        m_Tables->m_Card.GetRecord(4)->LeaderEnableFlag = 1;
        // Card 50 has to be a proper card while the round data is written; one test makes it
        // unknown afterwards.
        Card(50, u"Ghost", kVosCardGuardian);
        Pool().InitCatalog();
        m_User->AddCommonPartyMember(u"Hero");
        // The two ways off the screen lead to these scenes: the story after the take-over, and the
        // title.
        StandIn(u"SeqVynMain");
        StandIn(u"SeqTitle");
    }
    // The round data file of a finished play-through with that money and those cards.
    void WriteRoundData(int32_t money, const std::vector<std::pair<int32_t, int32_t>>& cards) {
        VosUserData last;
        last.m_CardPool->InitCatalog();
        last.m_Money = money;
        // The level is also written straight into the card, so the file holds the given number for
        // a spell as well.
        for (const auto& [id, level] : cards) last.m_CardPool->AddCard(id, level, false)->m_LV = level;
        last.m_CardPool->GetCatalog()[3].m_IsCollect = true;
        // SaveFile is given no user, so the earlier one is made the current user while it runs.
        VosSetUserData(&last);
        VosUserRoundData round;
        const bool saved = round.SaveFile(true, VosCore::GetRoundDataPath());
        // The present user is put back before the assertion, because a failed assertion returns at
        // once and the earlier user is a local that ends with this method.
        VosSetUserData(m_User.get());
        ASSERT_TRUE(saved);
    }
    SeqVosTakeOver* EnterScreen() {
        m_Screen = Enter(new SeqVosTakeOver(m_World.root));
        // The label may be set after entering, since it is used only when the take-over ends.
        m_Screen->SetEventLabel(u"EV_ROUND2");
        return m_Screen;
    }
    GxTaskUIBase* Toggle(int32_t i) { return m_Screen->GetToggle(i); }
    // The OK button only opens the question; the yes answer is what runs TakeOverExec.
    void Confirm() {
        Click(Widget(m_Screen->GetUIFolder(), u"vos_btn_ok_takeover"));
        Answer(m_Screen, u"btn_dlguser_yes");
    }

    // Null until EnterScreen has run; the money test uses this to enter only once.
    SeqVosTakeOver* m_Screen = nullptr;
};

TEST_F(SeqVosTakeOverTest, WithEveryToggleOffNothingIsCarriedButTheShopAndStoryGoOn) {
    // Both the money and the card would show up below if a toggle that is off were ignored.
    WriteRoundData(700, {{1, 9}});
    Pool().AddShopCard(2, 1);
    m_User->m_Money = 40;
    LoadStory({u"EV_ROUND2"});
    EnterScreen();
    for (int32_t i = 0; i < SeqVosTakeOver::kToggleCount; ++i) EXPECT_TRUE(Toggle(i)->GetValueBool()) << i;
    // Setting the value raises no click, so the warden-level toggle stays enabled here. The
    // question depends on the values alone.
    for (int32_t i = 0; i < SeqVosTakeOver::kToggleCount; ++i) Toggle(i)->SetValueBool(false);
    Confirm();
    EXPECT_EQ(Journal("OpenUser"), std::vector<std::string>{"OpenUser 要放弃变更开始游戏吗？ 3"});
    EXPECT_EQ(m_User->m_Money, 40);
    EXPECT_EQ(Pool().GetOwnedList().GetCount(), 0);
    VosCardList stock;
    Pool().QueryShopCards(stock, VosCardFilter{});
    EXPECT_EQ(stock.GetCount(), 0) << "the old stock went (no row stocks level 1 here)";
    EXPECT_FALSE(m_Log.HasError(u"标签无法执行")) << "the story holds the label";
    EXPECT_EQ(Pending(), u"SeqVynMain");
}

TEST_F(SeqVosTakeOverTest, TheCardToggleEnablesTheWardenLevelToggleWhichKeepsItsState) {
    EnterScreen();
    // The value is set first because the click makes the screen read it.
    Toggle(SeqVosTakeOver::kCard)->SetValueBool(false);
    Click(Toggle(SeqVosTakeOver::kCard));
    EXPECT_EQ(TakeSounds().back(), "2/5");
    EXPECT_FALSE(Toggle(SeqVosTakeOver::kWardenLv)->IsEnabled());
    EXPECT_TRUE(Toggle(SeqVosTakeOver::kWardenLv)->GetValueBool());
    // The money, hero level and collection toggles are still on, and so is the disabled
    // warden-level toggle.
    EXPECT_FALSE(m_Screen->IsAllTakeOverOff());
    Toggle(SeqVosTakeOver::kCard)->SetValueBool(true);
    Click(Toggle(SeqVosTakeOver::kCard));
    EXPECT_TRUE(Toggle(SeqVosTakeOver::kWardenLv)->IsEnabled());
    // Hovering shows a description; "*" leaves the panel as it is.
    GxTaskUIBase* help = Widget(m_Screen->GetUIFolder(), u"vos_tip_helppanel_takeover");
    Widget(m_Screen->GetUIFolder(), u"vos_btn_ok_takeover")->RaiseEvent(kUIEventMouseEnter);
    // Comes after the OK button on purpose: its "*" must not wipe out the text set just before.
    Widget(m_Screen->GetUIFolder(), u"vos_btn_back_takeover")->RaiseEvent(kUIEventMouseEnter);
    Step();
    EXPECT_EQ(help->GetText(), u"Start");
}

TEST_F(SeqVosTakeOverTest, MoneyIsCarriedWithinItsRange) {
    const struct {
        int32_t carried;
        int32_t held;
        int32_t after;
    } cases[] = {{500, 999800, 999999}, {-500, 100, 100}, {300, 100, 400}};
    // 999800 + 500 would be 1000300 and stops at 999999. The carried -500 counts as 0, so 100
    // stays 100. 100 + 300 gives 400. Each round writes a new file, which the same screen then
    // loads.
    for (const auto& c : cases) {
        WriteRoundData(c.carried, {});
        m_User->m_Money = c.held;
        if (m_Screen == nullptr) EnterScreen();
        // Called directly, past the question, so no dialog has to be answered in each round.
        EXPECT_TRUE(m_Screen->TakeOverExec());
        EXPECT_EQ(m_User->m_Money, c.after) << c.carried;
    }
}

TEST_F(SeqVosTakeOverTest, GuardiansAreNotDuplicatedPartyCardsFollowTheirLevelAndUnknownCardsAreSkipped) {
    // Each pair is a card id and its level. The four take different paths: an owned guardian, a
    // card that becomes unknown, a party member's card and a spell that is not owned.
    WriteRoundData(0, {{1, 12}, {50, 5}, {4, 7}, {2, 9}});
    m_Tables->m_Card.GetRecord(50)->Name.clear();  // gone from this play-through's table
    VosCardParam* owned = PoolCard(1, 2);
    // The card is owned before the take-over, since one that is missing would not be made for a
    // party member.
    VosCardParam* hero = PoolCard(4, 1);
    ASSERT_NE(hero, nullptr);
    EnterScreen();
    Confirm();
    // The owned guardian takes the carried level; no second copy.
    EXPECT_EQ(Pool().GetOwnedList().CountByName(u"Wolf"), 1);
    EXPECT_EQ(owned->m_LV, 12);
    // The party member's card is never made: the owned one follows the shared level.
    EXPECT_EQ(Pool().GetOwnedList().CountByName(u"PLHero"), 1);
    EXPECT_EQ(m_User->FindCommonPartyParam(u"Hero")->m_LV, 7);
    EXPECT_EQ(hero->m_LV, 7);
    // The spell is carried as a temporary card of level 1 (spells keep no carried level).
    const VosCardParam* spell = Pool().GetOwnedList().FindByCardID(2);
    ASSERT_NE(spell, nullptr);
    EXPECT_TRUE(spell->m_IsTempCard);
    // Carrying a card clears its new mark in the catalog, whether it was owned before or has just
    // been added.
    EXPECT_FALSE(Pool().GetCatalog()[2].m_IsNewCard);
    EXPECT_EQ(Pool().GetOwnedList().FindByCardID(50), nullptr) << "no card is made for an unknown id";
    EXPECT_TRUE(m_Log.HasError(u"SeqVosTakeOver::TakeOverExec/"));
    EXPECT_TRUE(Pool().GetCatalog()[3].m_IsCollect) << "the collection flags came over";
}

TEST_F(SeqVosTakeOverTest, WithoutTheWardenLevelToggleACarriedGuardianIsLevelOne) {
    WriteRoundData(0, {{1, 12}});
    EnterScreen();
    // The card toggle stays on, so the guardian is still carried, but at level 1 instead of the 12
    // in the file.
    Toggle(SeqVosTakeOver::kWardenLv)->SetValueBool(false);
    Confirm();
    const VosCardParam* carried = Pool().GetOwnedList().FindByCardID(1);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->m_LV, 1);
    // Not owned before, so it was added by the take-over and is temporary.
    EXPECT_TRUE(carried->m_IsTempCard);
}

TEST_F(SeqVosTakeOverTest, WithoutAFileNothingChangesAndThePlayerStays) {
    m_User->m_Money = 40;
    Pool().AddShopCard(2, 1);
    EnterScreen();
    Confirm();
    EXPECT_TRUE(ReportedOnce(u"SeqVosTakeOver::TakeOverExec/没有继承数据"));
    // The question closes even though the take-over failed.
    EXPECT_EQ(Journal("CloseUser"), std::vector<std::string>{"CloseUser(sound)"});
    EXPECT_EQ(m_User->m_Money, 40);
    VosCardList stock;
    Pool().QueryShopCards(stock, VosCardFilter{});
    // The shop card is still there, because the purge comes only after a successful load.
    EXPECT_EQ(stock.GetCount(), 1);
    EXPECT_EQ(Pending(), u"");
    // Back asks, and yes returns to the title.
    Click(Widget(m_Screen->GetUIFolder(), u"vos_btn_back_takeover"));
    // Only the last entry is compared, as the start question is in the journal too.
    EXPECT_EQ(Journal("OpenUser").back(), "OpenUser 要回到标题画面吗？ 3");
    Answer(m_Screen, u"btn_dlguser_yes");
    EXPECT_EQ(Pending(), u"SeqTitle");
}

}  // namespace
