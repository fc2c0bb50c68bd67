// The attack a face prints in a running battle, where passive skills of the
// side reach the card: no roll of the duel's generator, one number however
// many frames are drawn, and only sure passive effects counted.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/random.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battlescene/vos_card_face.h"

namespace {

class VosCardFaceBattleTest : public VosBattleTestBase {
protected:
    VosCardFaceBattleTest() {
        MakeTwoCardSet(1, 2);
        m_Battle->InitBattle();
        DBVosSkillRow& aura = Skill(20, u"Aura");
        aura.SkillType = 2;
        aura.SkillEffect = 80;  // attack up for the side
        aura.EffectPower = 25;
        aura.TargetRange = 4;
        aura.InvokeRate = 50;
        m_Tables->m_Card.GetRecord(kLeaderCard)->LeaderSkill[1] = Ref(20, u"Aura");
        m_PlayerLeader->BuildSkillParams();
    }
    static bool SameState(const GxMTState& a, const GxMTState& b) {
        return a.m_Index == b.m_Index && std::memcmp(a.m_State, b.m_State, sizeof(a.m_State)) == 0;
    }
};

TEST_F(VosCardFaceBattleTest, AChancePassiveNeitherRollsNorFlickersInThePrintedAttack) {
    const VosSkillParam* strike = m_PlayerGuardian->GetSkillParam(0);
    ASSERT_NE(strike, nullptr);
    const int32_t bare = m_PlayerGuardian->CalcAttack(strike, false, nullptr);
    GxActorVisualParam visual;
    GxMatrix world;
    for (int frames : {10, 200}) {
        const GxMTState before = GxGetGlobalMTState();
        for (int frame = 0; frame < frames; ++frame) {
            VosCardFace face(*m_PlayerGuardian);
            face.DrawSkillInfo(GxVector2(), visual, m_Battle, &world);
            float correction = -1.0f;
            EXPECT_EQ(face.CalcShownAttack(strike, m_Battle, &correction), bare) << frame;
            EXPECT_FLOAT_EQ(correction, 0.0f);
        }
        EXPECT_TRUE(SameState(before, GxGetGlobalMTState())) << frames;
    }
    // The rules still roll for it.
    const GxMTState before = GxGetGlobalMTState();
    m_PlayerGuardian->CalcAttack(strike, false, m_Battle);
    EXPECT_FALSE(SameState(before, GxGetGlobalMTState()));

    // A sure passive counts: 25 % more, and the correction that colours it green.
    m_Tables->m_Skill.GetRecord(20)->InvokeRate = 100;
    float correction = 0.0f;
    const auto corrections = m_PlayerGuardian->m_Corrections;
    const float base = m_PlayerGuardian->CalcBaseAttack() * strike->GetAttackRate();
    EXPECT_EQ(VosCardFace(*m_PlayerGuardian).CalcShownAttack(strike, m_Battle, &correction),
              VosTruncate((0.25f + m_PlayerGuardian->m_AtkBias) * base));
    EXPECT_FLOAT_EQ(correction, 0.25f);
    EXPECT_EQ(std::memcmp(corrections.data(), m_PlayerGuardian->m_Corrections.data(),
                          sizeof(float) * corrections.size()),
              0);
}

}  // namespace
