// The battle's guardian-deck panels with the drawn mini cards as their slots:
// the layout and order of the slots, the hovered slot lifted to the front and
// back, clicks reported with the slot, and senders that are no slot.
#include <gtest/gtest.h>

#include "core/shared_asset.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "support/foundation/log_capture.h"

namespace {

// Installed before the battle builds its panels.
struct VosDrawnMiniCards {
    VosDrawnMiniCards() : m_Previous(VosSetMiniCardCreator(&VosCreateMiniCardIs)) {}
    ~VosDrawnMiniCards() { VosSetMiniCardCreator(m_Previous); }
    VosMiniCardCreateFunc m_Previous;
};

// A folder that takes the panel's events at once and keeps their values.
class VosClickCatcher : public GxTaskFolder {
public:
    explicit VosClickCatcher(GxTaskBase* parent) : GxTaskFolder(parent, nullptr, u"catcher", 0) {
        SetAcceptUIEventFlag(true);
        SetInstantUIEventFlag(true);
    }
    int32_t OnUIButtonEvent(GxTaskUIBase* /*sender*/, const GxUIEvent* event) override {
        m_Values.push_back(event->m_Value);
        return 1;
    }
    std::vector<int32_t> m_Values;
};

class VosGuardianDeckWidgetTest : public VosDrawnMiniCards, public VosBattleTestBase {
protected:
    void SetUp() override {
        MakeFullDecks();
        m_Battle->InitBattle();
        m_Panel = m_Battle->m_GuardianDeckPanel[0];
        m_Panel->SetPos(GxVector3(100, 100, 0));
        // No icon pool here: the slots get the small card's size by hand.
        for (VosTaskUIMiniCardBase* slot : m_Panel->m_Slots) slot->SetClientRect(0, 0, 88, 50);
        m_Catcher = new VosClickCatcher(m_World.root);
        m_Panel->SetEventListener(m_Catcher);
        m_World.MakeCurrent(0, m_Battle);
        GxUISetCursorSource(&Cursor);
    }
    void TearDown() override { GxUISetCursorSource(nullptr); }

    static bool Cursor(GxVector2* out) {
        *out = s_Cursor;
        return true;
    }
    void MoveTo(float x, float y) {
        s_Cursor = GxVector2(x, y);
        m_World.manager->OnMouseMove(s_Cursor, 0);
    }
    // The screen point inside a slot.
    static GxVector2 Inside(int32_t slot) {
        const GxVector3 p = VosTaskUIGuardianDeckPanelFx::GetSlotPos(slot, 0);
        return GxVector2(100 + p.x + 5, 100 + p.y + 5);
    }

    inline static GxVector2 s_Cursor{-1, -1};
    VosTaskUIGuardianDeckPanelFx* m_Panel = nullptr;
    VosClickCatcher* m_Catcher = nullptr;
};

TEST_F(VosGuardianDeckWidgetTest, SlotsAreDrawnMiniCardsInDeckOrderAboveThePanel) {
    EXPECT_EQ(m_Panel->GetTaskType(), VosTaskUIGuardianDeckPanelFx::kUIType);
    EXPECT_EQ(VosTaskUIGuardianDeckPanelFx::GetSlotPos(4, 1), GxVector3(106, 16, 0));
    EXPECT_EQ(VosTaskUIGuardianDeckPanelFx::GetSlotPos(0, 1), GxVector3(25, 71, 0));
    const float z = m_Panel->GetOrderZ();
    for (int32_t c = 0; c < kVosGuardianDeckSlots; ++c) {
        SCOPED_TRACE(c);
        VosTaskUIMiniCardBase* slot = m_Panel->GetSlot(c);
        EXPECT_NE(dynamic_cast<VosTaskUIMiniCardIs*>(slot), nullptr);
        EXPECT_TRUE(slot->m_IsBattlePanel);
        EXPECT_TRUE(slot->m_IsBack);
        ASSERT_NE(slot->GetCard(), nullptr);
        EXPECT_EQ(slot->GetCard()->GetDeckEntry(0).m_GuardianDeckIndex, c);
        EXPECT_EQ(slot->GetPos(), VosTaskUIGuardianDeckPanelFx::GetSlotPos(c, 0));
        EXPECT_EQ(slot->GetOrderZ(), z + static_cast<float>(c) + 1.0f);
    }
}

TEST_F(VosGuardianDeckWidgetTest, AHoveredSlotComesToTheFrontAndAClickReportsTheSlot) {
    const GxVector2 at = Inside(4);
    MoveTo(at.x, at.y);
    EXPECT_EQ(m_Panel->GetSlot(4)->GetOrderZ(), 13000.0f);
    EXPECT_TRUE(m_Panel->GetSlot(4)->IsInspecting());
    m_World.manager->DispatchMouseLeftDown(at, 0);
    EXPECT_EQ(m_Catcher->m_Values, (std::vector<int32_t>{5}));

    // The slot leaves in its update; the panel, updated before its slots, restores the order a step later.
    MoveTo(5, 5);
    m_World.manager->UpdateAll(0, 16667);
    EXPECT_EQ(m_Panel->GetNextWake(16667), kGxTaskWakeEveryFrame) << "a slot still lifted";
    m_World.manager->UpdateAll(0, 16667);
    EXPECT_NE(m_Panel->GetNextWake(16667), kGxTaskWakeEveryFrame) << "all at rest: the loop may sleep";
    EXPECT_FALSE(m_Panel->GetSlot(4)->IsInspecting());
    EXPECT_EQ(m_Panel->GetSlot(4)->GetOrderZ(), m_Panel->GetOrderZ() + 5.0f);

    // A guardian on the field is covered: lifted, but it cannot stay hovered, and takes no click.
    ASSERT_TRUE(m_Panel->GetSlot(0)->m_IsCovered);
    const GxVector2 field = Inside(0);
    MoveTo(field.x, field.y);
    EXPECT_FALSE(m_Panel->GetSlot(0)->IsInspecting());
    m_World.manager->DispatchMouseLeftDown(field, 0);
    EXPECT_EQ(m_Catcher->m_Values, (std::vector<int32_t>{5}));
}

TEST_F(VosGuardianDeckWidgetTest, EventsFromOtherSendersAreRefusedAndToldOnce) {
    GxTestLogCapture log;
    auto* stranger = new VosTaskUIMiniCardIs(m_Panel, u"vos_mini_card", 0);
    GxUIEvent event;
    event.Init(stranger, 1, 0);
    EXPECT_EQ(m_Panel->OnUIButtonEvent(stranger, &event), 0);
    EXPECT_EQ(m_Panel->OnUIHoverEvent(stranger, &event), 0);
    EXPECT_EQ(log.SlightErrors().size(), 1u);
    EXPECT_TRUE(m_Catcher->m_Values.empty());
}

TEST_F(VosGuardianDeckWidgetTest, SlotIndicesOutsideTheirRangeAreRefusedWithAMessage) {
    GxTestLogCapture log;
    std::vector<int32_t> free = {9};
    m_Panel->GetEnableSummonField(&free, 6);
    EXPECT_EQ(free, std::vector<int32_t>{9});
    EXPECT_EQ(VosTaskUIGuardianDeckPanelFx::GetSlotPos(-1, 0), GxVector3());
    EXPECT_EQ(log.Errors().size(), 2u);
}

}  // namespace

namespace {

TEST_F(VosGuardianDeckWidgetTest, BadDeckDataShowsAsFarAsItGoesToldOncePerSetUp) {
    GxTestLogCapture log;
    VosCardParam* stray = m_Panel->GetSlot(2)->GetCard();
    stray->GetDeckEntry(m_Battle->m_DeckIndex).m_GuardianDeckIndex = 7;
    m_Panel->SetupFromBattleDeck(0, m_Battle);
    for (int frame = 0; frame < 5; ++frame) m_World.manager->UpdateAll(0, 16667);
    EXPECT_EQ(m_Panel->GetSlot(2)->GetCard(), nullptr);
    EXPECT_NE(m_Panel->GetSlot(3)->GetCard(), nullptr);
    ASSERT_EQ(log.SlightErrors().size(), 1u);
    EXPECT_NE(log.SlightErrors()[0].find(u"範囲外"), GxWString::npos);

    // A side without guardians: empty slots and one warning.
    for (VosTaskUIMiniCardBase* slot : m_Panel->m_Slots) {
        if (VosCardParam* card = slot->GetCard())
            card->GetDeckEntry(m_Battle->m_DeckIndex).m_IsAssignDeck = false;
    }
    stray->GetDeckEntry(m_Battle->m_DeckIndex).m_IsAssignDeck = false;
    m_Panel->SetupFromBattleDeck(0, m_Battle);
    for (int frame = 0; frame < 5; ++frame) m_World.manager->UpdateAll(0, 16667);
    EXPECT_EQ(log.SlightErrors().size(), 2u);
    for (VosTaskUIMiniCardBase* slot : m_Panel->m_Slots) EXPECT_EQ(slot->GetCard(), nullptr);
}

// The second battle of a run: the next encounter frees the last enemy's deck
// and builds its own; the enemy's panel, whose slots showed the freed cards,
// shows the new deck.
TEST_F(VosGuardianDeckWidgetTest, TheSecondBattleShowsTheNextEnemysDeckOverTheFreedOne) {
    // The card-image scope, as the game has it: a slot given a new card lets
    // the picture of the one it showed go.
    m_World.core.CreateSharedAssetManage()->CreateScope(GxSharedAssetManage::kScopeScene);
    VosTaskUIGuardianDeckPanelFx* enemy = m_Battle->m_GuardianDeckPanel[1];
    const uint64_t firstId = enemy->GetSlot(0)->GetCardEntityID();
    ASSERT_NE(firstId, 0u);
    Pool().DeleteEnemyCards();
    ASSERT_EQ(Pool().FindByEntityID(firstId), nullptr);
    Pool().CreateCard_EnemyDeck(kLeaderCard, 2, true);
    std::vector<VosCardParam*> next;
    for (int32_t g = 0; g < 2; ++g) {
        next.push_back(Pool().CreateCard_EnemyDeck(kGuardianCard, 2, false));
        next.back()->GetDeckEntry(kVosEnemyDeck).m_GuardianDeckIndex = g;
    }
    for (int32_t i = 0; i < 30; ++i) Pool().CreateCard_EnemyDeck(kSpellCard, 1, false);
    m_Battle->InitBattle();
    for (int frame = 0; frame < 3; ++frame) m_World.manager->UpdateAll(0, 16667);
    EXPECT_EQ(enemy->GetSlot(0)->GetCard(), next[0]);
    EXPECT_EQ(enemy->GetSlot(1)->GetCard(), next[1]);
    for (int32_t c = 2; c < kVosGuardianDeckSlots; ++c) EXPECT_EQ(enemy->GetSlot(c)->GetCard(), nullptr) << c;
}

}  // namespace
