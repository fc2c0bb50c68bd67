#include <gtest/gtest.h>

#include <algorithm>

#include "core/core.h"
#include "core/render_list.h"
#include "graphics/graphics_device.h"
#include "platform/window/main_window.h"
#include "support/core/core_test_fixture.h"

namespace {

// The sound back ends as the main loop calls them.
class GxJournalSound final : public GxSoundSystemBase {
public:
    explicit GxJournalSound(GxCoreJournal& journal) : m_Journal(journal) {}
    bool AudioInit() override { return Note("AudioInit"), true; }
    bool SoundInit(GxWindowHandle) override { return Note("SoundInit"), true; }
    bool MovieInit() override { return Note("MovieInit"), true; }
    void AudioUpdate() override { Note("Audio"); }
    void SoundUpdate() override { Note("Sound"); }
    void AudioUpdate3D() override { Note("Audio3D"); }
    void SoundUpdate3D() override { Note("Sound3D"); }
    void MovieUpdateAll() override { Note("Movie"); }
    void ResetFrontGlobals() override { Note("ResetGlobals"); }
    void SoundTerm() override { Note("SoundTerm"); }
    void AudioTerm() override { Note("AudioTerm"); }
    void MovieTerm() override { Note("MovieTerm"); }

private:
    void Note(const char* call) { m_Journal.push_back(call); }
    GxCoreJournal& m_Journal;
};

class GxCountingObserver final : public GxFrameObserverBase {
public:
    std::function<void(GxCore&, int32_t)> m_Action;
    int32_t m_Frames = 0;
    void OnFramePresented(GxCore& core) override {
        ++m_Frames;
        if (m_Action) m_Action(core, m_Frames);
    }
};

TEST(GxCoreFrameTest, CatchUpStepsGiveTheElapsedTimeToTheFirstOnly) {
    GxFakeClock clock;
    GxBareCore t;
    t.core.RunFrame();  // the first frame runs one step
    EXPECT_EQ(t.journal, GxCoreJournal{"Update(0,0)"});

    // A frame that came 50 ms late runs three steps of 1/60 s.
    t.journal.clear();
    clock.AdvanceMs(50);
    t.core.RunFrame();
    ASSERT_EQ(t.core.GetFrameTimer().GetSteps(), 3);
    const int64_t frameTime = t.core.GetFrameTimer().GetFrameTime();
    EXPECT_EQ(frameTime, 50'000);
    EXPECT_EQ(t.journal, (GxCoreJournal{"Update(0,50000)", "Update(1,0)", "Update(2,0)"}));
    // The lists are cleared at every step: what is left to draw is the last step's.
    ASSERT_EQ(t.core.GetRenderList(0)->GetEntries().size(), 1u);
    EXPECT_EQ(t.core.GetRenderList(0)->GetEntries().front().m_Task, t.scene);
}

TEST(GxCoreFrameTest, ASceneChangeOrTheEndRequestEndsTheFramesSteps) {
    GxFakeClock clock;
    GxBareCore t;
    t.core.RunFrame();

    // The message window ends the frame's steps when it finished a display step.
    t.scene->m_OnUpdate = [&](int32_t step) {
        if (step == 1) t.Manager().SetEndStepsRequest(true);
    };
    t.journal.clear();
    clock.AdvanceMs(50);
    t.core.RunFrame();
    EXPECT_EQ(t.journal, (GxCoreJournal{"Update(0,50000)", "Update(1,0)"}));

    // A change requested in step 0: no step of the old scene runs after it.
    auto* next = new GxListenerScene(t.Manager().GetRootTask(), u"Next", t.journal);
    t.scene->m_OnUpdate = [&](int32_t step) {
        if (step == 0) t.Manager().ChangeSequence(0, next, 0, 0);
    };
    t.journal.clear();
    clock.AdvanceMs(50);
    t.core.RunFrame();
    EXPECT_EQ(t.journal, GxCoreJournal{"Update(0,50000)"});
}

TEST(GxCoreFrameTest, AQuitDuringThePumpStillRunsThatPassesFrame) {
    GxFakeClock clock;
    GxBareCore t;
    GxCoreJournal calls;
    GxJournalSound sound(calls);
    GxCountingObserver observer;
    GxCoreServices services;
    services.m_Sound = &sound;
    services.m_FrameObserver = &observer;
    t.core.SetServices(services);

    // Without a window the quit is posted directly; the pass that takes it
    // updates the sound, the movies and runs its frame, then the loop ends.
    t.core.RequestQuit();
    EXPECT_FALSE(t.core.MainLoop());
    EXPECT_TRUE(t.core.IsQuit());
    EXPECT_EQ(calls, (GxCoreJournal{"Audio", "Sound", "Audio3D", "Sound3D", "Movie"}));
    EXPECT_EQ(observer.m_Frames, 1);
    EXPECT_EQ(t.journal, GxCoreJournal{"Update(0,0)"});
    EXPECT_EQ(t.core.GetPassCounter(), 1u);
}

TEST(GxCoreFrameTest, TheSoundIsUpdatedEveryFourthPassAndTheMoviesEveryPass) {
    GxFakeClock clock;
    GxBareCore t;
    GxCoreJournal calls;
    GxJournalSound sound(calls);
    GxCountingObserver observer;
    observer.m_Action = [](GxCore& core, int32_t frames) {
        if (frames == 5) core.RequestQuit();
    };
    GxCoreServices services;
    services.m_Sound = &sound;
    services.m_FrameObserver = &observer;
    t.core.SetServices(services);

    t.core.MainLoop();
    // Passes 0 and 4 update the players, every pass the movies; the quit
    // asked after frame 5 arrives in pass 5, whose frame still runs.
    EXPECT_EQ(observer.m_Frames, 6);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Movie"), 6);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Audio"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Sound3D"), 2);
    EXPECT_EQ(calls.front(), "Audio");
    EXPECT_EQ(calls[4], "Movie");
}

TEST(GxCoreFrameTest, TheFrameRateCaptionNeedsAWindowAndTheDebugMode) {
    GxFakeClock clock;
    GxBareCore t;
    GxGraphics::Settings() = GxGraphicsSettings{};
    ASSERT_TRUE(t.core.CreateMainWindow());
    const GxWString title = t.core.GetMainWindow()->GetCaption();
    // Frames spaced 1/60 s apart for more than the 2 s measuring window.
    auto runFrames = [&](int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            clock.AdvanceUs(16'667);
            t.core.RunFrame();
        }
    };
    runFrames(130);
    EXPECT_EQ(t.core.GetMainWindow()->GetCaption(), title) << "not in debug mode";

    t.core.GetSystemConfig()->m_DebugModeFlag = true;
    runFrames(130);
    const std::string caption = GxWideToUtf8(t.core.GetMainWindow()->GetCaption());
    EXPECT_NE(caption.find(" FPS "), std::string::npos) << caption;
    EXPECT_NE(caption.find("/60"), std::string::npos) << caption;
}

}  // namespace
