#include "app/player_services.h"

#include <gtest/gtest.h>

#include "anim2d/nc_core_service.h"
#include "anim2d/nc_project_factory.h"
#include "core/shared_asset.h"
#include "script/builtin_default.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "support/anim2d/anim2d_fixture.h"

namespace {

TEST(GxPlayerServicesTest, TheScriptHostIsTheScriptLibrarysWithTheSaveFolderForItsDumps) {
    GxPlayerScriptHost host;
    host.Init(nullptr);
    ASSERT_NE(host.GetBinder(), nullptr);
    ASSERT_NE(GxGetKivSystem().GetBuiltinDefault(), nullptr);
    host.SetSaveFolder(u"/home/player/Documents/Game_SAVE/");
    EXPECT_EQ(GxGetKivSystem().GetBuiltinDefault()->GetSaveFolder(), u"/home/player/Documents/Game_SAVE/");
    host.Term();
    EXPECT_EQ(host.GetBinder(), nullptr);
    EXPECT_EQ(GxGetKivSystem().GetKiv(), nullptr);
}

TEST(GxPlayerServicesTest, EveryBuiltServiceIsLentWithTheIcon) {
    GxPlayerServices player(3, GxWString());
    const GxCoreServices services = player.Services();
    EXPECT_NE(services.m_ScriptHost, nullptr);
    EXPECT_NE(services.m_Animation, nullptr);
    EXPECT_NE(services.m_SystemScenes, nullptr);
    EXPECT_NE(services.m_FrameObserver, nullptr);
    ASSERT_EQ(services.m_Icon.size(), static_cast<size_t>(services.m_IconSize * services.m_IconSize));
    EXPECT_EQ(services.m_Icon.front() >> 24, 0u) << "the icon's corners are transparent";
    const auto centre = static_cast<size_t>(services.m_IconSize / 2 * (services.m_IconSize + 1));
    EXPECT_EQ(services.m_Icon[centre] >> 24, 0xFFu);
    EXPECT_EQ(GxPlayerServices(0, GxWString()).Services().m_FrameObserver, nullptr) << "no frame limit";
    EXPECT_EQ(&GxGetAnim2DService(), &GxNcGetCoreService()) << "the animation library serves the core";
    EXPECT_NE(dynamic_cast<GxMovieChannels*>(GxGetMovieChannels(1)), nullptr)
        << "the movie slots serve the layers";
}

TEST(GxPlayerServicesTest, TheScriptHostShowsTheMainWorkersCallStackAndItsErrorStop) {
    GxPlayerScriptHost host;
    host.Init(nullptr);
    EXPECT_FALSE(host.GetDebugState().m_Running);
    GxKivWorker& worker = *GxGetKivSystem().GetWorker();
    for (const auto& [script, line] : {std::pair{u"main", 4}, std::pair{u"battle", 12}}) {
        GxKivExecStackElement frame(GxKivBlockType::CallFrame);
        frame.m_Position.m_ScriptName = script;
        frame.m_Position.m_Line = line;
        worker.GetExecStack().push_back(std::move(frame));
    }
    GxGetKivSystem().GetKiv()->SetErrorFlag();
    const GxScriptDebugState state = host.GetDebugState();
    EXPECT_TRUE(state.m_Running);
    ASSERT_EQ(state.m_CallStack.size(), 2u);
    EXPECT_EQ(state.m_CallStack[0].m_ScriptName, u"main");
    EXPECT_EQ(state.m_CallStack[0].m_Line, 4);
    EXPECT_EQ(state.m_CallStack[1].m_BlockType, 1);
    EXPECT_EQ(state.m_ScriptName, u"battle");
    EXPECT_EQ(state.m_Line, 12) << "a script the worker does not know keeps its stored line";
    EXPECT_TRUE(state.m_ErrorStop);
    host.Term();
}

TEST(GxPlayerServicesTest, SharedProjectsLoadOnTheJobWorkersWithTheirImageSetFolder) {
    GxTestAnimGame game;
    GxTestGnc gnc;
    gnc.groups.push_back({u"idle", {}});
    game.Write("gnc/title.gnc", GxTestGncBytes(gnc));
    GxPlayerServices player(0, GxWString());
    GxSharedAssetManage manager(player.Services().m_SharedAssetMakers);
    manager.GetJobManage().CreateThread(1, false);
    GxSharedScope* scope = manager.CreateScope(0);
    GxSharedAssetNcProject* title = scope->LoadNcProject(u"gnc/title.gnc", u"gnc/gis/");
    GxSharedAssetNcProject* missing = scope->LoadNcProject(u"gnc/none.gnc", u"gnc/gis/");
    manager.GetJobManage().WaitAllJobs();
    manager.UpdateAssets();
    ASSERT_TRUE(title->IsReady());
    auto* project = static_cast<GxNcProjectAsyncEx*>(title->GetResource());
    EXPECT_FALSE(project->HasFailed());
    ASSERT_EQ(project->m_MotionGroups.size(), 1u);
    EXPECT_EQ(project->m_MotionGroups[0]->m_MotionGroupName, u"idle");
    // A file that does not load: the job still finishes, the project reports the failure.
    EXPECT_TRUE(missing->IsReady());
    EXPECT_TRUE(static_cast<GxNcProjectAsyncEx*>(missing->GetResource())->HasFailed());
    manager.Flush();
}

}  // namespace
