#include "app/start_scenes.h"

#include <gtest/gtest.h>

#include "core/core.h"
#include "core/system_config.h"
#include "core/task_manage.h"

namespace {

struct StartedScenes {
    GxCore core;
    GxTaskManage* manager = nullptr;
    GxTaskBase* root = nullptr;
    GxPlayerStartScenes scenes;

    explicit StartedScenes(GxWString startLabel = {}) {
        GxCore::SetInstance(&core);
        core.CreateSystemConfig();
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

TEST(GxPlayerStartScenesTest, TheBootSceneStaysUntilAScenesNameIsThere) {
    StartedScenes s;
    ASSERT_NE(s.manager->FindTaskByName(u"SeqSystem"), nullptr);
    for (int32_t i = 0; i < 3; ++i) s.Step();
    EXPECT_EQ(s.Current(), u"SeqBoot") << "no title scene yet: the boot scene stays";

    new GxSeqBase(s.root, u"SeqTitle");
    s.Step();
    s.Step();
    EXPECT_EQ(s.Current(), u"SeqTitle");
}

TEST(GxPlayerStartScenesTest, TheTestBootSequenceComesFirst) {
    StartedScenes s;
    s.core.GetSystemConfig()->m_TestBootSequence = u"SeqTest";
    new GxSeqBase(s.root, u"SeqTitle");
    new GxSeqBase(s.root, u"SeqTest");
    for (int32_t i = 0; i < 3; ++i) s.Step();
    EXPECT_EQ(s.Current(), u"SeqTest");
}

TEST(GxPlayerStartScenesTest, AStartLabelGoesToTheNovelSceneBeforeAnyOther) {
    StartedScenes s(u"bench");
    s.core.GetSystemConfig()->m_TestBootSequence = u"SeqTest";
    new GxSeqBase(s.root, u"SeqTitle");
    new GxSeqBase(s.root, u"SeqTest");
    new GxSeqBase(s.root, u"SeqVynMain");
    for (int32_t i = 0; i < 3; ++i) s.Step();
    EXPECT_EQ(s.Current(), u"SeqVynMain");
}

}  // namespace
