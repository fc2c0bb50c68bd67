/*
 * Checks the services gxplayer puts together and lends to a core, from the script host and game
 * modules to the sound front, save records and project loader. Some cases build a GxPlayerServices
 * and look at what Services() returns; others drive a script host or the save data alone. Much of
 * what they look at is library-wide state, reached through accessors such as GxGetKivSystem and
 * GxSoundGetFrontPlayer. For that reason the script host cases end with Term, and the lending case
 * sets the animation library's player back to null.
 */
#include "app/player_services.h"

#include <gtest/gtest.h>

#include "anim2d/nc_callback.h"
#include "anim2d/nc_core_service.h"
#include "anim2d/nc_project_factory.h"
#include "core/core.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "game/scenes/vos_core.h"
#include "novel/vyn_core.h"
#include "platform/sys/folders.h"
#include "scenes/savedata/user_data.h"
#include "scenes/savedata/user_data_perman.h"
#include "script/builtin_default.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "sound/system_sound_player.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/platform/temp_folder.h"

namespace {

TEST(GxPlayerServicesTest, TheScriptHostIsTheScriptLibrarysWithTheSaveFolderForItsDumps) {
    GxPlayerScriptHost host;
    host.Init(nullptr);
    ASSERT_NE(host.GetBinder(), nullptr);
    ASSERT_NE(GxGetKivSystem().GetBuiltinDefault(), nullptr);
    host.SetSaveFolder(u"/home/player/Documents/Game_SAVE/");
    // Read back from the script system and not from the host, which shows that the host passed the
    // folder on.
    EXPECT_EQ(GxGetKivSystem().GetBuiltinDefault()->GetSaveFolder(), u"/home/player/Documents/Game_SAVE/");
    host.Term();
    EXPECT_EQ(host.GetBinder(), nullptr);
    // Term takes the script system's Kiv away as well, so code that uses GetKiv() needs an
    // initialised host first.
    EXPECT_EQ(GxGetKivSystem().GetKiv(), nullptr);
}

TEST(GxPlayerServicesTest, EveryBuiltServiceIsLentWithTheIcon) {
    // The first argument is the frame limit: 3 brings a frame observer, while the player built
    // with 0 further down has none.
    GxPlayerServices player(3, GxWString());
    const GxCoreServices services = player.Services();
    EXPECT_NE(services.m_ScriptHost, nullptr);
    EXPECT_NE(services.m_Animation, nullptr);
    EXPECT_NE(services.m_SystemScenes, nullptr);
    EXPECT_NE(services.m_FrameObserver, nullptr);
    EXPECT_NE(services.m_SaveData, nullptr);
    // One 32-bit entry per pixel of a square, with alpha in the top byte. The size has to match
    // before the centre is indexed below.
    ASSERT_EQ(services.m_Icon.size(), static_cast<size_t>(services.m_IconSize * services.m_IconSize));
    EXPECT_EQ(services.m_Icon.front() >> 24, 0u) << "the icon's corners are transparent";
    // Row and column are both half the side: with a side of 32 this gives 16 * 33 = 528, which is
    // 16 * 32 + 16.
    const auto centre = static_cast<size_t>(services.m_IconSize / 2 * (services.m_IconSize + 1));
    EXPECT_EQ(services.m_Icon[centre] >> 24, 0xFFu);
    EXPECT_EQ(GxPlayerServices(0, GxWString()).Services().m_FrameObserver, nullptr) << "no frame limit";
    EXPECT_EQ(&GxGetAnim2DService(), &GxNcGetCoreService()) << "the animation library serves the core";
    EXPECT_NE(dynamic_cast<GxMovieChannels*>(GxGetMovieChannels(1)), nullptr)
        << "the movie slots serve the layers";
}

TEST(GxPlayerServicesTest, TheCardGameTakesItsSlotOnlyForAGameWithItsDataFolder) {
    GxTestTempFolder game;
    // The current directory belongs to the whole process, so it is kept here and put back at the
    // end. The checks in between are EXPECTs: a mismatch there does not skip the way back.
    const GxWString previous = GxSysGetCurrentDirectory();
    ASSERT_TRUE(GxSysSetCurrentDirectory(game.Path()));
    GxPlayerServices player(0, GxWString());
    EXPECT_EQ(player.Services().m_GameModule, nullptr) << "a visual novel alone";
    EXPECT_EQ(player.Services().m_NovelModule, VynCore::GetInstance());
    game.MakeFolder("datavos");
    // The same player now answers differently, so the card game's module is chosen when Services()
    // is called and not once at construction.
    EXPECT_EQ(player.Services().m_GameModule, VosCore::GetInstance());
    ASSERT_TRUE(GxSysSetCurrentDirectory(previous));
}

TEST(GxPlayerServicesTest, LendingPutsTheSoundFrontUnderTheCoreAndTheAnimations) {
    GxPlayerServices player(0, GxWString());
    GxCore core;
    player.Lend(core);
    EXPECT_EQ(core.GetServices().m_Sound, player.Services().m_Sound);
    EXPECT_EQ(core.GetSystemSoundPlayer(), &GxSoundGetFrontPlayer());
    EXPECT_EQ(GxNcGetSystemSoundPlayer(), &GxSoundGetFrontPlayer());
    // Lend left the front player in the animation library's own global, which outlives both the
    // player and the core of this case.
    GxNcSetSystemSoundPlayer(nullptr);
}

TEST(GxPlayerServicesTest, TheSaveDataAreTheSaveLibrarysRecordsWithTheirFile) {
    GxTestTempFolder save;
    GxCore core;
    // The config calls below get the core and no path, whereas the permanent record is given its
    // full path.
    core.CreateSystemConfig()->m_SaveFolder = save.Path() + u"/";
    GxPlayerSaveData data;
    std::unique_ptr<GxUserConfigBase> config = data.CreateUserConfig();
    EXPECT_NE(dynamic_cast<GxUserData*>(data.CreateUserData(&core).get()), nullptr);
    config->m_Volume_Movie = 12;
    ASSERT_TRUE(data.WriteUserConfig(*config, &core));
    // A fresh object, so the 12 can only come from what was written and not from the object it was
    // set on.
    std::unique_ptr<GxUserConfigBase> read = data.CreateUserConfig();
    ASSERT_TRUE(data.ReadUserConfig(*read, &core));
    EXPECT_EQ(read->m_Volume_Movie, 12);

    std::unique_ptr<GxUserDataPermanBase> perman = data.CreateUserDataPerman(&core);
    ASSERT_NE(dynamic_cast<GxUserDataPerman*>(perman.get()), nullptr);
    dynamic_cast<GxUserDataPerman&>(*perman).m_ExtraOption = 0x40;
    const GxWString path = save.Path() + u"/permanent.dat";
    ASSERT_TRUE(data.WritePermanentData(*perman, path));
    EXPECT_EQ(save.ReadFile("permanent.dat").substr(0, 3), "BPD") << "the binary form";
    std::unique_ptr<GxUserDataPermanBase> again = data.CreateUserDataPerman(&core);
    ASSERT_TRUE(data.ReadPermanentData(*again, path));
    EXPECT_EQ(dynamic_cast<GxUserDataPerman&>(*again).m_ExtraOption, 0x40u);
    // The path is the one just read with success, so the refusal comes from the type of the record
    // and not from the file.
    GxUserDataPermanBase foreign;
    EXPECT_FALSE(data.ReadPermanentData(foreign, path)) << "a record of another library";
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
    // Taken after both the frames and the error flag are in place; the checks below read this one
    // result and do not ask the host again.
    const GxScriptDebugState state = host.GetDebugState();
    EXPECT_TRUE(state.m_Running);
    ASSERT_EQ(state.m_CallStack.size(), 2u);
    EXPECT_EQ(state.m_CallStack[0].m_ScriptName, u"main");
    EXPECT_EQ(state.m_CallStack[0].m_Line, 4);
    // The state carries the block type as a plain number; CallFrame comes out as 1.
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
    // The makers come from the player's services and decide which class a loaded project gets,
    // which the static_casts below rely on.
    GxSharedAssetManage manager(player.Services().m_SharedAssetMakers);
    manager.GetJobManage().CreateThread(1, false);
    GxSharedScope* scope = manager.CreateScope(0);
    GxSharedAssetNcProject* title = scope->LoadNcProject(u"gnc/title.gnc", u"gnc/gis/");
    // This path is never written to the game folder, so its load has to fail.
    GxSharedAssetNcProject* missing = scope->LoadNcProject(u"gnc/none.gnc", u"gnc/gis/");
    // Loading happens on the worker thread. The wait lets both jobs end, and UpdateAssets then
    // runs on this thread before the assets are asked whether they are ready.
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
