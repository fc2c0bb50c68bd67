/*
 * Checks the battle helpers against values worked out by hand or replayed from a seeded generator.
 * The bit count runs alone, while the other tests use the battle fixture for its tables, cards and
 * recording staging. The voice test plays through the battle scene and reads the result from the
 * staging's list, which is emptied after each step so that one step's calls do not show in the
 * next.
 */
#include "game/battle/vos_battle_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/random.h"
#include "game/battle/vos_battle_test_fixture.h"

namespace {

using Calls = std::vector<std::string>;

class VosBattleHelpersTest : public VosBattleTestBase {};

TEST_F(VosBattleHelpersTest, LayerNamesGiveTheEnemysOnlyForSide1) {
    // 0 is the player's usual side; -1 and 2 show that values outside the pair also get the
    // player's names.
    for (int32_t side : {0, 1, -1, 2}) {
        SCOPED_TRACE(side);
        const bool enemy = side == 1;
        EXPECT_EQ(VosGetBattleCardLayerName(side),
                  enemy ? u"vos_battlecard_enemy" : u"vos_battlecard_player");
        EXPECT_EQ(VosGetDeckCardLayerName(side), enemy ? u"vos_deckcard_enemy" : u"vos_deckcard_player");
        EXPECT_EQ(VosGetSetTrapCardLayerName(side),
                  enemy ? u"vos_settrapcard_enemy" : u"vos_settrapcard_player");
    }
}

TEST(VosCountBits32Test, CountsTheSetBitsOfTheWholeWord) {
    // The top bit alone and the full word catch a shift or sum that loses the high byte.
    const struct {
        uint32_t word;
        int32_t bits;
    } cases[] = {{0u, 0},
                 {1u, 1},
                 {0x80000000u, 1},
                 {0xFFFFFFFFu, 32},
                 {0x55555555u, 16},
                 {0xF0F0F00Fu, 16},
                 {1u << 13 | 1u << 9 | 1u, 3}};
    for (const auto& c : cases) EXPECT_EQ(VosCountBits32(c.word), c.bits) << std::hex << c.word;
}

TEST_F(VosBattleHelpersTest, CardInfoPlateIsOffsetByKindSideAndSlot) {
    MakeFullDecks();
    m_Battle->InitBattle();
    GxMatrix identity;
    identity.SetIdentity();
    struct Case {
        int32_t side, position;
        float dx, dy;
    };
    // Position 0 is the leader, and positions 1 to 3 are guardian slots 0 to 2. An enemy at
    // position 1 expects -64 + 40 = -24, a player's card there -64 - 10 = -74.
    const Case cases[] = {{0, 0, -68, 69}, {0, 1, -74, 65}, {0, 2, -64, 65}, {0, 3, -64, 65},
                          {1, 0, -68, 32}, {1, 1, -24, 40}, {1, 2, -64, 40}, {1, 3, -74, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " position " << c.position);
        const VosTaskBattleCard* card = BattleCard(c.position, c.side);
        const GxVector3 at = card->GetWorldPos();
        // The identity matrix leaves the world position as it is, so the differences below are the
        // offsets alone.
        const GxVector4 plate = VosCalcCardInfoScreenPosWith(card, identity);
        EXPECT_FLOAT_EQ(plate.x, at.x + c.dx);
        EXPECT_FLOAT_EQ(plate.y, at.y + c.dy);
        EXPECT_FLOAT_EQ(plate.z, at.z);
        EXPECT_EQ(plate.w, 0.0f);
    }
    // Without a card the actor is offset as a player's plain card.
    VosTaskBattleCard* empty = BattleCard(2, 1);
    // Position 2 is slot 1, which has no sideways shift, so losing the card changes only y, from
    // the enemy's 40 to 65.
    empty->m_pCardParam = nullptr;
    const GxVector4 plate = VosCalcCardInfoScreenPosWith(empty, identity);
    EXPECT_FLOAT_EQ(plate.x, empty->GetWorldPos().x - 64.0f);
    EXPECT_FLOAT_EQ(plate.y, empty->GetWorldPos().y + 65.0f);
    const GxVector4 none = VosCalcCardInfoScreenPosWith(nullptr, identity);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
}

TEST_F(VosBattleHelpersTest, EffectRowsAreFoundByNameAndRow0OtherwiseAndFieldAttacksAreFive) {
    // Row 0 gets its own timing so that the fallback for an unknown name can be told from a real
    // hit.
    m_Tables->m_Effect.GetRecord(0)->AttackTiming = 11;
    DBEffectRow& hit = *m_Tables->m_Effect.GetRecord(3);
    hit.ID = 3;
    hit.Name = u"EFE_HIT";
    hit.AttackTiming = 42;
    m_Tables->m_Effect.AddNameMap(u"EFE_HIT", 3);
    EXPECT_EQ(VosGetEffectAttackTiming(u"EFE_HIT"), 42);
    EXPECT_EQ(VosGetEffectAttackTiming(u"EFE_NOPE"), 11);
    // Comparing addresses shows that the table's own row comes back, not a copy.
    EXPECT_EQ(&VosGetEffectData(u"EFE_HIT"), &hit);
    EXPECT_TRUE(VosIsFieldAttackEffect(u"EFE_FIELDATK_DARK"));
    EXPECT_FALSE(VosIsFieldAttackEffect(u"EFE_POWERUP"));
}

TEST_F(VosBattleHelpersTest, BattleVoicesPickOneVariantOfTheKindOnlyWhileVoicesAreOn) {
    DBVosVoiceRow& row = *m_Tables->m_Voice.GetRecord(2);
    row.ID = 2;
    row.Name = u"Rival";
    row.VoicePath = u"voice/rival/";
    row.VoiceVolumeID = 4;
    m_Tables->m_Voice.AddNameMap(u"Rival", 2);
    // Only entries of kind 13 are filled here, and the empty-variant check below relies on entry 0
    // staying empty.
    const int32_t start = VosBattleVoiceStart(13);
    for (int32_t i = 0; i < VosBattleVoiceVariants(13); ++i)
        row.Voice[start + i] = u"win" + GxWString(1, u'0' + i);
    VosGetUserData().m_BattleParam.m_EnemyName = u"Rival";

    // The pick is the voices' own generator's draw modulo the kind's variants.
    // The seed is one whose second and third draws pick different variants,
    // so that a draw taken while the voices are off shows in the next pick.
    const int32_t variants = VosBattleVoiceVariants(13);
    const auto picks = [variants](uint32_t seed) {
        GxMTState state;
        GxMTSeed(seed, state);
        std::vector<int32_t> drawn;
        for (int32_t i = 0; i < 3; ++i) drawn.push_back(GxRandomRange(32767, state) % variants);
        return drawn;
    };
    // Needs a kind with at least two variants: with one, the picks would stay equal and the search
    // would not end.
    uint32_t seed = 7;
    while (picks(seed)[1] == picks(seed)[2]) ++seed;
    const std::vector<int32_t> expected = picks(seed);
    const auto voice = [](int32_t pick) { return "Voice 4 voice/rival/win" + std::to_string(pick) + ".ogg"; };
    m_Battle->SeedVoices(seed);
    m_Battle->PlayBattleVoice(13);
    EXPECT_EQ(m_Staging.Take(), (Calls{voice(expected[0])}));

    // Off: nothing plays and the voices' generator draws nothing: the next
    // pick is its second draw.
    m_Config.m_EnableBattleVoice = false;
    m_Battle->PlayBattleVoice(13);
    EXPECT_TRUE(m_Staging.Take().empty());
    m_Config.m_EnableBattleVoice = true;
    m_Battle->PlayBattleVoice(13);
    EXPECT_EQ(m_Staging.Take(), (Calls{voice(expected[1])}));

    // An empty variant plays nothing.
    EXPECT_FALSE(VosPlayVoiceVariant(row, 0, [](int32_t, const GxWString&) { return true; }));
    // The entry at start was filled above, so the answer is the player's own true.
    EXPECT_TRUE(VosPlayVoiceVariant(row, start, [](int32_t, const GxWString&) { return true; }));
}

}  // namespace
