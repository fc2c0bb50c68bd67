// The screen effect and movie built-ins run from a script through the main
// novel scene: the fade, the flash, the shake and the movie layer (over
// movie channels that stand in for the sound library's).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/movie_channels.h"
#include "support/novel/vyn_picture_test_fixture.h"

namespace {

// Movie channels that note what they open and play, each while told to.
class FakeMovies : public GxMovieChannelsBase {
public:
    // Every open succeeds, so the few bytes of text the tests write can pass for a movie. The name
    // is kept as it arrives, after the resource lookup.
    bool Open(uint32_t, const GxWString& fileName, GxTextureMovie*) override {
        opened.push_back(fileName);
        return true;
    }
    void SetLoopStart(uint32_t, double seconds) override { loopStart = seconds; }
    // The remainder keeps a channel number inside the array.
    void Play(uint32_t channel, int32_t, int32_t) override { m_Playing[channel % kChannelCount] = true; }
    bool Seek(uint32_t, double) override { return true; }
    void Stop(uint32_t channel) override { m_Playing[channel % kChannelCount] = false; }
    void Close(uint32_t channel) override { m_Playing[channel % kChannelCount] = false; }
    // The position never moves and no loops are left. A movie ends here only when EndAll, Stop or
    // Close clears its flag, however much time passes.
    double GetPosition(uint32_t) override { return 0.0; }
    int32_t GetLoopsLeft(uint32_t) override { return 0; }
    GxMoviePlayerBase* GetPlayer(uint32_t) override { return nullptr; }
    bool IsPlaying(uint32_t channel) override { return m_Playing[channel % kChannelCount]; }

    // Looks at all channels, so a test needn't know which one the movie layer took.
    bool AnyPlaying() const {
        for (bool playing : m_Playing) {
            if (playing) return true;
        }
        return false;
    }
    // Every movie comes to its end.
    void EndAll() {
        for (bool& playing : m_Playing) playing = false;
    }

    std::vector<GxWString> opened;
    // Starts below zero, so a start that was never set differs from one set to 0.
    double loopStart = -1.0;

private:
    bool m_Playing[kChannelCount] = {};
};

class VynEffectBuiltinTest : public VynPictureFixture {
protected:
    void SetUp() override {
        VynPictureFixture::SetUp();
        // The former channels are kept for TearDown to put back.
        m_PreviousMovies = GxSetMovieChannels(&m_Movies);
    }
    void TearDown() override {
        // The fixture is torn down while the fake channels are still installed, so anything it
        // closes reaches them. They must be replaced before m_Movies is destroyed, or the global
        // pointer would dangle.
        VynPictureFixture::TearDown();
        GxSetMovieChannels(m_PreviousMovies);
    }

    FakeMovies m_Movies;
    GxMovieChannelsBase* m_PreviousMovies = nullptr;
};

TEST_F(VynEffectBuiltinTest, FadeOutHoldsTheScriptForTheBackgroundTime) {
    // FOUT() names no time and takes the configured background time, 1000 ms in this fixture.
    Start({u"*start", u"FOUT()", u"mark()", u"FIN(0)", u"mark()", u"pause()"});
    GxTaskLayer* fade = Layer(kVynGlobalFadeName);
    Frame();
    EXPECT_EQ(Marks(), 0) << "the fade holds the script";
    Run(900);
    EXPECT_EQ(Marks(), 0);
    EXPECT_LT(fade->GetAlpha(), 255);
    Run(200);
    EXPECT_EQ(Marks(), 2) << "after 1000 ms the script goes on";
    EXPECT_EQ(fade->GetAlpha(), 0) << "FIN(0) clears the black at once";
}

TEST_F(VynEffectBuiltinTest, FlashesQueueBehindEachOther) {
    Start({u"*start", u"FLASH()", u"FLASH(100, 300, 3368601)", u"pause()"});
    // A step of no length runs the script without moving the flash forward, so the full times can
    // be read.
    Frame(0);
    GxTaskLayer* flash = Layer(kVynGlobalFlashName);
    // The step that ran the script has begun the flash: its colour is set.
    EXPECT_FLOAT_EQ(flash->GetColor0().g, 1.0f);
    const auto& actions = flash->GetActionList(0);
    // Two flashes queue six actions. The first colour action takes no time and is already done,
    // which leaves five.
    ASSERT_EQ(actions.size(), 5u) << "nothing of the first flash was flushed";
    const int32_t types[] = {kGxActionAlpha, kGxActionAlpha, kGxActionSetColor0, kGxActionAlpha,
                             kGxActionAlpha};
    const int32_t times[] = {1000, 1000, 0, 100, 300};
    // 3368601 is 0x336699: its red, 51 of 255, gives the 0.2 in the colour entry, and its blue,
    // 153 of 255, the 0.6 checked below.
    const float ends[] = {255.0f, 0.0f, 0.2f, 255.0f, 0.0f};
    for (size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i].m_ActionType, types[i]) << i;
        EXPECT_EQ(actions[i].m_TimeTotal, times[i]) << i;
        EXPECT_FLOAT_EQ(actions[i].m_End.x, ends[i]) << i;
    }
    EXPECT_FLOAT_EQ(actions[2].m_End.z, 0.6f) << "the script colour's blue";

    Run(1000);
    EXPECT_EQ(flash->GetAlpha(), 255) << "white at its height";
    EXPECT_FLOAT_EQ(flash->GetColor0().g, 1.0f);
    // At 2050 ms the first flash, 1000 up and 1000 down, is over, and the second is halfway
    // through its rise of 100 ms.
    Run(1050);
    EXPECT_FLOAT_EQ(flash->GetColor0().g, 0.4f) << "the second flash starts when the first has ended";
    EXPECT_GT(flash->GetAlpha(), 0);
    // Both flashes together last 2400 ms, and this brings the time to 2450.
    Run(400);
    EXPECT_EQ(flash->GetAlpha(), 0);
    EXPECT_TRUE(flash->IsActionIdle());
}

TEST_F(VynEffectBuiltinTest, TheFlashWaitHoldsForBothHalvesUnlessAClickEndsThem) {
    Start(
        {u"*start", u"FLASH()", u"FLASH.WA()", u"mark()", u"FLASH()", u"FLASH.WA()", u"mark()", u"pause()"});
    GxTaskLayer* flash = Layer(kVynGlobalFlashName);
    Frame();
    Run(1900);
    EXPECT_EQ(Marks(), 0) << "two seconds of flash";
    Run(200);
    EXPECT_EQ(Marks(), 1);

    // The click falls in the rising half. If it finished that half alone, alpha would stand at 255
    // instead of 0.
    Run(500);
    EXPECT_GT(flash->GetAlpha(), 0);
    Click();
    EXPECT_EQ(flash->GetAlpha(), 0) << "both alpha actions ran to their end";
    EXPECT_TRUE(flash->IsActionIdle());
    Frame();
    EXPECT_EQ(Marks(), 2);
}

TEST_F(VynEffectBuiltinTest, AShakeOfMinusOneLastsUntilItIsEnded) {
    Start({u"*start", u"SHAKE(-1, 10, 5)", u"pause()", u"SHAKE.END()", u"SHAKE()", u"pause()"});
    Frame();
    GxTaskLayer* visual = Layer(kVynVisualName);
    ASSERT_TRUE(visual->IsShaking());
    EXPECT_FLOAT_EQ(visual->GetShakeAmplitude().x, 10.0f);
    EXPECT_FLOAT_EQ(visual->GetShakeAmplitude().y, 5.0f);
    // Far beyond the local time of 600 ms, so the shake isn't simply running on the default.
    Run(5000);
    EXPECT_TRUE(visual->IsShaking());

    Click();
    Frame();
    EXPECT_TRUE(visual->IsShaking()) << "a shake without a time runs the local time";
    // One frame has already been taken off the 600 ms, hence a range instead of an exact value.
    EXPECT_GT(visual->GetShakeTimeLeft(), 500);
    EXPECT_LE(visual->GetShakeTimeLeft(), 600);
    EXPECT_FLOAT_EQ(visual->GetShakeAmplitude().x, 0.0f) << "plain amplitudes read 0 when missing";
    Run(700);
    EXPECT_FALSE(visual->IsShaking());
}

TEST_F(VynEffectBuiltinTest, AMovieOfNoBytesClearsTheLayerAndAMissingOneStops) {
    // The blank file exists, so its name resolves and the size check decides. "gone" already fails
    // at the lookup.
    m_Game.Write("movies/blank.mpg", "");
    m_Game.Write("movies/op.wmv", "movie");
    // After the name come the fade, width, height, loop count and start in milliseconds; the 1500
    // reaches the channels as 1.5 seconds.
    Start({u"*start", u"MV(\"op\", 0, 320, 180, 2, 1500)", u"pause()", u"MV(\"blank\", 0)", u"mark()",
           u"MV(\"gone\")", u"mark()"});
    Frame();
    GxTaskLayer* movie = Layer(kVynMovieLayerName);
    EXPECT_EQ(movie->GetCurrentContent().m_ContentType, kGxLayerContentMovie);
    ASSERT_EQ(m_Movies.opened.size(), 1u);
    EXPECT_EQ(m_Movies.opened[0], u"movies/op.wmv") << "the name completed with its extension";
    EXPECT_EQ(movie->GetContentWidth(), 320);
    EXPECT_DOUBLE_EQ(m_Movies.loopStart, 1.5);
    EXPECT_TRUE(movie->IsMoviePlaying());
    EXPECT_TRUE(m_Movies.AnyPlaying());

    Click();
    Frame();
    // The mark behind the blank movie is counted, but the one behind "gone" is never reached.
    EXPECT_EQ(Marks(), 1);
    EXPECT_FALSE(movie->HasContent()) << "a file of size 0 clears the layer";
    EXPECT_TRUE(m_Log.HasError(u"视频文件未找到[movies/gone]"));
    EXPECT_TRUE(Stopped());
}

TEST_F(VynEffectBuiltinTest, TheMovieWaitHoldsUntilTheMovieEndsOrAClickStopsIt) {
    m_Game.Write("movies/op.wmv", "movie");
    Start({u"*start", u"MV(\"op\", 0)", u"MV.WA()", u"mark()", u"MV(\"op\", 0)", u"MV.WA()", u"mark()",
           u"pause()"});
    Frame();
    Run(5000);
    EXPECT_EQ(Marks(), 0) << "the movie plays on";
    // Time alone ended nothing, so the end has to be given by hand.
    m_Movies.EndAll();
    Frame();
    Frame();
    EXPECT_EQ(Marks(), 1) << "its end ends the wait";

    EXPECT_TRUE(m_Movies.AnyPlaying()) << "the second movie plays";
    Click();
    // Checked before the next frame: the click itself stops the channel, and the script goes on
    // only in the frame after it.
    EXPECT_FALSE(m_Movies.AnyPlaying()) << "a click stops it";
    Frame();
    EXPECT_EQ(Marks(), 2);
}

TEST_F(VynEffectBuiltinTest, AutoStopSetsTheTimeAFinishedMovieClearsOver) {
    Start({u"*start", u"MV.AUTOSTOP(250)", u"pause()", u"MV.AUTOSTOP()", u"pause()"});
    GxTaskLayer* movie = Layer(kVynMovieLayerName);
    Frame();
    EXPECT_EQ(movie->GetMovieAutoDisappearTime(), 250);
    // Changed while the script is paused, so only the second MV.AUTOSTOP can pick it up.
    m_World.config->m_LocalTransitTime = 450;
    Click();
    Frame();
    EXPECT_EQ(movie->GetMovieAutoDisappearTime(), 450) << "the default is read at each call";
}

}  // namespace
