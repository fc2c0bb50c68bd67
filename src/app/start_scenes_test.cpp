/*
 * Builds the system scenes on a real core and task manager and checks which scene the boot scene
 * hands over to on sequence worker 0. The fixture's constructor does the whole set-up and asks for
 * the boot scene. A test then loads a story, changes the configuration or adds a scene, and must
 * do so before its first Step. After three steps it reads the outcome from Current, the worker's
 * state or IsStartRefused.
 */
#include "app/start_scenes.h"

#include <gtest/gtest.h>

#include "core/core.h"
#include "core/seq_transit.h"
#include "core/system_config.h"
#include "core/task_base.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "foundation/text_convert.h"
#include "script/script_host.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/game_folder.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_program_builder.h"
#include "support/script/kiv_test_source.h"

namespace {

// Members are destroyed in reverse order: the scenes go first, and the core goes before the engine
// tables and the game folder it was built over.
struct StartedScenes {
    GxTestGameFolder game;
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
    ~StartedScenes() {
        // The script system is ended only when LoadStory began it, and while the core is still the
        // registered instance.
        if (storyLoaded) GxKivSystemTerm();
        GxCore::SetInstance(nullptr);
    }
    // A story holding the global label, loaded by the script host.
    void LoadStory(const char16_t* label) {
        GxKiv program;
        // The label becomes a source line with a star in front, so "bench" is written as "*bench",
        // followed by a line that exits.
        GxTestKivScriptBuilder main(program, u"main");
        GxTestKivSource(main, {GxWString(u"*") + label, u"EXIT()"});
        game.Write("bincode/kivcode.qvb", GxTestSaveKivImage(program, GxTestContentWriter::Text));
        GxKivSystemInit(&core);
        // Set before the load is checked, so the destructor ends the script system even when the
        // load fails. The assertion leaves only this method; the test itself goes on.
        storyLoaded = true;
        ASSERT_TRUE(GxKivLoadBinCode());
    }
    bool storyLoaded = false;
    // One pass of the main loop's scene work.
    void Step() {
        manager->ApplyPendingSequences();
        manager->UpdateAll(0, 0);
    }
    GxWString Current() const {
        const GxSeqWorker* worker = manager->GetSeqWorker(0);
        // An empty name means the worker has no current scene, whatever m_CurrentName holds.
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
    s.LoadStory(u"bench");
    // Both starts are set, so reaching the novel scene shows that the label wins over the test
    // boot sequence.
    s.core.GetSystemConfig()->m_TestBootSequence = u"SeqTest";
    new GxSeqBase(s.root, u"SeqVynMain");
    for (int32_t i = 0; i < 3; ++i) s.Step();
    EXPECT_EQ(s.Current(), u"SeqVynMain");
    EXPECT_FALSE(s.scenes.IsStartRefused());
}

// A start label the story lacks is refused, as a dungeon or a duel that
// cannot be set up is: the run ends instead of staying on the boot scene.
TEST(GxPlayerStartScenesTest, AStartLabelTheStoryLacksIsRefusedAndEndsTheRun) {
    StartedScenes s(u"nosuchlabel");
    s.LoadStory(u"bench");
    // The target scene exists, so staying out of it comes from the unknown label and not from a
    // missing scene.
    new GxSeqBase(s.root, u"SeqVynMain");
    for (int32_t i = 0; i < 3; ++i) s.Step();
    EXPECT_TRUE(s.scenes.IsStartRefused());
    EXPECT_NE(s.Current(), u"SeqVynMain");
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
        if (*row.label) s.LoadStory(row.label);
        s.core.GetSystemConfig()->m_SeqTransitTime = 400;
        // A transit scene rather than a bare GxSeqBase, because the cast below has to succeed for
        // the fade to be read.
        new GxSeqTransitBase(s.root, u"SeqVynMain");
        for (int32_t i = 0; i < 3; ++i) s.Step();
        ASSERT_EQ(s.Current(), row.scene);
        const auto* shown = dynamic_cast<const GxSeqTransitBase*>(s.manager->GetSeqWorker(0)->m_Current);
        ASSERT_NE(shown, nullptr);
        const char* what = row.fading ? "the title" : "the start label's scene";
        EXPECT_EQ(shown->IsTransiting(), row.fading) << what;
        // The main part waits for the fade: the title row expects a running transit and no main
        // part yet, the label row the reverse.
        EXPECT_EQ(s.manager->GetSeqWorker(0)->m_MainStarted, !row.fading) << what;
    }
}

}  // namespace
