// The mini card: its face, back, highlight, blink, dimming and revive tint
// read back, the details' placement, its events and the developer keys.
#include "game/battlescene/widgets/vos_mini_card.h"

#include <gtest/gtest.h>

#include "core/fonts.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_card_param.h"
#include "graphics/font_data.h"
#include "support/game/battlescene/widgets/vos_widget_test_fixture.h"

namespace {

using namespace vos_widget_test;

// Shift 16 picks red, 8 green and 0 blue.
int Channel(uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

// Places each card at (100, 50), so a sampled point minus that corner is the offset used in the
// drawing code: (110, 70) lies at (10, 20) on the card.
class VosMiniCardTest : public VosWidgetTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the font image is written into its m_Folder. Solid
        // glyphs make a label testable by a single pixel.
        VosWidgetTest::SetUp();
        // The label font: every glyph a solid white 8 x 8 block.
        const GxWString path = m_Folder.Join(u"font6.png");
        std::vector<uint32_t> pixels(128 * 64, kWhite);
        ASSERT_EQ(GxSavePngFile(path, 128, 64, pixels.data()), 1);
        ASSERT_TRUE(GxGetBitmapFont(VosTaskUIMiniCardIs::kFontLabel)
                        ->CreateFixed(u"F", path, 32, 127, 8, 8, 16, 8, 10, 1));
    }
    void TearDown() override {
        // The font is looked up by a global index rather than held by the fixture, so it is
        // released here, before the base tears down.
        GxGetBitmapFont(VosTaskUIMiniCardIs::kFontLabel)->Release();
        VosWidgetTest::TearDown();
    }
    // A null card is allowed and gives an empty slot. The widget is created under m_Scene and no
    // test deletes it directly.
    VosTaskUIMiniCardIs* MakeCard(VosCardParam* card) {
        auto* mini = new VosTaskUIMiniCardIs(m_Scene, u"vos_mini_card", 0);
        mini->SetPos(GxVector3(100, 50, 0));
        mini->SetCard(card);
        return mini;
    }
};

TEST_F(VosMiniCardTest, AnIdOutsideThePoolLeavesOnlyTheBackAndTakesNoClick) {
    VosTaskUIMiniCardIs* mini = MakeCard(nullptr);
    mini->m_IsBack = true;
    // No pool card has this id, so the lookup ends in a null card and entity id 0 while m_IsBack
    // still brings up the back.
    mini->SetValue(987654.0);
    EXPECT_EQ(mini->GetCard(), nullptr);
    EXPECT_EQ(mini->GetCardEntityID(), 0u);
    m_World.MakeCurrent(0, m_Scene);
    DrawAndRead(mini);
    EXPECT_TRUE(GxGpuColorNear(At(110, 60), kBack));
    EXPECT_EQ(mini->OnMouseLeftDown(GxVector2(110, 60), 0, false), 0);
    EXPECT_TRUE(m_Scene->TakeCodes().empty());

    // A valid id on the same widget must recover it: the face replaces the back although m_IsBack
    // is still set, because the card is not covered.
    VosCardParam* wolf = PoolCard(1);
    mini->SetValue(IdOf(wolf));
    EXPECT_EQ(mini->GetCard(), wolf);
    DrawAndRead(mini);
    EXPECT_TRUE(GxGpuColorNear(At(110, 70), kFace));
}

TEST_F(VosMiniCardTest, ABattlePanelCardThatIsNotClickableHoversWithoutClicksAndIsDimmed) {
    VosTaskUIMiniCardIs* mini = MakeCard(PoolCard(1));
    mini->m_IsBattlePanel = true;
    mini->m_IsClickable = false;
    m_World.MakeCurrent(0, m_Scene);
    // Moving on and off the card leaves the codes 7 and 8. The click between them must add no
    // third code, as the card is not clickable.
    MoveTo(110, 70);
    m_World.manager->DispatchMouseLeftDown(GxVector2(110, 70), 0);
    MoveTo(10, 10);
    Step(2);
    EXPECT_EQ(m_Scene->TakeCodes(), (std::vector<int32_t>{7, 8}));
    DrawAndRead(mini);
    // Black at 0.5 halves each channel of the face, hence 0xFF403020, with 3 steps of tolerance
    // for rounding.
    EXPECT_TRUE(GxGpuColorNear(At(110, 70), 0xFF403020, 3)) << std::hex << At(110, 70);

    // Waiting to revive: a red tint instead; no countdown (-1) dims.
    mini->GetCard()->m_ReviveCount = 2;
    DrawAndRead(mini);
    // Red at 0.3 keeps 0.7 of the face. With a face of about twice the dimmed colour, red becomes
    // 128 * 0.7 + 76.5, about 166 (above 0x98), and blue 64 * 0.7, about 45 (below 0x38).
    EXPECT_GT(Channel(At(110, 70), 16), 0x98);
    EXPECT_LT(Channel(At(110, 70), 0), 0x38);
    mini->GetCard()->m_ReviveCount = -1;
    DrawAndRead(mini);
    EXPECT_TRUE(GxGpuColorNear(At(110, 70), 0xFF403020, 3));
}

TEST_F(VosMiniCardTest, TheHighlightIsWhiteRedWhileAnOwnerSaysSoAndWhiteAgainAfterLeaving) {
    VosTaskUIMiniCardIs* mini = MakeCard(PoolCard(1));
    m_World.MakeCurrent(0, m_Scene);
    MoveTo(110, 70);
    Step();
    DrawAndRead(mini);
    const uint32_t white = At(110, 70);
    // Half white lifts a blue of about 64 to about 160, well over 0x80.
    EXPECT_GT(Channel(white, 0), 0x80) << std::hex << white;
    EXPECT_GT(Channel(white, 8), 0x90);
    mini->m_IsHighlightOK = false;
    DrawAndRead(mini);
    const uint32_t red = At(110, 70);
    // Half red brings red to about 192 and halves blue to about 32, so the two bounds tell it from
    // the white highlight.
    EXPECT_GT(Channel(red, 16), 0xB0) << std::hex << red;
    EXPECT_LT(Channel(red, 0), 0x30);
    MoveTo(10, 10);
    Step(2);
    // The test never sets the flag back itself: leaving the card does, so an owner has to clear it
    // again on the next hover.
    EXPECT_TRUE(mini->m_IsHighlightOK);
    EXPECT_EQ(m_Scene->TakeCodes(), (std::vector<int32_t>{7, 8}));
    DrawAndRead(mini);
    EXPECT_TRUE(GxGpuColorNear(At(110, 70), kFace));
}

TEST_F(VosMiniCardTest, TheBlinkPulsesEveryNinetyFrames) {
    EXPECT_FLOAT_EQ(VosTaskUIMiniCardIs::BlinkAlpha(0), 0.0f);
    EXPECT_NEAR(VosTaskUIMiniCardIs::BlinkAlpha(45), 0.5f, 1e-6f);
    EXPECT_NEAR(VosTaskUIMiniCardIs::BlinkAlpha(90), 0.0f, 1e-6f);
    EXPECT_NEAR(VosTaskUIMiniCardIs::BlinkAlpha(135), 0.5f, 1e-6f);
    VosTaskUIMiniCardIs* mini = MakeCard(PoolCard(1));
    mini->m_IsBlink = true;
    m_World.MakeCurrent(0, m_Scene);
    DrawAndRead(mini);
    EXPECT_TRUE(GxGpuColorNear(At(110, 70), kFace)) << "frame 0: nothing";
    // The frame count starts at 0, where the fill is fully transparent, and 45 steps bring it to
    // the peak of 0.5.
    Step(45);
    EXPECT_EQ(mini->GetFrameCount(), 45);
    DrawAndRead(mini);
    EXPECT_GT(Channel(At(110, 70), 0), 0x80) << "frame 45: half white";
}

TEST_F(VosMiniCardTest, CoveredCardsHideTheirNumbersAndShowTheBackWhenAsked) {
    VosTaskUIMiniCardIs* mini = MakeCard(PoolCard(1));
    m_World.MakeCurrent(0, m_Scene);
    DrawAndRead(mini);
    // The bar starts at (104, 158), which is the corner plus (4, 108), and the sample lies 29
    // pixels along it. The shield icon starts at (160, 74), one pixel before its sample.
    EXPECT_TRUE(GxGpuColorNear(At(133, 158), kWhite)) << "the bar of a guardian at (4, 108)";
    EXPECT_TRUE(GxGpuColorNear(At(161, 75), kGrey)) << "the shield icon";

    // Panel and not clickable would normally dim the card, so an unchanged face shows that
    // covering it wins. The back appears only once m_IsBack is set as well.
    mini->m_IsCovered = true;
    mini->m_IsBattlePanel = true;
    mini->m_IsClickable = false;
    DrawAndRead(mini);
    EXPECT_TRUE(GxGpuColorNear(At(110, 70), kFace)) << "no dimming";
    EXPECT_TRUE(GxGpuColorNear(At(133, 158), kBlack)) << "no numbers";
    mini->m_IsBack = true;
    DrawAndRead(mini);
    EXPECT_TRUE(GxGpuColorNear(At(110, 70), kBack));
}

TEST_F(VosMiniCardTest, ALeaderShowsManaInsteadOfShieldsWithItsBarSixteenHigher) {
    VosCardParam* leader = PoolCard(1);
    leader->m_IsLeader = true;
    VosTaskUIMiniCardIs* mini = MakeCard(leader);
    m_World.MakeCurrent(0, m_Scene);
    DrawAndRead(mini);
    // 50 + 92 is 142, the top of the leader's bar. The label at (5, 104) starts at (105, 154), so
    // its sample is one pixel inside the first solid glyph.
    EXPECT_TRUE(GxGpuColorNear(At(133, 142), kWhite)) << "the bar at (4, 92)";
    EXPECT_TRUE(GxGpuColorNear(At(161, 75), kBlack)) << "no shield icon";
    EXPECT_TRUE(GxGpuColorNear(At(106, 155), kWhite)) << "\"MP\" at (5, 104)";
}

TEST_F(VosMiniCardTest, ASpellsCostIsGreenOnlyWhenAReductionLowersACostAboveOne) {
    struct Case {
        int32_t cost;
        float reduction;
        uint32_t colour;
    };
    // A cost of 1 with a reduction, a cost of 3 with one, and a cost of 3 without: only the middle
    // case meets both conditions for green.
    for (const Case& c : {Case{1, 1.5f, kWhite}, Case{3, 1.5f, 0xFF00CC00u}, Case{3, 0.0f, kWhite}}) {
        // The cost lives in the shared card table, so it is rewritten for each case before the
        // spell is fetched.
        m_Tables->m_Card.GetRecord(2)->Cost = c.cost;
        VosCardParam* spell = PoolCard(2);
        spell->m_Corrections[kVosCorrCostReduction] = c.reduction;
        VosTaskUIMiniCardIs* mini = MakeCard(spell);
        m_World.MakeCurrent(0, m_Scene);
        DrawAndRead(mini);
        // The cost is drawn at (70, 6), so its first glyph starts at (170, 56) and the sample
        // falls 3 pixels inside it.
        EXPECT_TRUE(GxGpuColorNear(At(173, 59), c.colour)) << c.cost << " " << std::hex << At(173, 59);
        // The reduction is truncated to a whole number: 3 with 1.5 gives 2, and a cost of 1 is
        // left as it is.
        EXPECT_EQ(spell->GetEffectiveCost(),
                  c.cost >= 2 ? c.cost - static_cast<int32_t>(c.reduction) : c.cost);
        // Killed and stepped so that the next case's card is alone at this spot.
        mini->Kill();
        Step();
    }
}

// Each key is tried first where it must do nothing and then where it must work, so a key that is
// simply dead can't pass.
TEST_F(VosMiniCardTest, DeveloperKeysWorkOnlyInDebugModeOnTheCardUnderTheCursor) {
    VosCardParam* wolf = PoolCard(1);
    VosTaskUIMiniCardIs* mini = MakeCard(wolf);
    mini->m_IsBattlePanel = true;
    m_World.MakeCurrent(0, m_Scene);
    MoveTo(110, 70);
    m_World.manager->OnKeyDown(kVosKeyPlus, 0);
    EXPECT_EQ(wolf->m_LV, 1) << "not in debug mode";
    m_World.config->m_DebugModeFlag = true;
    m_World.manager->OnKeyDown(kVosKeyMinus, 0);
    // Level 1 is the floor for the minus key.
    EXPECT_EQ(wolf->m_LV, 1) << "minus at level 1";
    m_World.manager->OnKeyDown(kVosKeyPlus, 0);
    EXPECT_EQ(wolf->m_LV, 2);
    m_World.manager->OnKeyDown(kVosKeyNoRevive, 0);
    EXPECT_TRUE(wolf->IsConditionActive(kVosCondPreventRevive));
    wolf->m_ReviveCount = 2;
    m_World.manager->OnKeyDown(kVosKeyRevive, 0);
    EXPECT_EQ(wolf->m_ReviveCount, 2) << "barred from reviving";
    // Clearing the condition is all that changes between the two revive presses, so it alone
    // explains why the count now drops from 2 to 0.
    wolf->m_Conditions[kVosCondPreventRevive].m_Active = false;
    m_World.manager->OnKeyDown(kVosKeyRevive, 0);
    EXPECT_EQ(wolf->m_ReviveCount, 0);
    // Off the card nothing changes.
    MoveTo(10, 10);
    Step();
    m_World.manager->OnKeyDown(kVosKeyPlus, 0);
    EXPECT_EQ(wolf->m_LV, 2);
}

}  // namespace

namespace {

TEST_F(VosMiniCardTest, ADraggedCardIsDrawnWithItsCornerOffTheCursor) {
    VosTaskUIMiniCardIs* mini = MakeCard(PoolCard(1));
    m_World.MakeCurrent(0, m_Scene);
    m_Cursor.MoveTo(150, 100);
    ASSERT_TRUE(GxGraphics::BeginScene());
    // DrawAtCursor is called directly here, so the target is cleared by hand; otherwise leftover
    // pixels could satisfy the checks below.
    GxGraphics::Clear(kGxGpuClearTarget, kBlack, 1.0f, 0, nullptr);
    GxGraphics::EndScene();
    mini->DrawAtCursor();
    ReadBackBuffer();
    // The 40 x 56 face from (106, 38); its own place (100, 50) stays empty.
    EXPECT_TRUE(GxGpuColorNear(At(107, 39), kFace));
    // The face ends at 106 + 40 and 38 + 56, so (145, 93) is its last pixel and (105, 60) lies one
    // pixel outside its left edge.
    EXPECT_TRUE(GxGpuColorNear(At(145, 93), kFace));
    EXPECT_TRUE(GxGpuColorNear(At(105, 60), kBlack));
}

}  // namespace
