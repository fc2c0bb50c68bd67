// The sleeping main loop, played by the whole program on the injected clock:
// a story that waits for a click, a timed wait and auto mode plays the same
// frames at the same times whether the loop sleeps through its still frames
// or runs every one of them, and while it waits for a click no frame runs but
// those that turn an animated click-wait icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/bench_scene_assets.h"
#include "app/player_services.h"
#include "core/core.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "foundation/text_convert.h"
#include "graphics/graphics_state.h"
#include "platform/gpu/gpu_device.h"
#include "platform/window/main_window.h"
#include "platform/window/message_pump.h"
#include "script/kiv_source.h"
#include "support/core/core_test_fixture.h"
#include "ui/ui_widget_registry.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kSecond = 1'000'000;

// A line typed and clicked, a timed wait, then two lines auto mode moves on
// (it is switched on while the second line is typed).
constexpr char kStory[] =
    "*BENCH\n"
    "NAME.MODE(1)\n"
    "BG(\"bg_bench\", 0)\n"
    "'Mio「The tea is ready.」\n"
    "WA.TIME(700)\n"
    "'Mio「Sit down.」\n"
    "'Mio「It is still warm.」\n";

// The benchmark scene's folder with the given story, its settings in the save folder.
void WriteGame(GxCoreStartEnvironment& env, const char* story,
               GxBenchSceneIcon icon = GxBenchSceneIcon::Still) {
    const std::string game = fs::current_path().string();
    std::vector<GxWString> errors;
    ASSERT_TRUE(GxBenchWriteScene(game, icon, &errors));
    if (story) {
        std::ofstream(game + "/scripts/main.txt", std::ios::binary | std::ios::trunc) << story;
        ASSERT_TRUE(GxKivCompileScriptFolder(game + "/scripts", game + "/bincode/kivcode.qvb", &errors));
    }
    for (const GxWString& error : errors) ADD_FAILURE() << GxWideToUtf8(error);
}

// A save folder holding only the folder's settings: no line has been read yet.
void FreshSave(GxCoreStartEnvironment& env) {
    const fs::path save = env.Home() / "Documents" / "gxplayer_bench_SAVE";
    fs::remove_all(save);
    fs::create_directories(save);
    fs::copy_file(fs::current_path() / "userconf.dat", save / "userconf.dat");
}

// What a run showed: each presented frame with its time, and every frame run.
struct Played {
    std::vector<std::string> m_Presented;  // "time: frames presented, pixels drawn"
    std::vector<int64_t> m_FrameTimes;     // every frame that ran, presented or not
    uint64_t m_FramesSlept = 0;
    uint32_t m_HeapReleases = 0;
};

// Watches the frames without needing each of them: it only notes what
// changed. At the first frame from `autoUs` on it switches auto mode on (a
// time at which the loop is awake in either run, so that it is the same frame).
class Recorder final : public GxFrameObserverBase {
public:
    Recorder(GxFakeClock& clock, Played& run, int64_t autoUs)
        : m_Clock(clock), m_Run(run), m_AutoUs(autoUs) {}
    void OnFramePresented(GxCore& core) override {
        if (m_AutoUs != 0 && m_Clock.NowUs() >= m_AutoUs) {
            core.GetUIManage()->m_AutoMode = true;
            m_AutoUs = 0;
        }
        const GxGpuFrameStats stats = GxGraphics::Device()->GetFrameStats();
        m_Run.m_FrameTimes.push_back(m_Clock.NowUs());
        if (stats.framesPresented == m_Presented) return;
        m_Presented = stats.framesPresented;
        m_Run.m_Presented.push_back(std::to_string(m_Clock.NowUs()) + ": " +
                                    std::to_string(stats.framesPresented) + ", " +
                                    std::to_string(stats.damagedPixels));
    }
    bool NeedsEveryFrame() const override { return false; }

private:
    GxFakeClock& m_Clock;
    Played& m_Run;
    int64_t m_AutoUs;
    uint64_t m_Presented = 0;
};

void PostClick() {
    // On the message window.
    GxSysGetMessagePump().PostMessage({GX_WM_LBUTTONDOWN, GX_MK_LBUTTON, GxSysMakeLParam(640, 620)});
    GxSysGetMessagePump().PostMessage({GX_WM_LBUTTONUP, 0, GxSysMakeLParam(640, 620)});
}

// Plays the game in the current folder from its label. The input comes at
// fixed times of the clock: a click at `clickUs`, and the program is ended at
// `endUs`; auto mode is switched on at `autoUs` unless it is 0.
Played Play(GxCoreStartEnvironment& env, bool sleep, int64_t clickUs, int64_t autoUs, int64_t endUs) {
    FreshSave(env);
    Played run;
    Recorder recorder(env.Clock(), run, autoUs);
    GxPlayerServices services(0, GxWString());
    services.SetStartLabel(GxUtf8ToWide(kGxBenchSceneLabel));
    services.AddFrameObserver(&recorder);
    GxCore core;
    GxCore::SetInstance(&core);
    services.Lend(core);
    GxRegisterUIWidgets(core.GetUIWidgetFactory());
    EXPECT_TRUE(core.Init(u""));
    core.SetSleepWhenStill(sleep);
    GxFakeClock& clock = env.Clock();
    clock.At(clickUs, PostClick);
    clock.At(endUs, [&core] { core.RequestQuit(); });
    core.MainLoop();
    run.m_FramesSlept = core.GetFramesSlept();
    run.m_HeapReleases = core.GetHeapReleases();
    core.Term();
    GxCore::SetInstance(nullptr);
    return run;
}

TEST(SleepingLoopTest, AStoryPlaysTheSameFramesAtTheSameTimesAsleepAndAwake) {
    GxCoreStartEnvironment env;
    WriteGame(env, kStory);
    const int64_t start = env.Clock().NowUs();
    // The first line is typed in under a second; the click comes at 2.5 s;
    // the timed wait ends at about 3.2 s and the second line is typed in the
    // next 0.2 s, during which auto mode is switched on; its 3 s wait moves on
    // to the third line and, 3 s later, past it; the run ends at 12 s.
    const int64_t click = start + 2'500'000;
    const Played awake = Play(env, false, click, click + 800'000, start + 12 * kSecond);
    env.Clock().SetUs(start);
    const Played asleep = Play(env, true, click, click + 800'000, start + 12 * kSecond);

    EXPECT_EQ(awake.m_FramesSlept, 0u);
    EXPECT_EQ(awake.m_HeapReleases, 0u) << "only a sleep hands memory back";
    EXPECT_GE(asleep.m_HeapReleases, 1u);
    std::string shown;
    for (const std::string& frame : awake.m_Presented) shown += frame + "\n";
    ASSERT_GT(awake.m_Presented.size(), 40u) << "the typing of three lines:\n" << shown;
    // Where the two first differ, if they do.
    size_t same = 0;
    while (same < asleep.m_Presented.size() && same < awake.m_Presented.size() &&
           asleep.m_Presented[same] == awake.m_Presented[same])
        ++same;
    EXPECT_EQ(asleep.m_Presented.size(), awake.m_Presented.size());
    EXPECT_EQ(same, awake.m_Presented.size())
        << "asleep: " << (same < asleep.m_Presented.size() ? asleep.m_Presented[same] : "(end)")
        << "\nawake:  " << (same < awake.m_Presented.size() ? awake.m_Presented[same] : "(end)");
    // Most of the 12 s are waits: for the click, the timed wait, auto mode's
    // wait and the end. The frames slept through are the ones not run.
    EXPECT_GT(asleep.m_FramesSlept, 6u * 60u);
    EXPECT_EQ(asleep.m_FrameTimes.size() + asleep.m_FramesSlept, awake.m_FrameTimes.size());
    EXPECT_EQ(asleep.m_FrameTimes.back(), awake.m_FrameTimes.back())
        << "the close is taken at the same frame";
    EXPECT_TRUE(env.Boxes().empty()) << env.Boxes().front();
}

TEST(SleepingLoopTest, WaitingForAClickRunsNoFrameUntilTheClickWhichIsShownAtOnce) {
    GxCoreStartEnvironment env;
    WriteGame(env, nullptr);
    const int64_t start = env.Clock().NowUs();
    const int64_t click = start + 4 * kSecond;
    const Played run = Play(env, true, click, 0, click + kSecond);

    // The line is typed within the first 1.5 s; from then on to the click no frame runs.
    std::vector<int64_t> waiting;
    for (const int64_t t : run.m_FrameTimes) {
        if (t > start + 1'500'000 && t < click) waiting.push_back(t);
    }
    ASSERT_FALSE(run.m_FrameTimes.empty());
    EXPECT_LE(waiting.size(), 2u) << "the frames after the typing, then none for over two seconds";
    int64_t firstAfter = 0;
    for (const int64_t t : run.m_FrameTimes) {
        if (t >= click) {
            firstAfter = t;
            break;
        }
    }
    ASSERT_NE(firstAfter, 0);
    EXPECT_LE(firstAfter - click, 2 * 16'667) << "the click wakes the loop at once";
    // The click advances past the last line: the window is cleared, which is presented.
    ASSERT_FALSE(run.m_Presented.empty());
    const int64_t lastPresented =
        std::stoll(run.m_Presented.back().substr(0, run.m_Presented.back().find(':')));
    EXPECT_GE(lastPresented, click);
    EXPECT_LE(lastPresented - click, 3 * 16'667);
    // Settled after the start and the typing, the loop hands the heap's freed
    // memory back as it goes to sleep.
    EXPECT_GE(run.m_HeapReleases, 1u);
    EXPECT_TRUE(env.Boxes().empty()) << env.Boxes().front();
}

TEST(SleepingLoopTest, AnAnimatedClickWaitIconTurnsAtTheSameTimesAndOnlyItsTurnsAreRun) {
    GxCoreStartEnvironment env;
    WriteGame(env, nullptr, GxBenchSceneIcon::Animated);
    const int64_t start = env.Clock().NowUs();
    const int64_t click = start + 4 * kSecond;
    const Played awake = Play(env, false, click, 0, click + kSecond);
    env.Clock().SetUs(start);
    const Played asleep = Play(env, true, click, 0, click + kSecond);

    // The same pictures at the same times: every turn of the icon, the click's change.
    EXPECT_EQ(asleep.m_Presented, awake.m_Presented);
    EXPECT_EQ(asleep.m_FrameTimes.size() + asleep.m_FramesSlept, awake.m_FrameTimes.size());
    // While it waits (the line is typed within the first 1.5 s), the frames
    // that run are the icon's turns, bar one or two another wake asks for
    // (the still scene's own), and it turns more than once a second.
    auto waiting = [&](const std::vector<int64_t>& times) {
        std::vector<int64_t> in;
        for (const int64_t t : times) {
            if (t > start + 1'500'000 && t < click) in.push_back(t);
        }
        return in;
    };
    std::vector<int64_t> presented;
    for (const std::string& frame : asleep.m_Presented) presented.push_back(std::stoll(frame));
    const std::vector<int64_t> turns = waiting(presented);
    EXPECT_GT(turns.size(), 5u);
    const std::vector<int64_t> run = waiting(asleep.m_FrameTimes);
    for (const int64_t t : turns) EXPECT_NE(std::find(run.begin(), run.end(), t), run.end()) << t;
    EXPECT_LE(run.size(), turns.size() + 2) << "frames that changed nothing ran";
    EXPECT_GT(waiting(awake.m_FrameTimes).size(), 2 * turns.size());
    EXPECT_TRUE(env.Boxes().empty()) << env.Boxes().front();
}

}  // namespace
