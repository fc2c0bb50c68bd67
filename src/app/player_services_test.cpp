#include "app/player_services.h"

#include <gtest/gtest.h>

#include "anim2d/nc_core_service.h"
#include "script/builtin_default.h"
#include "script/script_host.h"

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

}  // namespace
