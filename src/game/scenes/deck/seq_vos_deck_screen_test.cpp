// The deck editor built from a layout and drawn on a 1280x720 device: the
// lists' scroll buttons and sliders, the deck list's rows inspected by the
// large card, the picture loads of a visit, and by readback the dragged card
// over the field's highlights following the pointer and the spell and trap count,
// and the keyboard.
#include <gtest/gtest.h>

#include "core/shared_asset.h"
#include "game/battlescene/vos_status_lines.h"
#include "game/battlescene/widgets/vos_duel_field_panel.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/scenes/deck/seq_vos_deck.h"
#include "game/scenes/deck/seq_vos_deck_test_cards.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "platform/window/virtual_key.h"
#include "support/game/scenes/seq_vos_screen_test_fixture.h"
#include "ui/ui_button.h"

namespace {

constexpr int32_t kScreenPreset = 1;

class SeqVosDeckScreenTest : public VosScreenTest {
protected:
    SeqVosDeckScreenTest() {
        m_BackBufferWidth = 1280;
        m_BackBufferHeight = 720;
    }
    void SetUp() override {
        VosScreenTest::SetUp();
        const std::string ui = "$UI:SeqVosDeck";
        const std::string stock = "vos_lview_stock";
        const std::string deck = "vos_lview_deck";
        std::vector<VosTestLayoutRow> rows = {
            {ui, "lview_stock", stock, 0, 0, 300},
            {stock, "press", "vos_btn_scroll_up_large", 0, 800, 0},
            {stock, "press", "vos_btn_scroll_down_large", 0, 800, 360},
            {stock, "vsld", "vos_vsld_scroll_stockwindow", 0, 800, 40},
            {ui, "lview", deck, 0, 900, 300},
            {deck, "press", "vos_btn_scroll_up_large", 0, 300, 0},
            {deck, "press", "vos_btn_scroll_down_large", 0, 300, 360},
            {deck, "vsld", "vos_vsld_scroll_deckwindow", 0, 300, 40},
        };
        for (int32_t i = 0; i < 3; ++i)
            rows.push_back({deck, "litem_deck", "vos_litem_deck_card", i, 0, 20.0f * i});
        LoadLayout(rows);
        DBVosCardRow& hero = Card(10, u"Hero", kVosCardGuardian);
        hero.MPMax = hero.GrownMPMax = 6;
        hero.RecoverMP = hero.GrownRecoverMP = 4;
        m_Tables->m_Card.GetRecord(2)->CardLimit = 40;
        m_User->m_SelectDeckPreset = kScreenPreset;
        StandIn(u"SeqVosMain");
    }
    // A card of the preset's deck at a guardian-deck position (-1 the leader, -2 a spell or trap).
    VosCardParam* InPreset(int32_t cardId, int32_t position) {
        return VosPutInTestDeck(Pool(), PoolCard(cardId), kScreenPreset, position);
    }
    SeqVosDeck* EnterDeck() { return m_Deck = Enter(new SeqVosDeck(m_World.root)); }
    GxTaskUIBase* Child(GxTaskFolder* list, const GxWChar* name) { return Widget(list, name); }
    // The press button's step, as a held button raises it: one step down or up.
    static void Scroll(GxTaskUIBase* button) {
        ASSERT_NE(button, nullptr);
        button->SetValueInt(1);
        button->RaiseEvent(kUIEventValueChange);
    }
    uint32_t Pixel(int32_t x, int32_t y) const { return m_Pixels.at(static_cast<size_t>(y) * 1280 + x); }

    SeqVosDeck* m_Deck = nullptr;
};

TEST_F(SeqVosDeckScreenTest, EachListScrollsByItsOwnButtonsAndSliderAndTheScrollIsKept) {
    InPreset(10, -1);
    InPreset(1, 0);
    for (int32_t i = 0; i < 6; ++i) InPreset(2, -2);
    for (int32_t i = 0; i < 40; ++i) PoolCard(3);  // five rows of eight traps in the stock
    m_User->m_UISetting.m_DeckEdit_StockListCardTabPage = 3;
    EnterDeck();
    VosTaskUICardListViewFx* stock = m_Deck->GetStockList();
    VosTaskUIListViewFx* deck = m_Deck->GetDeckList();
    for (GxTaskFolder* list : {static_cast<GxTaskFolder*>(stock), static_cast<GxTaskFolder*>(deck)}) {
        for (const GxWChar* name : {u"vos_btn_scroll_up_large", u"vos_btn_scroll_down_large"}) {
            auto* button = dynamic_cast<GxTaskUIPressButtonIs*>(Child(list, name));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetEventIntervalFrame(), 7) << "a held button repeats every 7 frames";
        }
    }

    Scroll(Child(stock, u"vos_btn_scroll_down_large"));
    Step();
    EXPECT_EQ(stock->GetValueInt(), 1);
    EXPECT_EQ(m_User->m_UISetting.m_DeckEdit_StockListTopIndexes[2], 1) << "kept for the trap page";
    EXPECT_EQ(deck->GetValueInt(), 0) << "the other list stays";

    Scroll(Child(deck, u"vos_btn_scroll_down_large"));
    Step();
    EXPECT_EQ(deck->GetValueInt(), 1);
    EXPECT_EQ(m_User->m_UISetting.m_DeckEdit_DeckListTopIndex, 1);
    EXPECT_EQ(stock->GetValueInt(), 1);

    // Each slider follows its own list.
    EXPECT_EQ(Child(stock, u"vos_vsld_scroll_stockwindow")->GetValueInt(), 1);
    EXPECT_EQ(Child(deck, u"vos_vsld_scroll_deckwindow")->GetValueInt(), 1);
    Scroll(Child(stock, u"vos_btn_scroll_down_large"));
    Step();
    EXPECT_EQ(Child(stock, u"vos_vsld_scroll_stockwindow")->GetValueInt(), 2);
    EXPECT_EQ(Child(deck, u"vos_vsld_scroll_deckwindow")->GetValueInt(), 1);
}

TEST_F(SeqVosDeckScreenTest, TheLargeCardShowsTheDeckListRowUnderThePointer) {
    InPreset(10, -1);
    InPreset(1, 0);
    VosCardParam* bolt = InPreset(2, -2);
    EnterDeck();
    ASSERT_EQ(m_Deck->GetSpellTrapList().m_Elements.size(), 1u);
    ASSERT_EQ(m_Deck->GetLargeCard()->GetCard(), nullptr);
    // The first row stands at (900, 300), 300 x 20.
    MoveTo(950.0f, 310.0f);
    Step();
    VosCardParam* shown = m_Deck->GetLargeCard()->GetCard();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->m_CardEntityID, bolt->m_CardEntityID);
}

// The field window's cards, the leader's too, report to the large card beside
// the stock's mini cards and the deck list's rows, and the large card's title
// figures are the working deck's.
TEST_F(SeqVosDeckScreenTest, TheFieldCardsReportToTheLargeCardOfTheWorkingDeck) {
    InPreset(10, -1);
    EnterDeck();
    const VosTaskUILargeCard* large = m_Deck->GetLargeCard();
    EXPECT_EQ(large->m_TitleDeckIndex, kVosEditDeck);
    EXPECT_EQ(large->GetInspectorCount(),
              m_Deck->GetStockList()->GetMiniCardCount() + 3 + VosTaskUIDuelFieldPanelFx::kSlots)
        << "the stock's cards, the three deck rows and the seven field slots";
}

TEST_F(SeqVosDeckScreenTest, AMousePressOnADeckListRowTakesItsSpellOutOfTheDeck) {
    InPreset(10, -1);
    InPreset(1, 0);
    VosCardParam* bolt = InPreset(2, -2);
    VosCardParam* snare = InPreset(3, -2);
    EnterDeck();
    ASSERT_EQ(m_Deck->GetSpellTrapList().GetCount(), 2);
    const auto* row =
        dynamic_cast<VosTaskUIListViewItemIs*>(Widget(m_Deck->GetDeckList(), u"vos_litem_deck_card"));
    ASSERT_NE(row, nullptr);
    const VosCardParam* pressed = row->GetElement().m_ID == bolt->m_CardEntityID ? bolt : snare;
    const VosCardParam* kept = pressed == bolt ? snare : bolt;
    // The pointer's press and release, as the window reports them, on the first row at (900, 300).
    MoveTo(950.0f, 310.0f);
    Step();
    m_World.manager->DispatchMouseLeftDown(GxVector2(950.0f, 310.0f), 0);
    m_World.manager->OnMouseLeftUp(GxVector2(950.0f, 310.0f), 0);
    Step();
    EXPECT_EQ(m_Deck->GetSpellTrapList().GetCount(), 1) << "the row took the press";
    EXPECT_FALSE(pressed->IsAssignDeck(kVosEditDeck));
    EXPECT_TRUE(kept->IsAssignDeck(kVosEditDeck));
}

TEST_F(SeqVosDeckScreenTest, AVisitCountsItsOwnPictureLoadsAndEveryRefreshLetsTheCardPicturesGo) {
    InPreset(10, -1);
    InPreset(1, 0);
    GxSharedAssetManage* assets = m_World.core.CreateSharedAssetManage();
    GxSharedScope* cardImages = assets->CreateScope(GxSharedAssetManage::kScopeScene);
    cardImages->LoadTexture(u"cg/card/wolf.png", 1);
    ASSERT_GT(assets->GetJobManage().GetAddedJobCount(), 0);
    EnterDeck();
    EXPECT_EQ(assets->GetJobManage().GetAddedJobCount(), 0) << "the counts start with the visit";
    EXPECT_EQ(cardImages->GetAssetCount(), 0u);

    cardImages->LoadTexture(u"cg/card/wolf.png", 1);
    ASSERT_EQ(cardImages->GetAssetCount(), 1u);
    m_Deck->Refresh(false);
    EXPECT_EQ(cardImages->GetAssetCount(), 0u) << "the lists refilled without the old pictures";
    m_World.core.DeleteTaskManage();
    assets->Flush();
}

TEST_F(SeqVosDeckScreenTest, TheDraggedCardFollowsThePointerOverTheFieldsHighlights) {
    InPreset(10, -1);
    VosCardParam* wolf = InPreset(1, 0);
    EnterDeck();
    // The field window stands at (0, 0): slot 0 (the leader's) covers (8, 50) to (96, 174).
    m_Deck->OnUIButtonEvent(m_Deck->GetFieldWindow()->GetSlotCard(1), nullptr);
    ASSERT_EQ(m_Deck->GetDraggedCard(), wolf);
    EXPECT_TRUE(m_Deck->GetFieldWindow()->GetSlotCard(1)->m_IsHoverHold) << "the field card keeps its hover";

    // The card's corner sits 44 left of and 62 above the pointer: (52, 110) to (92, 166).
    m_Cursor.MoveTo(96.0f, 172.0f);
    DrawScene();
    EXPECT_EQ(Pixel(70, 130), vos_widget_test::kFace) << "the dragged card lies over the highlight";
    const uint32_t highlight = Pixel(20, 160);
    EXPECT_GT((highlight >> 16) & 0xFF, 0x40u) << "a guardian may not lead: slot 0 is red";
    EXPECT_LT(highlight & 0xFFFF, 0x2020u);

    m_Cursor.MoveTo(444.0f, 362.0f);
    DrawScene();
    EXPECT_EQ(Pixel(420, 320), vos_widget_test::kFace) << "the card follows the pointer";
    EXPECT_EQ(Pixel(70, 130), highlight) << "where it was, the highlight alone";

    m_Deck->CancelDrag();
    EXPECT_FALSE(m_Deck->GetFieldWindow()->GetSlotCard(1)->m_IsHoverHold);
    DrawScene();
    EXPECT_EQ(Pixel(420, 320), kBlack) << "no drag, nothing at the pointer";
    EXPECT_EQ(Pixel(20, 160), kBlack) << "nor highlights";
}

// The keyboard in the deck editor: the stock's cards are walked, the field
// cards are not (their press starts a drag that only the mouse can drop);
// BackSpace cancels the open organise window first (it is modal), then goes
// back as Back does.
TEST_F(SeqVosDeckScreenTest, BackSpaceCancelsTheOrganiseWindowThenGoesBackAndFieldCardsAreNotWalked) {
    const std::string ui = "$UI:SeqVosDeck";
    LoadLayout({{ui, "btn", "vos_btn_auto_organize", 0, 900, 100},
                {ui, "btn", "vos_btn_back_deck", 0, 1100, 650},
                {"vos_tip_autoorganize_window", "btn", "vos_btn_cancel_organize", 0, 500, 400}});
    InPreset(10, -1);
    InPreset(1, 0);
    PoolCard(3);
    m_User->m_UISetting.m_DeckEdit_StockListCardTabPage = 3;  // the traps
    m_User->m_DeckEditReturnScene = u"SeqVosMain";
    EnterDeck();
    ASSERT_NE(m_Deck->GetFieldWindow()->GetSlotCard(1)->GetCard(), nullptr) << "a guardian on the field";
    int32_t stockCards = 0;
    for (const GxTaskUIBase* widget : m_Deck->KeyWidgets()) {
        EXPECT_NE(widget->GetParent(), m_Deck->GetFieldWindow()) << GxWideToUtf8(widget->GetTaskLocalName());
        stockCards += widget->GetTaskLocalName() == VosTaskUICardListViewFx::kMiniCardName ? 1 : 0;
    }
    EXPECT_EQ(stockCards, 1) << "the trap in the stock";

    Click(Widget(m_Deck->GetUIFolder(), u"vos_btn_auto_organize"));
    ASSERT_TRUE(m_Deck->IsAutoOrganizeOpen());
    EXPECT_EQ(m_World.manager->OnKeyDown(GX_VK_BACK, 0), 1);
    Step();
    EXPECT_FALSE(m_Deck->IsAutoOrganizeOpen());
    EXPECT_EQ(Pending(), u"") << "the editor stays";
    EXPECT_EQ(m_World.manager->OnKeyDown(GX_VK_BACK, 0), 1);
    Step();
    EXPECT_EQ(Pending(), u"SeqVosMain");
}

TEST_F(SeqVosDeckScreenTest, TheSpellAndTrapCountStandsAtTheTopRight) {
    MakeBlockFont(3);
    InPreset(10, -1);
    InPreset(1, 0);
    InPreset(2, -2);
    InPreset(3, -2);
    EnterDeck();
    ASSERT_EQ(m_Deck->GetOverlay()->GetText(), u" 2/30");
    DrawAndReadScreen([this] { m_Deck->GetOverlay()->Draw(0, 0); });
    GxGetBitmapFont(3)->Release();
    // " 2/30" at (1190, 52): one empty cell, then "2/30" from x 1198 to 1229.
    EXPECT_EQ(Pixel(1194, 56), kBlack) << "the leading space";
    EXPECT_EQ(Pixel(1200, 56), 0xFFFFFFFFu) << "the count";
    EXPECT_EQ(Pixel(1228, 56), 0xFFFFFFFFu) << "the last digit of 30";
    EXPECT_EQ(Pixel(1232, 56), kBlack) << "after the line";
    EXPECT_EQ(Pixel(1200, 63), kBlack) << "below the line";
    EXPECT_EQ(Pixel(1200, 49), kBlack) << "above the line";
}

}  // namespace
