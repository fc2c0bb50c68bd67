#include "app/start_scenes.h"

#include <gtest/gtest.h>

#include "core/core.h"
#include "core/seq_transit.h"
#include "core/system_config.h"
#include "core/task_base.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "support/core/engine_tables_scope.h"

namespace {

struct StartedScenes {
    GxTestEngineTablesScope tables;
    GxCore core;
    GxTaskManage* manager = nullptr;
    GxTaskBase* root = nullptr;
    GxPlayerStartScenes scenes;

    explicit StartedScenes(GxWString startLabel = {}) {
        GxCore::SetInstance(&core);
        core.CreateSystemConfig();
        core.CreateUIManage();
        manager = core.CreateTaskManage();
        root = new GxTaskBase(manager);
        scenes.SetStartLabel(std::move(startLabel));
        scenes.CreateSystemScenes(root);
        manager->ChangeSequence(0, manager->FindTaskByName(u"SeqBoot"), 0, 0);
    }
    ~StartedScenes() { GxCore::SetInstance(nullptr); }
    // One pass of the main loop's scene work.
    void Step() {
        manager->ApplyPendingSequences();
        manager->UpdateAll(0, 0);
    }
    GxWString Current() const {
        const GxSeqWorker* worker = manager->GetSeqWorker(0);
        return worker->m_Current ? worker->m_CurrentName : GxWString();
    }
};

TEST(GxPlayerStartScenesTest, EverySystemSceneIsBuiltAndTheBootSceneLeadsToTheTitle) {
    StartedScenes s;
    for (const char16_t* name : {u"SeqSystem", u"SeqBoot", u"SeqTitle", u"SeqOpening", u"SeqTest"})
        EXPECT_NE(s.manager->FindTaskByName(name), nullptr) << "a system scene is missing";
    for (int32_t i = 0; i < 3; ++i) s.Step();
    EXPECT_EQ(s.Current(), u"SeqTitle");
}

TEST(GxPlayerStartScenesTest, TheTestBootSequenceComesFirst) {
    StartedScenes s;
    s.core.GetSystemConfig()->m_TestBootSequence = u"SeqTest";
    for (int32_t i = 0; i < 3; ++i) s.Step();
    EXPECT_EQ(s.Current(), u"SeqTest");
}

TEST(GxPlayerStartScenesTest, AStartLabelGoesToTheNovelSceneBeforeAnyOther) {
    StartedScenes s(u"bench");
    s.core.GetSystemConfig()->m_TestBootSequence = u"SeqTest";
    new GxSeqBase(s.root, u"SeqVynMain");
    for (int32_t i = 0; i < 3; ++i) s.Step();
    EXPECT_EQ(s.Current(), u"SeqVynMain");
}

// The title cross-fades from the boot scene's picture; the start label's scene
// shows at once, since the boot scene drew nothing to fade from.
TEST(GxPlayerStartScenesTest, OnlyTheStartLabelsSceneShowsWithoutTheCrossFade) {
    const struct {
        const char16_t* label;
        const char16_t* scene;
        bool fading;
    } rows[] = {{u"", u"SeqTitle", true}, {u"bench", u"SeqVynMain", false}};
    for (const auto& row : rows) {
        StartedScenes s(row.label);
        s.core.GetSystemConfig()->m_SeqTransitTime = 400;
        new GxSeqTransitBase(s.root, u"SeqVynMain");
        for (int32_t i = 0; i < 3; ++i) s.Step();
        ASSERT_EQ(s.Current(), row.scene);
        const auto* shown = dynamic_cast<const GxSeqTransitBase*>(s.manager->GetSeqWorker(0)->m_Current);
        ASSERT_NE(shown, nullptr);
        const char* what = row.fading ? "the title" : "the start label's scene";
        EXPECT_EQ(shown->IsTransiting(), row.fading) << what;
        EXPECT_EQ(s.manager->GetSeqWorker(0)->m_MainStarted, !row.fading) << what;
    }
}

}  // namespace
