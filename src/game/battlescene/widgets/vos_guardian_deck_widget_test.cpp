// The battle's guardian-deck panels with the drawn mini cards as their slots:
// the layout and order of the slots, the hovered slot lifted to the front and
// back, clicks reported with the slot, and senders that are no slot.
#include <gtest/gtest.h>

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
    m_World.manager->UpdateAll(0, 16667);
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
