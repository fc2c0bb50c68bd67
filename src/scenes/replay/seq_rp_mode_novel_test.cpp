// A replay end to end: the entry chosen in the replay list runs its label in
// the main novel scene, which comes back to the list when the script stops,
// because the list's replay flag is still set.
#include <gtest/gtest.h>

#include <memory>

#include "scenes/replay/seq_rp_mode.h"
#include "scenes/savedata/user_data.h"
#include "scenes/savedata/user_data_perman.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "support/novel/vyn_test_fixture.h"
#include "support/script/kiv_program_builder.h"

namespace {

// The novel scene asks the game data the program lends it: here, as in the
// program, the engine's game data record.
class ReplayGameData : public VynFakeGameData {
public:
    bool IsReplayMode() const override {
        const auto* data = dynamic_cast<const GxUserData*>(GxCore::GetInstance()->GetUserData());
        return data && data->m_ReplayMode;
    }
};

class SeqRPModeNovelTest : public VynSceneFixture {
protected:
    SeqRPModeNovelTest() {
        m_World.config->m_NoSound = true;
        m_World.core.SetUserData(std::make_unique<GxUserData>(m_World.core));
        m_World.core.SetUserDataPerman(std::make_unique<GxUserDataPerman>(&m_World.core));
        m_Previous = VynSetServices({&m_ReplayData, &m_Sound, &m_Perman});
        m_Layouts += VynTestLayoutRow("90", "$UI:SeqRPMode", "btn", "btn_rpselect", "0", "10");
    }
    ~SeqRPModeNovelTest() override {
        VynSetServices(m_Previous);
        GxGetKivSystem().Term();
    }
    void Step(int32_t ms = 16) { m_World.manager->UpdateAll(0, int64_t{ms} * 1000); }
    GxWString Current() const { return m_World.manager->GetSeqWorker(0)->m_CurrentName; }

    ReplayGameData m_ReplayData;
    VynServices m_Previous;
};

TEST_F(SeqRPModeNovelTest, TheReplayedLabelRunsInTheNovelSceneAndTheListComesBack) {
    GxKivSystem& script = GxGetKivSystem();
    script.Init(&m_World.core);
    GxTestKivScriptBuilder main(*script.GetKiv(), u"main");
    main.Label(u"rp_one").Line().Line();
    script.GetWorker()->InitVariables();
    // Without page buttons the list shows page 0: row 0 is its first entry.
    m_Tables.Tables().m_RPMode.GetRecord(0)->Label = u"rp_one";
    dynamic_cast<GxUserDataPerman*>(m_World.core.GetUserDataPerman())->PassAllReplayLabels();
    Build();
    auto* list = new SeqRPMode(m_World.root);
    m_World.MakeCurrent(0, list);

    list->FindWidget(u"btn_rpselect")->RaiseEvent(kUIEventLButtonDown);
    Step();
    m_World.manager->ApplyPendingSequences();
    ASSERT_EQ(Current(), u"SeqVynMain");
    EXPECT_TRUE(script.GetWorker()->IsRunning());
    // The scene's fade-in, the global fade, then the script to its end.
    for (int32_t i = 0; i < 100 && !m_World.manager->GetSeqWorker(0)->m_Pending; ++i) Step(16);
    m_World.manager->ApplyPendingSequences();
    EXPECT_FALSE(script.GetWorker()->IsRunning());
    EXPECT_EQ(Current(), u"SeqRPMode");
}

}  // namespace
