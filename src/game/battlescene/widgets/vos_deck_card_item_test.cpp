// The card inspector's idle period, and deck card rows: their element and
// name cells, their per-kind state images read back, and rows of no card.
#include "game/battlescene/widgets/vos_deck_card_item.h"

#include <gtest/gtest.h>

#include "support/game/battlescene/widgets/vos_widget_test_fixture.h"

namespace {

using namespace vos_widget_test;

// The tests use (108, 58) as a point on the row, which is placed at (100, 50), and (10, 10) as a
// point away from it.
class VosDeckCardItemTest : public VosWidgetTest {
protected:
    // A null card stands for a row without a pool card: it gets the id 12345, which the tests
    // expect to name none.
    VosTaskUIDeckCardItemIs* MakeRow(const VosCardParam* card) {
        auto* row = new VosTaskUIDeckCardItemIs(m_Scene, nullptr, u"deck", 0);
        row->SetImagePath(u"uigis/vw/any");
        row->SetPos(GxVector3(100, 50, 0));
        row->SetStateFlag(1);
        row->SetValue(card != nullptr ? IdOf(card) : 12345.0);
        return row;
    }
};

TEST_F(VosDeckCardItemTest, TheInspectorExpiresOnceOnTheFortySixthFrameAfterTheLeave) {
    VosTaskUIDeckCardItemIs* row = MakeRow(PoolCard(2));
    m_World.MakeCurrent(0, m_Scene);
    MoveTo(108, 58);
    Step();
    EXPECT_TRUE(row->IsInspecting());
    EXPECT_FALSE(row->TestIdleExpired());
    MoveTo(10, 10);
    for (int round = 0; round < 2; ++round) {
        // Running on to frame 60 shows that the expiry is reported on frame 46 alone and not again
        // on a later frame. The second round proves that a new hover starts the full count over.
        for (int frame = 1; frame <= 60; ++frame) {
            Step();
            EXPECT_EQ(row->TestIdleExpired(), frame == 46) << "round " << round << " frame " << frame;
        }
        // A hover re-arms it.
        MoveTo(108, 58);
        Step();
        MoveTo(10, 10);
    }
    // The second round ended with a hover, so an enabled inspector would expire again on frame 46
    // below.
    row->m_IsInspectorEnabled = false;
    MoveTo(108, 58);
    Step();
    MoveTo(10, 10);
    for (int frame = 1; frame <= 60; ++frame) {
        Step();
        EXPECT_FALSE(row->TestIdleExpired()) << frame;
    }
    EXPECT_EQ(row->m_IdleCount, 0) << "a disabled inspector never counts";
}

TEST_F(VosDeckCardItemTest, StateImagesFollowTheCardsKind) {
    VosTaskUIDeckCardItemIs* trap = MakeRow(PoolCard(3));
    m_World.MakeCurrent(0, m_Scene);
    Step();
    DrawAndRead(trap);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kYellow)) << "trap off, image 3";
    MoveTo(108, 58);
    Step();
    EXPECT_EQ(trap->GetImageIndex(), 5);
    DrawAndRead(trap);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kMagenta)) << "trap over, image 5";
    // The cursor is still over the row, so hover and press hold together; index 4 instead of 5
    // shows that the press takes precedence.
    m_World.manager->DispatchMouseLeftDown(GxVector2(108, 58), 0);
    Step();
    EXPECT_EQ(trap->GetImageIndex(), 4);
    DrawAndRead(trap);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kCyan)) << "trap pressed, image 4";

    // The same row is reused for a spell, so its kind has to change with the value. Moving away
    // and stepping 20 frames gives the pressed state time to end, which leaves 0 x 3 + 0 = 0.
    trap->SetValue(IdOf(PoolCard(2)));
    MoveTo(10, 10);
    Step(20);
    EXPECT_EQ(trap->GetImageIndex(), 0);
    DrawAndRead(trap);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kRed)) << "spell at rest, image 0";
    // DrawStateImage returns early for a disabled row, so the pixel keeps the black background.
    trap->SetEnabled(false);
    DrawAndRead(trap);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kBlack)) << "no not-available image";
}

TEST_F(VosDeckCardItemTest, ARowShowsTheElementIconAndTheNameThirtyUnitsRight) {
    VosCardParam* bolt = PoolCard(2);
    VosTaskUIDeckCardItemIs* row = MakeRow(bolt);
    const VosListItemElement& element = row->GetElement();
    EXPECT_EQ(element.m_ID, bolt->m_CardEntityID);
    EXPECT_EQ(row->GetCardEntityID(), bolt->m_CardEntityID);
    // This asserts instead of expecting, because the lines below index both cells and would read
    // past a shorter vector.
    ASSERT_EQ(element.m_Cells.size(), 2u);
    EXPECT_EQ(element.m_Cells[0].m_IconName, u"mana_fire");
    EXPECT_TRUE(element.m_Cells[0].m_Text.empty());
    EXPECT_EQ(element.m_Cells[1].m_Text, u"Bolt");
    EXPECT_FALSE(element.m_Cells[1].m_IsBitmapFont);
    EXPECT_EQ(element.m_Cells[1].m_FontMapIndex, 4);
    EXPECT_EQ(element.m_Cells[1].m_Offset.x, 30.0f);
    EXPECT_EQ(element.m_Cells[1].m_Offset.y, 0.0f);
}

TEST_F(VosDeckCardItemTest, NoPoolCardOrACardOfAnotherKindDrawsNoStateImageAndNoCells) {
    VosTaskUIDeckCardItemIs* missing = MakeRow(nullptr);
    EXPECT_TRUE(missing->GetElement().m_Cells.empty());
    EXPECT_EQ(missing->GetCardKind(), VosTaskUIDeckCardItemIs::kKindNone);
    m_World.MakeCurrent(0, m_Scene);
    Step();
    DrawAndRead(missing);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kBlack));

    // A guardian is found in the pool, unlike the id before it, but is neither spell nor trap.
    // This separates a missing card from a card that merely has no state image.
    missing->SetValue(IdOf(PoolCard(1)));
    EXPECT_EQ(missing->GetCardKind(), VosTaskUIDeckCardItemIs::kKindNone) << "a guardian";
    // The hover matters here: it would select an over image if the kind did not rule that out
    // first.
    MoveTo(108, 58);
    Step();
    DrawAndRead(missing);
    EXPECT_TRUE(GxGpuColorNear(At(108, 58), kBlack)) << "no image past the six";
}

TEST_F(VosDeckCardItemTest, ASetWithoutTheTrapImagesNamesTheSpellOffImage) {
    // The set holds the spell's off image but no trap images, so the failure comes from the
    // missing trap off image while the message names the spell's.
    GxTestGis gis;
    gis.crammedFiles = {u"vw.png"};
    gis.images = {{u"vos_litem_deck_spell_off.png", {GxTestPattern(0, 0, 0, 16, 16)}},
                  {u"vos_litem_deck_spell_over.png", {GxTestPattern(0, 16, 0, 16, 16)}}};
    m_Game->Write("uigis/spells.gis", GxTestGisBytes(gis));
    ASSERT_NE(GxNcImageSetPool::Add(u"uigis/spells.gis"), nullptr);
    auto* row = new VosTaskUIDeckCardItemIs(m_Scene, nullptr, u"deck", 0);
    row->SetImagePath(u"uigis/spells/any");
    EXPECT_FALSE(row->LoadImage());
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(m_Log.Errors().empty());
    EXPECT_NE(
        m_Log.Errors().back().find(u"VosTaskUIDeckCardItemIs/Image not found:vos_litem_deck_spell_off.png"),
        GxWString::npos);
}

}  // namespace
