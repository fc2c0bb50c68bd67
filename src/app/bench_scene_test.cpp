// The benchmark scene: bench/ holds what the generator makes now, and the
// scene played by the whole program on the injected clock types its line at
// the settings' speed, then waits for the click without presenting a frame.
// After a change to the generator, remake the folders with:
//   gxdemoassets --bench-scenes bench
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/bench_report.h"
#include "app/bench_scene_assets.h"
#include "app/player_services.h"
#include "core/core.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "core/user_config_base.h"
#include "foundation/text_convert.h"
#include "graphics/graphics_state.h"
#include "platform/gpu/gpu_device.h"
#include "platform/window/main_window.h"
#include "support/core/core_test_fixture.h"
#include "support/platform/temp_folder.h"
#include "ui/ui_widget_registry.h"

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file the generator makes, compared with the committed one, and no
// committed file the generator no longer makes.
void ExpectFolderIsMade(const fs::path& committed, GxBenchSceneIcon icon) {
    GxTestTempFolder temp;
    std::vector<GxWString> errors;
    EXPECT_TRUE(GxBenchWriteScene(temp.Native().string(), icon, &errors));
    for (const GxWString& error : errors) ADD_FAILURE() << GxWideToUtf8(error);
    size_t made = 0;
    for (const auto& entry : fs::recursive_directory_iterator(temp.Native())) {
        if (!entry.is_regular_file()) continue;
        ++made;
        const fs::path relative = fs::relative(entry.path(), temp.Native());
        EXPECT_TRUE(FileBytes(entry.path()) == FileBytes(committed / relative))
            << (committed / relative).string() << " differs or is missing";
    }
    size_t kept = 0;
    for (const auto& entry : fs::recursive_directory_iterator(committed))
        kept += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(kept, made) << committed.string() << " holds files the generator does not make";
}

TEST(BenchSceneTest, TheCommittedFoldersAreWhatTheGeneratorMakes) {
    ExpectFolderIsMade(fs::path(GX_BENCH_DIR) / "scene", GxBenchSceneIcon::Still);
    ExpectFolderIsMade(fs::path(GX_BENCH_DIR) / "scene_anim", GxBenchSceneIcon::Animated);
}

TEST(BenchSceneTest, TheSettingsFileHoldsTheBenchmarksTextSpeed) {
    GxTestTempFolder save;
    fs::copy_file(fs::path(GX_BENCH_DIR) / "scene" / "userconf.dat", save.Native() / "userconf.dat");
    GxCore core;
    core.CreateSystemConfig()->m_SaveFolder = save.Path() + u"/";
    GxUserConfigBase config;
    ASSERT_TRUE(config.Read(core));
    EXPECT_EQ(config.m_TextWaitTime, kGxBenchSceneTextWaitMs);
}

// Drives the run from its frames: waits for the line to be typed and the
// click-wait icon to show, waits two seconds, clicks, watches the frame after
// the click and a few more, then ends the program.
class BenchSceneScript final : public GxFrameObserverBase {
public:
    explicit BenchSceneScript(GxFakeClock& clock)
        : m_Clock(clock),
          m_Report([&clock] { return static_cast<double>(clock.NowUs()) / 1e6; },
                   [this](const std::string& line) { m_Lines.push_back(line); }) {}

    void OnFramePresented(GxCore& core) override {
        m_Report.OnFramePresented(core);
        const GxGpuFrameStats stats = GxGraphics::Device()->GetFrameStats();
        ++m_Frames;
        if (m_TypedFrame == 0 && m_Report.HasTyped()) {
            m_TypedFrame = m_Frames;
            if (const auto* plate = dynamic_cast<const GxTaskUIBase*>(
                    core.GetTaskManage()->FindTaskByName(u"$NAMEWIN:SeqVynMain")))
                m_NamePlate = plate->GetWorldPos();
        }
        if (m_TypedFrame != 0 && m_Frames == m_TypedFrame + 5) {
            // The icon appeared in the frames after the typing; from here the scene is still.
            m_Waiting = stats;
            m_WaitStartUs = m_Clock.NowUs();
        } else if (m_TypedFrame != 0 && m_Frames > m_TypedFrame + 5 && m_ClickFrame == 0 &&
                   m_Clock.NowUs() - m_WaitStartUs >= 2'000'000) {
            m_Waited = stats;
            m_ClickFrame = m_Frames;
            m_WaitFrames = m_Frames - (m_TypedFrame + 5);
            // On the message window.
            GxSysGetMessagePump().PostMessage({GX_WM_LBUTTONDOWN, GX_MK_LBUTTON, GxSysMakeLParam(640, 620)});
            GxSysGetMessagePump().PostMessage({GX_WM_LBUTTONUP, 0, GxSysMakeLParam(640, 620)});
        } else if (m_ClickFrame != 0 && m_Frames == m_ClickFrame + 1) {
            m_AfterClick = stats;
        } else if (m_ClickFrame != 0 && m_Frames == m_ClickFrame + 10) {
            m_Settled = stats;
        }
        // Ten seconds at most, whatever happened.
        if ((m_ClickFrame != 0 && m_Frames == m_ClickFrame + 10) || m_Frames == 600) core.RequestQuit();
    }

    GxFakeClock& m_Clock;
    GxPlayerBenchReport m_Report;
    std::vector<std::string> m_Lines;
    int32_t m_Frames = 0;
    int32_t m_TypedFrame = 0;
    int32_t m_ClickFrame = 0;
    int32_t m_WaitFrames = 0;
    int64_t m_WaitStartUs = 0;
    GxVector3 m_NamePlate{-1.0f, -1.0f, 0.0f};
    GxGpuFrameStats m_Waiting, m_Waited, m_AfterClick, m_Settled;
};

// The time in a "bench-report KEY SECONDS" line.
double ReportedSeconds(const std::vector<std::string>& lines, const std::string& key) {
    for (const std::string& line : lines) {
        if (line.rfind("bench-report " + key + " ", 0) == 0) return std::stod(line.substr(14 + key.size()));
    }
    return -1.0;
}

// Plays a benchmark folder's scene as the player does, from its label to the
// end of the script's run.
void PlayBenchScene(GxCoreStartEnvironment& env, const char* folder, BenchSceneScript& script) {
    fs::copy(fs::path(GX_BENCH_DIR) / folder, fs::current_path(), fs::copy_options::recursive);
    const fs::path save = env.Home() / "Documents" / "gxplayer_bench_SAVE";
    fs::create_directories(save);
    fs::copy_file(fs::path(GX_BENCH_DIR) / folder / "userconf.dat", save / "userconf.dat");
    GxPlayerServices services(0, GxWString());
    services.SetStartLabel(GxUtf8ToWide(kGxBenchSceneLabel));
    services.AddFrameObserver(&script);
    GxCore core;
    GxCore::SetInstance(&core);
    services.Lend(core);
    GxRegisterUIWidgets(core.GetUIWidgetFactory());
    ASSERT_TRUE(core.Init(u""));
    ASSERT_TRUE(GxGraphics::Device()->GetFrameComparison());
    core.MainLoop();
    core.Term();
    GxCore::SetInstance(nullptr);
}

TEST(BenchSceneRunTest, TheWaitingLineIsNotPresentedUntilTheClickAndTheClickIsPresentedAtOnce) {
    GxCoreStartEnvironment env;
    BenchSceneScript script(env.Clock());
    const double startSeconds = static_cast<double>(env.Clock().NowUs()) / 1e6;
    PlayBenchScene(env, "scene", script);
    ASSERT_NE(script.m_ClickFrame, 0) << "the line was typed and waited on";
    // 39 characters at 20 ms: the first shows, the other 38 follow in 0.76 s.
    const double typing =
        ReportedSeconds(script.m_Lines, "typed") - ReportedSeconds(script.m_Lines, "first-text");
    EXPECT_NEAR(typing, 0.76, 0.1) << "the settings file's text speed";
    // The start label shows its scene at once: no second of fading in and no
    // cross-fade from the boot scene first (those took 1.4 s).
    EXPECT_LT(ReportedSeconds(script.m_Lines, "first-text") - startSeconds, 0.2);
    // The speaker's plate stands where the layout table places it, above the
    // message window (at 40, 520), not over its corner.
    EXPECT_EQ(script.m_NamePlate.x, 60.0f);
    EXPECT_EQ(script.m_NamePlate.y, 478.0f);

    EXPECT_GE(script.m_WaitFrames, 110) << "two seconds at 60 frames a second";
    EXPECT_EQ(script.m_Waited.framesPresented, script.m_Waiting.framesPresented)
        << "nothing presented while waiting";
    EXPECT_EQ(script.m_Waited.framesSkipped - script.m_Waiting.framesSkipped,
              static_cast<uint64_t>(script.m_WaitFrames));
    EXPECT_EQ(script.m_Waited.damagedPixels, script.m_Waiting.damagedPixels) << "nor drawn";
    EXPECT_EQ(script.m_AfterClick.framesPresented, script.m_Waited.framesPresented + 1)
        << "the click's change is shown at once";
    EXPECT_GT(script.m_AfterClick.damagedPixels, script.m_Waited.damagedPixels);
    EXPECT_EQ(script.m_Settled.framesPresented, script.m_AfterClick.framesPresented) << "then still again";
    EXPECT_TRUE(env.Boxes().empty()) << env.Boxes().front();
}

TEST(BenchSceneRunTest, TheAnimatedIconRedrawsOnlyItsOwnPixelsWhileWaiting) {
    GxCoreStartEnvironment env;
    BenchSceneScript script(env.Clock());
    PlayBenchScene(env, "scene_anim", script);
    ASSERT_NE(script.m_ClickFrame, 0) << "the line was typed and waited on";

    // A new picture every 4th frame: each is shown, the frames between are not.
    const uint64_t presented = script.m_Waited.framesPresented - script.m_Waiting.framesPresented;
    const auto waitFrames = static_cast<uint64_t>(script.m_WaitFrames);
    EXPECT_GE(presented, waitFrames / 4 - 1);
    EXPECT_LE(presented, waitFrames / 4 + 1);
    // Each redraws the icon's 32x32 and a rim, where it is drawn and where
    // that shows in the window (about 3,000 pixels): never the whole window.
    const uint64_t drawn = script.m_Waited.damagedPixels - script.m_Waiting.damagedPixels;
    ASSERT_GT(presented, 0u);
    EXPECT_LT(drawn / presented, 1280u * 720u / 100u) << "under 1 % of the window a frame";
    EXPECT_TRUE(env.Boxes().empty()) << env.Boxes().front();
}

}  // namespace
