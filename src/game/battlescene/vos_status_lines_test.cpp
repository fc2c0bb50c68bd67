// The hub's and the deck-edit screen's count lines: their texts and colours.
#include "game/battlescene/vos_status_lines.h"

#include <gtest/gtest.h>

#include "foundation/text_convert.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_user_data.h"

namespace {

class VosStatusLinesTest : public VosBattleTestBase {};

TEST_F(VosStatusLinesTest, CountsArePaddedToTheirWidthsAndANegativeDeckCountIsRed) {
    auto* hub = new VosTaskMainStrParam(m_World.root, u"vos_world_param");
    struct Case {
        int32_t owned;
        const char* text;
    };
    // The count is padded with spaces to four places, so 5 gets three of them and 1999 none.
    for (const Case& c : {Case{1999, "1999/2000"}, Case{5, "   5/2000"}, Case{0, "   0/2000"}}) {
        hub->m_CardCount = c.owned;
        EXPECT_EQ(GxWideToUtf8(hub->GetCountText()), c.text);
    }
    VosGetUserData().m_Money = 1234;
    EXPECT_EQ(GxWideToUtf8(VosTaskMainStrParam::GetMoneyText()), "  1234");

    auto* deck = new VosTaskDeckEditStrParam(m_World.root, u"vos_deckedit_overlay", 0);
    deck->m_SpellTrapCount = 7;
    // One space pads the single digit to two places.
    EXPECT_EQ(GxWideToUtf8(deck->GetText()), " 7/30");
    EXPECT_EQ(deck->GetColor(), 0xFFFFFFFFu);
    // The minus sign takes the second place, so -1 is not padded, and being below zero it turns
    // the colour from white to red; the check with 7 above covers the white side.
    deck->m_SpellTrapCount = -1;
    EXPECT_EQ(GxWideToUtf8(deck->GetText()), "-1/30");
    EXPECT_EQ(deck->GetColor(), 0xFFFF0000u);
}

}  // namespace
