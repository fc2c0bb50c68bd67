// The idle path: a still scene waiting for a click costs neither drawing nor
// presenting, and the loop sleeps between frames instead of spinning.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/core.h"
#include "graphics/graphics_state.h"
#include "platform/gpu/gpu_device.h"
#include "platform/window/main_window.h"
#include "support/core/core_test_fixture.h"
#include "support/platform/gpu_test_device.h"

namespace {

// Stats are copied at four points of one run and compared after MainLoop returns. The frame
// counters keep adding up, so each check compares the difference between two copies.
TEST(GxCoreIdleTest, AStillSceneIsNotPresentedWhileItWaitsAndAClickPresentsItsChange) {
    GxCoreStartEnvironment env;
    // GxCore::Init gives up when the system configuration cannot be loaded, so the file has to be
    // there before the core starts.
    env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"Idle\"\nAPP_SAVEDIR=\"Saved\"\n");
    GxCoreJournal journal;
    GxTestScenes scenes(journal);

    // Drives the run from its frames: settles, waits two seconds, clicks,
    // watches the frames after the click, then closes the window.
    class Script final : public GxFrameObserverBase {
    public:
        explicit Script(GxFakeClock& clock) : m_Clock(clock) {}
        void OnFramePresented(GxCore&) override {
            const GxGpuFrameStats stats = GxGraphics::Device()->GetFrameStats();
            ++m_Frames;
            if (m_Frames == 5) {
                // The first frames are shown; from here the scene is still.
                m_Waiting = stats;
                m_WaitStartUs = m_Clock.NowUs();
                m_SpinsAtWait = m_Clock.Spins();
                // The sleeps are counted from an empty list, whereas the spins are taken as a
                // difference from m_SpinsAtWait.
                m_Clock.ClearSleeps();
            } else if (m_Frames > 5 && m_ClickFrame == 0 && m_Clock.NowUs() - m_WaitStartUs >= 2'000'000) {
                // Taken before the click is posted, so this copy holds the waiting frames alone.
                // Setting m_ClickFrame below also keeps this branch from running twice.
                m_Waited = stats;
                m_SleepsWhileWaiting = m_Clock.Sleeps().size();
                m_SpinsWhileWaiting = m_Clock.Spins() - m_SpinsAtWait;
                m_ClickFrame = m_Frames;
                // Posted after the current frame has ended, so the pump hands both messages out in
                // the next pass, whose frame is m_ClickFrame + 1.
                GxSysGetMessagePump().PostMessage(
                    {GX_WM_LBUTTONDOWN, GX_MK_LBUTTON, GxSysMakeLParam(640, 360)});
                GxSysGetMessagePump().PostMessage({GX_WM_LBUTTONUP, 0, GxSysMakeLParam(640, 360)});
            } else if (m_ClickFrame != 0 && m_Frames == m_ClickFrame + 1) {
                m_AfterClick = stats;
            } else if (m_ClickFrame != 0 && m_Frames == m_ClickFrame + 30) {
                m_Settled = stats;
                // MainLoop returns only once the run is ended, so the script has to close the
                // window itself.
                GxSysGetMessagePump().PostMessage({GX_WM_CLOSE, 0, 0});
            }
        }
        GxFakeClock& m_Clock;
        int32_t m_Frames = 0;
        int32_t m_ClickFrame = 0;
        int64_t m_WaitStartUs = 0;
        int64_t m_SpinsAtWait = 0;
        // Starts at -1 so that the check for 0 spins fails if the waiting branch was never
        // reached.
        int64_t m_SpinsWhileWaiting = -1;
        size_t m_SleepsWhileWaiting = 0;
        GxGpuFrameStats m_Waiting, m_Waited, m_AfterClick, m_Settled;
    } script(env.Clock());

    GxStartedCore run(scenes, script);
    ASSERT_TRUE(run.m_Started);
    GxCore& core = run.m_Core;
    // Still frames are held back by comparing pictures; with the comparison off, the counts below
    // would mean nothing.
    ASSERT_TRUE(GxGraphics::Device()->GetFrameComparison());
    // The scene shows the screen cleared to a colour; the click changes it.
    scenes.m_Boot->m_OnUpdate = [&](int32_t) {
        // Matches entries that begin with "LeftDown", whatever follows. The journal is not cleared
        // during the run, so once clicked every later step sets the same colour and the picture
        // changes just once.
        const bool clicked = std::any_of(journal.begin(), journal.end(),
                                         [](const std::string& e) { return e.rfind("LeftDown", 0) == 0; });
        if (clicked) core.GetSystemConfig()->m_BackBufferColor = 0xFF804020;
    };
    core.MainLoop();

    // Frames 6 up to and including the click frame: a click posted after frame 125 gives 120
    // waiting frames.
    const int32_t waitFrames = script.m_ClickFrame - 5;
    EXPECT_GE(waitFrames, 110) << "two seconds at 60 frames a second";
    EXPECT_EQ(script.m_Waited.framesPresented, script.m_Waiting.framesPresented)
        << "nothing presented while waiting";
    EXPECT_EQ(script.m_Waited.framesSkipped - script.m_Waiting.framesSkipped,
              static_cast<uint64_t>(waitFrames));
    EXPECT_EQ(script.m_Waited.damagedPixels, script.m_Waiting.damagedPixels) << "nor drawn";
    EXPECT_EQ(script.m_SpinsWhileWaiting, 0) << "the loop sleeps between frames";
    EXPECT_GE(script.m_SleepsWhileWaiting, static_cast<size_t>(waitFrames));

    EXPECT_EQ(script.m_AfterClick.framesPresented, script.m_Waited.framesPresented + 1)
        << "the click's change is shown at once";
    // The pixel count grew, so the new picture was really drawn and not just presented again.
    EXPECT_GT(script.m_AfterClick.damagedPixels, script.m_Waited.damagedPixels);
    EXPECT_EQ(script.m_Settled.framesPresented, script.m_AfterClick.framesPresented) << "then still again";
}

// A frame observer may leave frames undrawn: their steps run, but nothing is
// drawn, compared or presented and OnFrameDrawn is not called; the first frame
// drawn again shows the last step's picture.
TEST(GxCoreIdleTest, FramesAnObserverSkipsRunTheirStepsUndrawn) {
    GxCoreStartEnvironment env;
    env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"Skip\"\nAPP_SAVEDIR=\"Saved\"\n");
    GxCoreJournal journal;
    GxTestScenes scenes(journal);

    // Frames 5 to 14 are skipped; the run ends after frame 16.
    class Script final : public GxFrameObserverBase {
    public:
        void OnFramePresented(GxCore& core) override {
            ++m_Frames;
            if (m_Frames == 4 || m_Frames == 14 || m_Frames == 15) {
                m_Stats.push_back(GxGraphics::Device()->GetFrameStats());
                m_DrawnAt.push_back(m_Drawn);
            }
            // Counts the steps of frames 5 to 14, as m_StepsAtSkip was taken after frame 4.
            if (m_Frames == 14) m_StepsWhileSkipped = m_Steps - m_StepsAtSkip;
            if (m_Frames == 4) m_StepsAtSkip = m_Steps;
            if (m_Frames == 16) core.RequestQuit();
        }
        void OnFrameDrawn(GxCore&) override { ++m_Drawn; }
        // Asked before the frame is counted: 4 finished frames means frame 5 is next, and 13 means
        // frame 14, which makes ten skipped frames.
        bool SkipsDrawing(const GxCore&) const override { return m_Frames >= 4 && m_Frames < 14; }
        int32_t m_Frames = 0;
        int32_t m_Drawn = 0;
        int32_t m_Steps = 0;
        int32_t m_StepsAtSkip = 0;
        int32_t m_StepsWhileSkipped = 0;
        std::vector<GxGpuFrameStats> m_Stats;
        std::vector<int32_t> m_DrawnAt;
    } script;

    GxStartedCore run(scenes, script);
    ASSERT_TRUE(run.m_Started);
    GxCore& core = run.m_Core;
    // Every step shows another colour, so every drawn frame changes.
    scenes.m_Boot->m_OnUpdate = [&](int32_t) {
        ++script.m_Steps;
        // Only the lowest byte changes: step 1 gives 8, step 31 gives 248 and step 32 wraps to 0.
        // Neighbouring steps always differ, but colours 32 steps apart are equal.
        core.GetSystemConfig()->m_BackBufferColor =
            0xFF000000u | (static_cast<uint32_t>(script.m_Steps * 8) & 0xFFu);
    };
    core.MainLoop();

    // The copies are from after frames 4, 14 and 15, in that order; the checks below index them.
    ASSERT_EQ(script.m_Stats.size(), 3u);
    EXPECT_GE(script.m_StepsWhileSkipped, 10) << "the skipped frames' steps ran";
    // Four frames drawn before the skip, none during it, and frame 15 makes the fifth.
    EXPECT_EQ(script.m_DrawnAt, (std::vector<int32_t>{4, 4, 5}));
    EXPECT_EQ(script.m_Stats[1].framesPresented, script.m_Stats[0].framesPresented);
    // framesSkipped counts frames that were compared and found unchanged, so frames the observer
    // leaves out do not raise it.
    EXPECT_EQ(script.m_Stats[1].framesSkipped, script.m_Stats[0].framesSkipped) << "nor compared";
    EXPECT_EQ(script.m_Stats[1].damagedPixels, script.m_Stats[0].damagedPixels) << "nor drawn";
    EXPECT_EQ(script.m_Stats[2].framesPresented, script.m_Stats[1].framesPresented + 1);
    GxGpuRef<GxGpuSurface> back;
    GxGraphics::Device()->GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, back.Out());
    const std::vector<uint32_t> pixels = GxGpuReadPixels32(*GxGraphics::Device(), back.Get());
    ASSERT_FALSE(pixels.empty());
    // The configuration still holds the last step's colour. The top byte is masked off, so only
    // the colour bytes are compared.
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, core.GetSystemConfig()->m_BackBufferColor & 0xFFFFFFu);
}

}  // namespace
