// The deck editor's field: slot placement, the drop events, the pulse, the
// placement rules with their fills read back, exchanges and free positions.
#include "game/battlescene/widgets/vos_duel_field_panel.h"

#include <gtest/gtest.h>

#include "game/battle/vos_card_param.h"
#include "game/battle/vos_mana_gauge.h"
#include "support/game/battlescene/widgets/vos_widget_test_fixture.h"

namespace {

using namespace vos_widget_test;

constexpr uint32_t kHalfRed = 0xFF7F0000u;    // 0x7FFF0000 added over black
constexpr uint32_t kHalfWhite = 0xFF7F7F7Fu;  // white at 0.5 added over black

class VosDuelFieldPanelTest : public VosWidgetTest {
protected:
    void SetUp() override {
        VosWidgetTest::SetUp();
        m_Panel = new VosTaskUIDuelFieldPanelFx(m_Scene, nullptr, u"vos_duelfield", 0);
        m_Gauge = new VosTaskManaGauge(m_Scene, u"vos_mana_gauge", 0);
        m_Gauge->m_MaxMana = 6;
        m_Panel->m_pManaGauge = m_Gauge;
        PlaceAt(-8, 0);
        m_Tables->m_Card.GetRecord(1)->Cost = 2;
        // A dearer guardian.
        *m_Tables->m_Card.GetRecord(4) = *m_Tables->m_Card.GetRecord(1);
        Card(4, u"Bear", kVosCardGuardian).Cost = 3;
    }
    // The slots as the deck editor lays them out from the panel's position (x, y).
    void PlaceAt(float x, float y) {
        m_Panel->SetPos(GxVector3(x, y, 0));
        for (int32_t i = 0; i < VosTaskUIDuelFieldPanelFx::kSlots; ++i) {
            const float left = x + 8 + 96.0f * static_cast<float>(i);
            m_Panel->SetSlotRect(i, GxFRect{left, y + 50, left + 88, y + 174});
        }
    }
    // A card of deck 11 at a guardian-deck position (-1: the leader).
    VosCardParam* Join(int32_t cardId, int32_t position) {
        VosCardParam* card = PoolCard(cardId);
        VosCardDeckEntry& entry = card->GetDeckEntry(kVosEditDeck);
        entry.m_IsAssignDeck = true;
        entry.m_GuardianDeckIndex = position;
        card->m_IsLeader = position == -1;
        return card;
    }
    // The fill at a slot's middle after the highlights for the card.
    uint32_t HighlightAt(const VosCardParam* card, int32_t screenX) {
        EXPECT_TRUE(GxGraphics::BeginScene());
        GxGraphics::Clear(kGxGpuClearTarget, kBlack, 1.0f, 0, nullptr);
        GxGraphics::EndScene();
        m_Panel->DrawPlaceHighlights(card);
        ReadBackBuffer();
        return At(screenX, 110);
    }
    void ExpectHighlights(const VosCardParam* card, const std::vector<uint32_t>& fills) {
        // Slots 0-2 with the panel at x -8, slots 3-6 with it at -296.
        for (int32_t s = 0; s < 7; ++s) {
            PlaceAt(s < 3 ? -8.0f : -296.0f, 0);
            const int32_t x = (s < 3 ? s : s - 3) * 96 + 12;
            const uint32_t pixel = HighlightAt(card, x);
            EXPECT_TRUE(GxGpuColorNear(pixel, fills[static_cast<size_t>(s)], 3))
                << "slot " << s << " " << std::hex << pixel;
        }
        PlaceAt(-8, 0);
    }

    VosTaskUIDuelFieldPanelFx* m_Panel = nullptr;
    VosTaskManaGauge* m_Gauge = nullptr;
};

TEST_F(VosDuelFieldPanelTest, SlotsTakeTheirRectanglesAndRaiseDropEventsWithTheSlot) {
    m_Panel->SetOrderZ(100);
    PlaceAt(-8, 0);
    EXPECT_EQ(m_Panel->GetSlotCard(1)->GetPos(), GxVector3(104, 50, 0));
    EXPECT_EQ(m_Panel->GetSlotCard(1)->GetWorldPos(), GxVector3(96, 50, 0));
    EXPECT_EQ(m_Panel->GetSlotCard(1)->GetOrderZ(), 110.0f);
    EXPECT_EQ(m_Panel->GetSlotRect(2).left, 192.0f);
    EXPECT_EQ(m_Panel->GetSlotRect(2).bottom, 174.0f);
    m_World.MakeCurrent(0, m_Scene);

    MoveTo(100, 60);  // the 88 x 124 box over slot 1 only
    m_World.manager->OnMouseLeftUp(GxVector2(100, 60), 0);
    MoveTo(250, 10);  // over slots 2 and 3; the first consumes the move
    Step(2);
    std::vector<std::pair<int32_t, int32_t>> events;
    for (const GxUIEvent& e : m_Scene->handled) events.emplace_back(e.m_Code, e.m_Value);
    EXPECT_EQ(events, (std::vector<std::pair<int32_t, int32_t>>{{7, 1}, {4, 1}, {7, 2}, {8, 1}}));
    EXPECT_EQ(m_Panel->GetSlotHover(2), 1);
    EXPECT_EQ(m_Panel->GetSlotHover(1), 0);
}

TEST_F(VosDuelFieldPanelTest, ThePulseMovesByAStepAFrameOverACycleOfAbout134Frames) {
    m_World.MakeCurrent(0, m_Scene);
    Step();
    EXPECT_NEAR(m_Panel->m_Pulse, 0.015f, 1e-6f);
    int32_t firstRise = -1, cycle = -1;
    bool falling = false;
    for (int32_t frame = 2; frame < 400 && cycle < 0; ++frame) {
        Step();
        if (falling && !m_Panel->m_IsPulseFalling) {
            if (firstRise < 0) {
                firstRise = frame;
            } else {
                cycle = frame - firstRise;
            }
        }
        falling = m_Panel->m_IsPulseFalling;
    }
    EXPECT_NEAR(cycle, 134, 1);
}

TEST_F(VosDuelFieldPanelTest, AnExpensiveOutsideGuardianMayOnlyGoToTheBackRow) {
    Join(1, -1);
    for (int32_t g = 0; g < 3; ++g) Join(1, g);
    m_Panel->RefreshFromDeck();
    VosCardParam* bear = PoolCard(4);
    EXPECT_FALSE(m_Panel->CanPlaceCard(1, bear)) << "2 + 2 + 3 exceeds 6";
    EXPECT_TRUE(m_Panel->CanPlaceCard(4, bear));
    EXPECT_EQ(m_Panel->FindFreeGuardianSlot(bear), 3);
    m_Panel->m_Pulse = 1.0f;
    ExpectHighlights(bear, {kBlack, kHalfRed, kHalfRed, kHalfRed, kHalfWhite, kHalfWhite, kHalfWhite});
}

TEST_F(VosDuelFieldPanelTest, ASpellIsRedEverywhereAndLeavesTheLeaderSlotUnfilled) {
    VosCardParam* bolt = PoolCard(2);
    m_Panel->m_Pulse = 1.0f;
    ExpectHighlights(bolt, {kBlack, kHalfRed, kHalfRed, kHalfRed, kHalfRed, kHalfRed, kHalfRed});
}

TEST_F(VosDuelFieldPanelTest, EmptySlotsAreRedUntilAGuardianStandsInTheFrontRow) {
    m_World.MakeCurrent(0, m_Scene);
    m_Panel->RefreshFromDeck();
    DrawAndRead(m_Panel);
    for (int32_t s = 0; s < 3; ++s) EXPECT_TRUE(GxGpuColorNear(At(s * 96 + 44, 110), 0xFF7F0000u, 3)) << s;
    EXPECT_TRUE(GxGpuColorNear(At(44, 49), kHalfRed, 3)) << "one unit beyond the rectangle";

    Join(1, 1);  // a guardian at front position 1: slot 2
    m_Panel->RefreshFromDeck();
    EXPECT_TRUE(m_Panel->m_IsFrontRowUsed);
    DrawAndRead(m_Panel);
    EXPECT_TRUE(GxGpuColorNear(At(44, 110), kHalfRed, 3)) << "the empty leader slot";
    EXPECT_TRUE(GxGpuColorNear(At(140, 110), kBlack)) << "slot 1 empty but unfilled";
    EXPECT_NE(m_Panel->GetSlotCard(2)->GetCard(), nullptr) << "slot 2 shows its card";
}

TEST_F(VosDuelFieldPanelTest, DropsExchangePositionsWhereTheCostsFit) {
    Join(1, -1);
    VosCardParam* front0 = Join(1, 0);
    Join(1, 1);
    Join(1, 2);
    VosCardParam* back3 = Join(1, 3);
    m_Panel->RefreshFromDeck();

    // A front guardian onto an occupied back slot: the back one comes forward (2 + 2 + 2 fits).
    EXPECT_TRUE(m_Panel->SetSlotCard(4, front0));
    EXPECT_EQ(front0->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex, 3);
    EXPECT_EQ(back3->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex, 0);
    m_Panel->RefreshFromDeck();
    EXPECT_EQ(m_Panel->GetSlotCard(1)->GetCard(), back3);

    // A back guardian onto an occupied front slot only when its own cost fits there.
    VosCardParam* heavy = Join(4, 4);
    m_Panel->RefreshFromDeck();
    EXPECT_FALSE(m_Panel->SetSlotCard(1, heavy));
    EXPECT_EQ(heavy->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex, 4);
    EXPECT_TRUE(m_Panel->SetSlotCard(1, front0)) << "cost 2 fits";
    EXPECT_EQ(front0->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex, 0);

    // Onto an empty slot: the position is taken.
    m_Panel->RefreshFromDeck();
    VosCardParam* fresh = PoolCard(1);
    fresh->GetDeckEntry(kVosEditDeck).m_IsAssignDeck = true;
    EXPECT_TRUE(m_Panel->SetSlotCard(6, fresh));
    EXPECT_EQ(fresh->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex, 5);
    // A null card empties the slot and answers false.
    EXPECT_FALSE(m_Panel->SetSlotCard(2, nullptr));
    EXPECT_EQ(m_Panel->GetSlotCard(2)->GetCard(), nullptr);
}

TEST_F(VosDuelFieldPanelTest, SlotsOutsideTheirRangeAreRefusedWithAMessage) {
    VosCardParam* wolf = PoolCard(1);
    EXPECT_FALSE(m_Panel->CanPlaceCard(7, wolf));
    EXPECT_FALSE(m_Panel->SetSlotCard(-1, wolf));
    m_Panel->SetSlotRect(9, GxFRect{0, 0, 1, 1});
    EXPECT_EQ(m_Log.Errors().size(), 3u);
    // A deck position outside 0-5 stays off the field, told once per refresh.
    Join(1, 8);
    Join(1, 9);
    m_Panel->RefreshFromDeck();
    EXPECT_EQ(m_Log.SlightErrors().size(), 1u);
}

}  // namespace
