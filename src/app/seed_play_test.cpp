// The player's --seed through the program's core: every generator the game
// draws from starts from the seed once the first scene is entered, so one
// seed draws alike in two runs and another seed differs.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/random.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battlescene/vos_battle_camera.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "platform/sys/crt_random.h"
#include "support/app/demo_play_fixture.h"

namespace {

using namespace demo_play;

// At the first presented frame: draws of the rules' two generators and the
// offsets of a shake of the battle camera; then the run ends.
class FirstFrameDraws final : public GxFrameObserverBase {
public:
    void OnFramePresented(GxCore& core) override {
        if (m_Done) return;
        m_Done = true;
        core.RequestQuit();
        GxTaskManage* manager = core.GetTaskManage();
        const GxSeqWorker* worker = manager->GetSeqWorker(0);
        m_Scene = worker != nullptr && worker->m_Current != nullptr ? worker->m_CurrentName : GxWString();
        for (int32_t i = 0; i < 4; ++i) {
            m_Shared.push_back(GxMTGenerate(GxGetGlobalMTState()));
            m_Crt.push_back(GxSysGlobalCrtRandom().Next());
        }
        auto* battle = dynamic_cast<SeqVosBattle*>(manager->FindTaskByName(u"SeqVosBattle"));
        auto* view = battle != nullptr ? dynamic_cast<VosBattleStagingView*>(&battle->GetStaging()) : nullptr;
        VosTaskBattleCamera* camera = view != nullptr ? view->GetCamera() : nullptr;
        if (camera == nullptr) return;
        camera->m_IsShaking = true;
        camera->m_ShakeAmplitude = GxVector4(40.0f, 40.0f, 0.0f, 0.0f);
        camera->m_ShakeLength = -1;
        camera->m_ShakeDelay = 0;
        for (int32_t i = 0; i < 4; ++i) {
            camera->Update(0, 16'667);
            m_Shake.push_back(static_cast<int32_t>(camera->m_ShakeOffset.x));
            m_Shake.push_back(static_cast<int32_t>(camera->m_ShakeOffset.y));
        }
        camera->StopShake();
    }

    bool m_Done = false;
    GxWString m_Scene;
    std::vector<uint32_t> m_Shared;  // the engine's shared generator
    std::vector<int32_t> m_Crt;      // the C runtime's
    std::vector<int32_t> m_Shake;
};

FirstFrameDraws RunWithSeed(std::optional<uint32_t> seed) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    FirstFrameDraws draws;
    EXPECT_EQ(RunDemo(draws, [&](GxPlayerServices& services) { services.SetSeed(seed); }), 0);
    return draws;
}

}  // namespace

TEST(SeedPlayTest, OneSeedDrawsAlikeInTwoRunsAndAnotherSeedDiffers) {
    const FirstFrameDraws first = RunWithSeed(7);
    ASSERT_TRUE(first.m_Done);
    EXPECT_NE(first.m_Scene, u"") << "the boot scene was entered";
    ASSERT_EQ(first.m_Shake.size(), 8u) << "the card game has its battle camera";
    EXPECT_NE(first.m_Shake, std::vector<int32_t>(8, 0)) << "the shake moved";

    const FirstFrameDraws again = RunWithSeed(7);
    EXPECT_EQ(again.m_Shared, first.m_Shared);
    EXPECT_EQ(again.m_Crt, first.m_Crt);
    EXPECT_EQ(again.m_Shake, first.m_Shake);

    // Each generator on its own: one left on the clock's or its default seed
    // would draw alike here too.
    const FirstFrameDraws other = RunWithSeed(8);
    EXPECT_NE(other.m_Shared, first.m_Shared);
    EXPECT_NE(other.m_Crt, first.m_Crt);
    EXPECT_NE(other.m_Shake, first.m_Shake);
}
