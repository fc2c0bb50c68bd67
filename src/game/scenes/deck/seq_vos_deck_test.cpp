// The deck editor as the player meets it: entering copies the preset's deck
// into the working deck, confirming copies it back, going back leaves it
// untouched, refusals come in one dialog at a time, the stock's order and
// tabs, what the stock never offers, and a preset the editor may not edit.
#include "game/scenes/deck/seq_vos_deck.h"

#include <gtest/gtest.h>

#include <map>

#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "core/ui_test_fixture.h"
#include "foundation/file_handle.h"
#include "game/battle/vos_card_list.h"
#include "game/battlescene/vos_status_lines.h"
#include "game/battlescene/widgets/vos_duel_field_panel.h"
#include "game/scenes/deck/seq_vos_deck_test_cards.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "support/game/battlescene/widgets/vos_widget_test_fixture.h"
#include "ui/ui_null.h"

namespace {

constexpr int32_t kDeckPreset = 2;

class SeqVosDeckTest : public VosWidgetTest {
protected:
    void SetUp() override {
        VosWidgetTest::SetUp();
        m_Overlay = new GxFakeOverlay(m_World.root, m_Journal);
        m_Caller = new GxRecordingScene(m_World.root, u"SeqVosMain");
        m_Deck = new SeqVosDeck(m_World.root);
        DBVosCardRow& hero = Card(10, u"Hero", kVosCardGuardian);
        hero.MPMax = hero.GrownMPMax = 6;
        hero.RecoverMP = hero.GrownRecoverMP = 4;
        m_Tables->m_Card.GetRecord(1)->Cost = 2;
        m_Tables->m_Card.GetRecord(2)->CardLimit = 40;
        DBVosCardRow& namesake = Card(5, u"HeroWarden", kVosCardGuardian);
        namesake.ShowName = u"Hero";
        m_User->m_SelectDeckPreset = kDeckPreset;
        m_User->m_DeckEditReturnScene = u"SeqVosMain";
    }
    // A card of the preset's deck at a guardian-deck position (-1 the leader, -2 a spell or trap).
    VosCardParam* InPreset(int32_t cardId, int32_t position) {
        return VosPutInTestDeck(Pool(), PoolCard(cardId), kDeckPreset, position);
    }
    void BuildPreset() {
        InPreset(10, -1);
        InPreset(1, 0);
        InPreset(1, 3);
        InPreset(2, -2);
        InPreset(3, -2);
    }
    void Enter() { m_World.MakeCurrent(0, m_Deck); }
    // A press of the scene's widget of that name (made when the layout has none).
    int32_t Press(const GxWChar* name, int32_t index = 0) {
        auto* widget = dynamic_cast<GxTaskUIBase*>(m_Deck->GetUIFolder()->FindTaskLocal(name, index));
        if (widget == nullptr) widget = new GxTaskUINull(m_Deck->GetUIFolder(), nullptr, name, index);
        return m_Deck->OnUIButtonEvent(widget, nullptr);
    }
    // The answer button pressed; the fake overlay only notes the close, so it is closed here.
    void Answer(const GxWChar* name) {
        Press(name);
        m_Overlay->m_UserDialogOpen = false;
    }
    // The stock's mini card that shows the card, pressed.
    void PressStockCard(const VosCardParam* card) {
        VosTaskUICardListViewFx* stock = m_Deck->GetStockList();
        for (int32_t i = 0; i < stock->GetMiniCardCount(); ++i) {
            if (stock->GetMiniCard(i)->GetCard() != card) continue;
            m_Deck->OnUIButtonEvent(stock->GetMiniCard(i), nullptr);
            return;
        }
        ADD_FAILURE() << "the card is not in the stock";
    }
    std::vector<VosCardParam*> StockCards() {
        std::vector<VosCardParam*> cards;
        VosTaskUICardListViewFx* stock = m_Deck->GetStockList();
        for (int32_t i = 0; i < stock->GetMiniCardCount(); ++i)
            if (VosCardParam* card = stock->GetMiniCard(i)->GetCard()) cards.push_back(card);
        return cards;
    }
    // Every card of a deck with its position and field slot.
    std::map<uint64_t, std::pair<int32_t, int32_t>> Picture(int32_t deck) {
        VosCardList list;
        Pool().QueryDeckCards(list, VosCardFilter{}, deck);
        std::map<uint64_t, std::pair<int32_t, int32_t>> picture;
        for (const VosCardListElement& e : list.m_Elements) {
            const VosCardDeckEntry& entry = e.m_pCard->GetDeckEntry(deck);
            picture[e.m_CardEntityID] = {entry.m_GuardianDeckIndex, entry.m_FieldSet};
        }
        return picture;
    }
    GxSeqBase* Current() { return m_World.manager->GetSeqWorker(0)->m_Current; }
    GxTaskUIBase* Widget(const GxWChar* name) {
        return dynamic_cast<GxTaskUIBase*>(m_Deck->GetUIFolder()->FindTaskLocal(name, 0));
    }

    GxTestCalls m_Journal;
    GxFakeOverlay* m_Overlay = nullptr;
    GxRecordingScene* m_Caller = nullptr;
    SeqVosDeck* m_Deck = nullptr;
};

TEST_F(SeqVosDeckTest, ConfirmingUnchangedKeepsCardsPositionsAndFieldSlots) {
    BuildPreset();
    const auto before = Picture(kDeckPreset);
    Enter();
    EXPECT_EQ(Picture(kVosEditDeck), before) << "the working deck is a copy";
    EXPECT_EQ(m_Deck->GetOverlay()->m_SpellTrapCount, 2);
    EXPECT_NE(m_Deck->GetFieldWindow()->GetSlotCard(0)->GetCard(), nullptr);
    for (int32_t i = 0; i < VosTaskUIDuelFieldPanelFx::kSlots; ++i) {
        const GxFRect& slot = m_Deck->GetFieldWindow()->GetSlotRect(i);
        EXPECT_EQ(slot.left, 8.0f + 96.0f * static_cast<float>(i));
        EXPECT_EQ(slot.top, 50.0f);
        EXPECT_EQ(slot.right - slot.left, 88.0f);
        EXPECT_EQ(slot.bottom, 174.0f);
    }
    EXPECT_EQ(Press(u"vos_btn_decide_deck"), 1);
    EXPECT_TRUE(m_Journal.empty()) << "no refusal";
    m_World.manager->ApplyPendingSequences();
    EXPECT_EQ(Current(), m_Caller);
    EXPECT_EQ(Picture(kDeckPreset), before);
    EXPECT_TRUE(Picture(kVosEditDeck).empty()) << "leaving empties the working deck";
}

TEST_F(SeqVosDeckTest, BackWithYesLeavesThePresetUntouched) {
    BuildPreset();
    const auto before = Picture(kDeckPreset);
    VosCardParam* spell = PoolCard(2);
    Enter();
    Press(u"vos_btn_decktab_spelltrap");
    PressStockCard(spell);
    EXPECT_EQ(m_Deck->GetOverlay()->m_SpellTrapCount, 3);
    ASSERT_FALSE(m_World.sound.m_Played.empty());
    EXPECT_EQ(m_World.sound.m_Played.back().first, 5) << "the drop sound";
    Press(u"vos_btn_deck_clear");
    Answer(u"btn_dlguser_yes");
    EXPECT_TRUE(Picture(kVosEditDeck).empty()) << "cleared";
    EXPECT_EQ(Press(u"vos_btn_back_deck"), 1);
    ASSERT_EQ(m_Overlay->GetUserDialogID(), u"SeqVosDeck_DECKEDITBACK");
    Answer(u"btn_dlguser_yes");
    m_World.manager->ApplyPendingSequences();
    EXPECT_EQ(Current(), m_Caller);
    EXPECT_EQ(Picture(kDeckPreset), before);
    EXPECT_TRUE(Picture(kVosEditDeck).empty());
}

// The questions whose Yes throws the player's edits away open on No, so a
// Return meant for the screen keeps them; a refusal keeps its lone OK.
TEST_F(SeqVosDeckTest, QuestionsThatThrowEditsAwayOpenOnTheSafeAnswer) {
    BuildPreset();
    VosCardParam* spell = PoolCard(2);
    Enter();
    Press(u"vos_btn_decktab_spelltrap");
    PressStockCard(spell);
    const struct {
        const GxWChar* button;
        const char* question;
    } rows[] = {
        {u"vos_btn_back_deck", "OpenUser 编辑未保存，是否继续？ 3 on the safe answer"},
        {u"vos_btn_deck_clear", "OpenUser 要清除编辑吗？ 3 on the safe answer"},
        {u"vos_btn_spelldeck_clear", "OpenUser 要清除法术和陷阱吗？ 3 on the safe answer"},
        {u"vos_btn_reset_card",
         "OpenUser 将队长卡复原的话Warden·法术·陷阱卡也会一起复原，执行吗？ 3 on the safe answer"},
    };
    for (const auto& row : rows) {
        m_Journal.clear();
        Press(row.button);
        EXPECT_EQ(m_Journal, GxTestCalls{row.question});
        Answer(u"btn_dlguser_no");
    }
    EXPECT_EQ(Current(), m_Deck) << "every No stays";
}

// Back asks only when the working deck differs from the preset: a card
// placed and taken out again leaves nothing to lose.
TEST_F(SeqVosDeckTest, BackWithoutEditsLeavesWithoutTheQuestion) {
    BuildPreset();
    VosCardParam* spell = PoolCard(2);
    Enter();
    Press(u"vos_btn_decktab_spelltrap");
    PressStockCard(spell);
    ASSERT_TRUE(spell->IsAssignDeck(kVosEditDeck));
    Pool().RemoveFromDeck(spell->m_CardEntityID, kVosEditDeck);
    EXPECT_EQ(Press(u"vos_btn_back_deck"), 1);
    EXPECT_EQ(m_Overlay->GetUserDialogID(), u"");
    m_World.manager->ApplyPendingSequences();
    EXPECT_EQ(Current(), m_Caller);
}

TEST_F(SeqVosDeckTest, AThirtyFirstSpellIsRefusedInOneDialog) {
    BuildPreset();
    for (int32_t i = 0; i < 28; ++i) InPreset(2, -2);
    VosCardParam* spell = PoolCard(2);
    Enter();
    ASSERT_EQ(m_Deck->GetOverlay()->m_SpellTrapCount, 30);
    Press(u"vos_btn_decktab_spelltrap");
    PressStockCard(spell);
    ASSERT_EQ(m_Journal.size(), 1u);
    EXPECT_EQ(m_Journal[0], "OpenUser 超过了法术·陷阱的上限 1");
    EXPECT_EQ(m_Overlay->GetUserDialogID(), u"SeqVosDeck_SETSPELLTRAP");
    PressStockCard(spell);
    Press(u"vos_btn_deck_clear");
    EXPECT_EQ(m_Journal.size(), 1u) << "never a dialog over another";
    EXPECT_EQ(Pool().CountDeckSpellTrapCards(kVosEditDeck), 30);
    EXPECT_FALSE(spell->IsAssignDeck(kVosEditDeck));
    Answer(u"btn_dlguser_ok");
    const size_t journal = m_Journal.size();

    // Dropped on the deck list: refused with the cancel sound while 30 are there, taken at 29.
    for (const bool full : {true, false}) {
        if (!full)
            Pool().RemoveFromDeck(m_Deck->GetSpellTrapList().m_Elements[0].m_CardEntityID, kVosEditDeck);
        m_Deck->StartDrag(*spell);
        EXPECT_EQ(m_Deck->OnUIClickEvent(m_Deck->GetDeckList(), nullptr), 1);
        EXPECT_FALSE(m_Deck->IsDragging());
        EXPECT_EQ(m_World.sound.m_Played.back().first, full ? 1 : 5) << full;
        EXPECT_EQ(spell->IsAssignDeck(kVosEditDeck), !full);
        EXPECT_EQ(Pool().CountDeckSpellTrapCards(kVosEditDeck), 30);
    }
    EXPECT_EQ(m_Journal.size(), journal) << "a drop opens no dialog";
}

TEST_F(SeqVosDeckTest, AnOrderButtonPressedTwiceReversesTheStock) {
    BuildPreset();
    for (int32_t level = 1; level <= 5; ++level) PoolCard(2, level * 10);
    m_User->m_UISetting.m_DeckEdit_StockListOrderTab = 3;
    m_User->m_UISetting.m_DeckEdit_StockListCardTabPage = 3;
    Enter();
    Press(u"vos_btn_order_lv");
    EXPECT_EQ(m_Deck->GetStockFilter().m_SortMode, 5);
    EXPECT_FALSE(m_Deck->GetStockFilter().m_Descending) << "another mode sorts ascending";
    const std::vector<VosCardParam*> first = StockCards();
    ASSERT_EQ(first.size(), 5u);
    Press(u"vos_btn_order_lv");
    EXPECT_TRUE(m_Deck->GetStockFilter().m_Descending);
    EXPECT_TRUE(m_User->m_UISetting.m_DeckEdit_IsStockListOrderReverse);
    const std::vector<VosCardParam*> second = StockCards();
    EXPECT_EQ(std::vector<VosCardParam*>(first.rbegin(), first.rend()), second);
    // The deck list's own button (index 1) leaves the stock alone.
    Press(u"vos_btn_order_cost", 1);
    EXPECT_EQ(m_Deck->GetDeckFilter().m_SortMode, 3);
    EXPECT_EQ(m_User->m_UISetting.m_DeckEdit_DeckListOrderTab, 3);
    EXPECT_TRUE(m_Deck->GetStockFilter().m_Descending);
}

TEST_F(SeqVosDeckTest, TheStockOffersNeitherDeckCardsNorTheLeadersNamesakes) {
    // No leader: only the leader tab, whatever page was saved.
    m_User->m_UISetting.m_DeckEdit_StockListCardTabPage = 2;
    VosCardParam* hero = PoolCard(10);
    hero->m_IsLeader = true;
    VosCardParam* wolf = PoolCard(1);
    VosCardParam* namesake = PoolCard(5);
    Press(u"vos_btn_decktab_warden");  // made before entry so the tabs exist
    Press(u"vos_btn_decktab_spelltrap");
    Enter();
    EXPECT_FALSE(Widget(u"vos_btn_decktab_warden")->IsEnabled());
    EXPECT_FALSE(Widget(u"vos_btn_decktab_spelltrap")->IsEnabled());
    EXPECT_EQ(StockCards(), std::vector<VosCardParam*>{hero});
    EXPECT_EQ(m_Deck->GetHelpPanel()->GetText(), u"请指定队长");

    PressStockCard(hero);
    ASSERT_EQ(Pool().FindDeckLeader(kVosEditDeck, true), hero);
    Press(u"vos_btn_decktab_warden");
    EXPECT_TRUE(Widget(u"vos_btn_decktab_warden")->IsEnabled());
    EXPECT_EQ(StockCards(), std::vector<VosCardParam*>{wolf}) << "the Hero guardian is left out";
    PressStockCard(wolf);
    EXPECT_TRUE(wolf->IsAssignDeck(kVosEditDeck));
    EXPECT_TRUE(StockCards().empty()) << "a card in the working deck is not offered";
    (void)namesake;
}

// A card sold while the editor was away (marked deleted, then freed by the
// pool at the hub's entry) is gone from the stock of the next visit: the stock's
// mini cards showed it when the editor was left and are refilled over it.
TEST_F(SeqVosDeckTest, ACardSoldWhileTheEditorWasAwayIsGoneFromTheNextVisitsStock) {
    // The card-image scope, as the game has it: a refill lets the pictures of
    // the cards its mini cards showed go.
    GxSharedAssetManage* assets = m_World.core.CreateSharedAssetManage();
    assets->CreateScope(GxSharedAssetManage::kScopeScene);
    BuildPreset();
    m_User->m_UISetting.m_DeckEdit_StockListCardTabPage = 2;
    VosCardParam* sold = PoolCard(1);
    const uint64_t soldId = sold->m_CardEntityID;
    VosCardParam* kept = PoolCard(1);
    Enter();
    ASSERT_EQ(StockCards(), (std::vector<VosCardParam*>{kept, sold}));

    m_World.MakeCurrent(0, m_Caller);
    sold->m_IsDeleted = true;
    Pool().PurgeDeletedCards();
    Enter();
    EXPECT_EQ(StockCards(), std::vector<VosCardParam*>{kept});
    EXPECT_EQ(Pool().FindByEntityID(soldId), nullptr);
    m_World.core.DeleteTaskManage();
    assets->Flush();
}

// Each stock tab opens where the player left it: a press on another tab and
// back keeps the trap page's place.
TEST_F(SeqVosDeckTest, EachStockTabKeepsItsPlaceAcrossTabPresses) {
    BuildPreset();
    for (int32_t i = 0; i < 40; ++i) PoolCard(3);  // five rows of eight traps
    m_User->m_UISetting.m_DeckEdit_StockListCardTabPage = 3;
    Enter();
    VosTaskUICardListViewFx* stock = m_Deck->GetStockList();
    m_User->m_UISetting.m_DeckEdit_StockListTopIndexes[2] = 2;  // as a scroll leaves it
    Press(u"vos_btn_decktab_warden");
    EXPECT_EQ(m_User->m_UISetting.m_DeckEdit_StockListCardTabPage, 2);
    Press(u"vos_btn_decktab_spelltrap");
    EXPECT_EQ(m_User->m_UISetting.m_DeckEdit_StockListTopIndexes[2], 2);
    EXPECT_EQ(stock->GetValueInt(), 2);
}

TEST_F(SeqVosDeckTest, APresetOutsideZeroToNineIsReportedAndLeftAlone) {
    m_User->m_SelectDeckPreset = kVosEditDeck;
    VosCardParam* card = PoolCard(1);
    Pool().AddToDeck(card->m_CardEntityID, kVosEditDeck, false, false);
    card->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex = 0;
    Enter();
    bool reported = false;
    for (const GxWString& line : m_Log.Errors())
        reported = reported || line.find(u"SeqVosDeck::OnSequenceEnter") != GxWString::npos;
    EXPECT_TRUE(reported);
    m_World.manager->ApplyPendingSequences();
    EXPECT_EQ(Current(), m_Caller);
    EXPECT_TRUE(Picture(kVosEditDeck).empty()) << "left without editing";
    EXPECT_FALSE(card->IsAssignDeck(kVosEnemyDeck));
}

}  // namespace

namespace {

TEST_F(SeqVosDeckTest, AFieldGuardianDraggedAndDroppedNowhereComesBackWithTheEarlierTab) {
    BuildPreset();
    VosCardParam* spare = PoolCard(1, 7);
    m_User->m_UISetting.m_DeckEdit_StockListCardTabPage = 3;
    Enter();
    VosTaskUIMiniCardIs* fieldCard = m_Deck->GetFieldWindow()->GetSlotCard(1);
    VosCardParam* dragged = fieldCard->GetCard();
    ASSERT_NE(dragged, nullptr);
    m_Deck->OnUIButtonEvent(fieldCard, nullptr);
    ASSERT_TRUE(m_Deck->IsDragging());
    EXPECT_EQ(m_Deck->GetStockFilter().m_KindMask, 2) << "the guardian tab while dragging";
    // Drawn twice a frame: the plain pass and the drag over everything.
    m_Deck->SubmitDraw(0, 0);
    int32_t dragEntries = 0;
    for (const GxTaskRenderEntry& entry : m_World.core.GetRenderList(5)->GetEntries())
        if (entry.m_Task == m_Deck) dragEntries += entry.m_DrawParam == 3 && entry.m_Z == 13000.0f ? 1 : 0;
    EXPECT_EQ(dragEntries, 1);

    m_Deck->OnUIClickEvent(m_Deck->GetDeckList(), nullptr);
    EXPECT_FALSE(m_Deck->IsDragging()) << "a guardian never joins the spell list";
    EXPECT_EQ(m_World.sound.m_Played.back().first, 1);
    EXPECT_EQ(m_Deck->GetStockFilter().m_KindMask, 12) << "the spell and trap tab is back";

    m_Deck->OnUIButtonEvent(fieldCard, nullptr);
    m_Deck->OnMouseLeftUp(GxVector2(5, 5), 0);
    m_Deck->ProcessUIEvents(nullptr);
    EXPECT_FALSE(m_Deck->IsDragging()) << "released over nothing";
    EXPECT_EQ(m_World.sound.m_Played.back().first, 1);
    EXPECT_EQ(m_User->m_UISetting.m_DeckEdit_StockListCardTabPage, 3);
    EXPECT_TRUE(dragged->IsAssignDeck(kVosEditDeck));

    // Dropped on a stock guardian: the two change places.
    const int32_t position = dragged->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex;
    m_Deck->OnUIButtonEvent(fieldCard, nullptr);
    VosTaskUICardListViewFx* stock = m_Deck->GetStockList();
    VosTaskUIMiniCardBase* target = nullptr;
    for (int32_t i = 0; i < stock->GetMiniCardCount(); ++i)
        if (stock->GetMiniCard(i)->GetCard() == spare) target = stock->GetMiniCard(i);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(m_Deck->OnUIClickEvent(target, nullptr), 1);
    EXPECT_FALSE(dragged->IsAssignDeck(kVosEditDeck));
    ASSERT_TRUE(spare->IsAssignDeck(kVosEditDeck));
    EXPECT_EQ(spare->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex, position);
}

TEST_F(SeqVosDeckTest, ARightClickCancelsTheOrganiseWindowAndOkOrganises) {
    BuildPreset();
    Enter();
    const auto before = Picture(kVosEditDeck);
    Press(u"vos_btn_auto_organize");
    ASSERT_TRUE(m_Deck->IsAutoOrganizeOpen());
    EXPECT_EQ(m_World.ui->m_InputLevel, 1);
    EXPECT_EQ(m_Deck->GetOrganizeWindow()->GetModalPriority(), 1);
    EXPECT_EQ(m_Deck->OnMouseRightDown(GxVector2(5, 5), 0, false), 1)
        << "closed even without its cancel button";
    EXPECT_FALSE(m_Deck->IsAutoOrganizeOpen());
    EXPECT_EQ(m_World.ui->m_InputLevel, 0);
    EXPECT_EQ(m_World.sound.m_Played.back().first, 1);
    EXPECT_EQ(Picture(kVosEditDeck), before);
    EXPECT_EQ(m_Deck->OnMouseRightDown(GxVector2(5, 5), 0, false), 0) << "closed: not taken";

    Press(u"vos_btn_auto_organize");
    ASSERT_TRUE(m_Deck->IsAutoOrganizeOpen());
    EXPECT_EQ(m_Deck->OnMouseRightDown(GxVector2(5, 5), 0, false), 1);
    EXPECT_FALSE(m_Deck->IsAutoOrganizeOpen());
    EXPECT_EQ(m_World.sound.m_Played.back().first, 1) << "the cancel sound";
    EXPECT_EQ(Picture(kVosEditDeck), before);

    // Its actions left waiting (a layout's fade, say) are done as it opens and as it closes.
    GxTaskUIBase* window = m_Deck->GetOrganizeWindow();
    window->AddHide();
    Press(u"vos_btn_auto_organize");
    EXPECT_TRUE(window->IsActionIdle()) << "opened";
    window->AddHide();
    EXPECT_EQ(m_Deck->OnMouseRightDown(GxVector2(5, 5), 0, false), 1);
    EXPECT_TRUE(window->IsActionIdle()) << "closed";

    Press(u"vos_btn_auto_organize");
    Press(u"vos_btn_organize_hp");
    EXPECT_EQ(m_Deck->m_OrganizeMode, 3);
    Press(u"vos_btn_ok_organize");
    EXPECT_FALSE(m_Deck->IsAutoOrganizeOpen());
    EXPECT_EQ(m_World.sound.m_Played.back().first, 6);
    EXPECT_NE(Pool().FindDeckLeader(kVosEditDeck, true), nullptr);
    EXPECT_TRUE(Pool().HasFieldSetGuardian(kVosEditDeck));
}

}  // namespace

namespace {

TEST_F(SeqVosDeckTest, DeveloperKeysGiveTestCardsAndWriteTheRoundData) {
    BuildPreset();
    Card(6, u"Lancer", kVosCardGuardian);  // begins with "L": never given
    Card(7, u"Mira", kVosCardGuardian);
    m_User->m_CommonPartyParams[u"Mira"] = VosCommonPartyParam{};
    Enter();
    const int32_t owned = Pool().GetOwnedList().GetCount();
    EXPECT_EQ(m_Deck->OnKeyDown(0x31, 0), 0) << "outside developer mode";
    EXPECT_EQ(Pool().GetOwnedList().GetCount(), owned);

    m_World.config->m_DebugModeFlag = true;
    EXPECT_EQ(m_Deck->OnKeyDown(0x31, 0), 1);
    // Rows 2, 3 and 5 are new names (Bolt, Snare, HeroWarden); Wolf and Hero are owned guardians.
    std::map<GxWString, int32_t> given;
    for (const VosCardListElement& e : Pool().GetOwnedList().m_Elements)
        if (e.m_pCard->m_LV == 10) ++given[e.m_pCard->GetData().Name];
    EXPECT_EQ(given, (std::map<GxWString, int32_t>{{u"Bolt", 1}, {u"Snare", 1}, {u"HeroWarden", 1}}));
    EXPECT_EQ(m_Deck->OnKeyDown(0x32, 0), 1);
    EXPECT_EQ(m_Deck->OnKeyDown(0x33, 0), 0);
    EXPECT_TRUE(GxFileExists(u"vos_rounddata.gd")) << "written to the save folder";
}

}  // namespace

namespace {

TEST_F(SeqVosDeckTest, ConfirmingWithoutAFieldGuardianIsRefusedAndTheEditorStays) {
    InPreset(10, -1);
    InPreset(1, 4);
    const auto before = Picture(kDeckPreset);
    Enter();
    EXPECT_EQ(m_Deck->GetHelpPanel()->GetText(), u"请指定Warden");
    Press(u"vos_btn_decide_deck");
    ASSERT_EQ(m_Journal.size(), 1u);
    EXPECT_EQ(m_Journal[0], "OpenUser 请至少在队伍场地中设置一张Warden 1");
    EXPECT_EQ(m_Overlay->GetUserDialogID(), u"SeqVosDeck_DECKEDITERROR");
    Answer(u"btn_dlguser_ok");
    m_World.manager->ApplyPendingSequences();
    EXPECT_EQ(Current(), m_Deck);
    EXPECT_EQ(Picture(kDeckPreset), before);
    EXPECT_EQ(Picture(kVosEditDeck), before) << "the working deck stays as edited";
}

}  // namespace
