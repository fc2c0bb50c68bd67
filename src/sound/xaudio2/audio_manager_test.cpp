/*
 * Drives the manager through the free functions and checks the result on the fixture's `manager`,
 * which therefore has to be the installed one. Two separate things move the state: advancing
 * `clock` lets fades and the one-shot interval run, while pulling samples from the mixer makes
 * sounds play on towards their end. A fade reaches its volume or stops its sound only when an
 * update follows the clock.
 */
#include "sound/xaudio2/audio_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/sound/xaudio2/audio_test_fixture.h"

namespace {

class GxAudioManagerTest : public GxAudioBackEndTest {
protected:
    GxAudioManagerTest() {
        // The lengths are in samples: at 44100 Hz the two music files last 2 seconds and the short
        // sound 10 ms, which the tests on seeking and on finished one-shots build on.
        WriteCounting("bgm/a.wav", 44100 * 2);
        WriteCounting("bgm/b.wav", 44100 * 2);
        WriteCounting("se/short.wav", 441);
    }
};

}  // namespace

TEST_F(GxAudioManagerTest, EveryOperationFailsBeforeStartUp) {
    // A marker value: it has to survive the refused call, because the serial is written only once
    // a player exists.
    uint32_t serial = 77;
    EXPECT_FALSE(GxAudioUpdate());
    EXPECT_FALSE(GxAudioIsPlaying(0));
    EXPECT_FALSE(GxAudioPlayOneShot(&serial, u"se/short.wav", 0, 0, 0, 1.0f, 0));
    EXPECT_EQ(serial, 77u);
    EXPECT_FALSE(GxAudioPlayStream(4, u"bgm/a.wav", 0, 0, 0, 1.0f, 0, 0));
    EXPECT_FALSE(GxAudioPlayBGM(u"bgm/a.wav", 0, 0, 0, 1.0f, 0, 0));
    EXPECT_FALSE(GxAudioSetVolume(0, 1.0f));
    EXPECT_FALSE(GxAudioStopOneShots());
    EXPECT_FALSE(GxAudioStop(0));
    EXPECT_FALSE(GxAudioStopBGM(0));
    EXPECT_FALSE(GxAudioFadeOut(0, 100));
    // Returns nothing to check; the call only has to come back without an engine.
    GxAudioUpdate3D();
    EXPECT_FALSE(manager.IsReady());
}

TEST_F(GxAudioManagerTest, WithoutASoundDeviceTheStartFailsAndSaysSo) {
    GxTestDeviceLog device;
    // Has to be set before the start, since Init creates the output voice that opens the device.
    pull.Mixer().Faults().refuseDeviceOpen = true;
    EXPECT_FALSE(GxAudioInit(false));
    EXPECT_FALSE(manager.IsReady());
    // Compares the whole list, so a second report from the same failed start would fail the test
    // too.
    EXPECT_EQ(log.SlightErrors(),
              std::vector<GxWString>{u"Error/GxAudio MasteringVoiceの生成に失敗しました\n"});
    EXPECT_EQ(device.Text(), u"XAudio2を初期化できませんでした\n");
    EXPECT_FALSE(GxAudioStopBGM(0));
    EXPECT_FALSE(GxAudioUpdate());
    EXPECT_EQ(manager.GetComCount(), 0);
}

TEST_F(GxAudioManagerTest, StartUpWithPositionalSoundSetsUpTheListener) {
    ASSERT_TRUE(GxAudioInit(true));
    EXPECT_TRUE(manager.Is3D());
    const GxSysAudio3DListener& l = manager.GetListener();
    ASSERT_NE(l.cone, nullptr);
    EXPECT_FLOAT_EQ(l.cone->innerAngle, 2.617994f);
    EXPECT_FLOAT_EQ(l.cone->outerVolume, 0.75f);
    EXPECT_EQ(l.front, (GxSysVec3{0.0f, 0.0f, 1.0f}));
    ASSERT_TRUE(GxAudioPlayStream(4, u"bgm/a.wav", 0, 0, 0, 1.0f, 0, 0));
    GxAudioUpdate3D();  // channels start with positional sound off: nothing moves
    // The pulled samples must equal the file's own, which shows that no output matrix was applied
    // to the channel.
    EXPECT_EQ(GxTestChannel(pull.Pull(10), 0), Counting(0, 10));
}

TEST_F(GxAudioManagerTest, MusicCrossFadesBetweenTheFirstTwoChannels) {
    ASSERT_TRUE(GxAudioInit(false));
    auto& first = manager.GetStreamPlayer(0);
    auto& second = manager.GetStreamPlayer(1);
    // Endless loops, so that a channel falls silent here only through a fade or a stop.
    ASSERT_TRUE(GxAudioPlayBGM(u"bgm/a.wav", -1, 0, 1000, 0.8f, 0, 0));
    EXPECT_TRUE(GxAudioIsPlaying(0));
    EXPECT_FALSE(GxAudioIsPlaying(1));
    EXPECT_EQ(first.GetFadeState(), GxAudioPlayerBase::kFadeIn);

    ASSERT_TRUE(GxAudioPlayBGM(u"bgm/b.wav", -1, 0, 1000, 0.8f, 0, 0));
    EXPECT_TRUE(GxAudioIsPlaying(1)) << "the new music takes the free channel";
    EXPECT_EQ(first.GetFadeState(), GxAudioPlayerBase::kFadeOut);
    EXPECT_EQ(second.GetFadeState(), GxAudioPlayerBase::kFadeIn);
    // Exactly the length of both fades. The update then steps channel 0 to its end and stops it,
    // and brings channel 1 to its full 0.8.
    clock.AdvanceMs(1000);
    GxAudioUpdate();
    EXPECT_FALSE(GxAudioIsPlaying(0)) << "faded out over the same time";
    EXPECT_FLOAT_EQ(second.GetVolume(), 0.8f);

    // Only channel 1 plays: the next music goes to channel 0.
    ASSERT_TRUE(GxAudioPlayBGM(u"bgm/a.wav", -1, 0, 500, 0.8f, 0, 0));
    EXPECT_TRUE(GxAudioIsPlaying(0));
    EXPECT_EQ(second.GetFadeState(), GxAudioPlayerBase::kFadeOut);
    // Both play (channel 1 still fading): channel 1 fades again and channel 0 restarts.
    ASSERT_TRUE(GxAudioPlayBGM(u"bgm/b.wav", -1, 0, 500, 0.8f, 0, 0));
    EXPECT_TRUE(GxAudioIsPlaying(0));
    EXPECT_EQ(first.GetFadeState(), GxAudioPlayerBase::kFadeIn);

    // A fade time of 0 stops both channels directly, so no update is needed before the checks.
    ASSERT_TRUE(GxAudioStopBGM(0));
    EXPECT_FALSE(GxAudioIsPlaying(0));
    EXPECT_FALSE(GxAudioIsPlaying(1));
}

TEST_F(GxAudioManagerTest, ChannelsPastThirtyOneAreRefused) {
    ASSERT_TRUE(GxAudioInit(false));
    // 31 is the last of the 32 channels and 32 the first one refused.
    ASSERT_TRUE(GxAudioPlayStream(31, u"bgm/a.wav", 0, 0, 0, 1.0f, 0, 0));
    EXPECT_FALSE(GxAudioPlayStream(32, u"bgm/a.wav", 0, 0, 0, 1.0f, 0, 0));
    EXPECT_FALSE(GxAudioStop(32));
    // Times of 0 and 100 take different paths in the player, a stop and a fade, but the manager's
    // range check must refuse the channel before either.
    EXPECT_FALSE(GxAudioFadeOut(40, 0));
    EXPECT_FALSE(GxAudioFadeOut(40, 100));
    EXPECT_TRUE(GxAudioIsPlaying(31)) << "nothing else changed";
    // No fade runs on this channel, so the new volume reaches the buffer at once and can be read
    // back without an update.
    ASSERT_TRUE(GxAudioSetVolume(31, 0.5f));
    EXPECT_FLOAT_EQ(manager.GetStreamPlayer(31).GetVolume(), 0.5f);
    ASSERT_TRUE(GxAudioFadeOut(31, 0));
    EXPECT_FALSE(GxAudioIsPlaying(31));
}

TEST_F(GxAudioManagerTest, AStopDropsTheDecodedSoundsSoTheNextStartReadsItsFilesAgain) {
    ASSERT_TRUE(GxAudioInit(false));
    ASSERT_TRUE(GxAudioPlayOneShot(nullptr, u"se/short.wav", 0, 0, 0, 1.0f, 0));
    ASSERT_EQ(manager.GetCache().GetCount(), 1u);
    GxAudioTerm();
    EXPECT_EQ(manager.GetCache().GetCount(), 0u);
    ASSERT_TRUE(std::filesystem::remove("se/short.wav"));
    ASSERT_TRUE(GxAudioInit(false));
    // Moves past the 4 ms interval, so that the refusal below comes from the missing file and not
    // from a start too soon.
    clock.AdvanceMs(4);
    EXPECT_FALSE(GxAudioPlayOneShot(nullptr, u"se/short.wav", 0, 0, 0, 1.0f, 0))
        << "played from the last start";
    EXPECT_TRUE(log.HasError(u"File open error or not exist:se/short.wav")) << "the missing file is reported";
}

TEST_F(GxAudioManagerTest, OneShotsAreLimitedToSixteenAndOneFileToOneStartPer4Ms) {
    ASSERT_TRUE(GxAudioInit(false));
    uint32_t serial = 0;
    ASSERT_TRUE(GxAudioPlayOneShot(&serial, u"se/short.wav", 0, 0, 0, 1.0f, 0));
    EXPECT_EQ(serial, GxAudioPlayerBase::GetSerial());
    EXPECT_FALSE(GxAudioPlayOneShot(nullptr, u"se/short.wav", 0, 0, 0, 1.0f, 0)) << "same millisecond";
    clock.AdvanceMs(3);
    // A refused call must not count as a use: the start 1 ms later succeeds because the 4 ms run
    // from the last accepted one.
    EXPECT_FALSE(GxAudioPlayOneShot(nullptr, u"se/short.wav", 0, 0, 0, 1.0f, 0));
    clock.AdvanceMs(1);
    // The other spelling still finds the cached sound, as the count of 1 below shows; letter case
    // does not make a second entry.
    ASSERT_TRUE(GxAudioPlayOneShot(&serial, u"SE/SHORT.WAV", 0, 0, 0, 1.0f, 0)) << "4 ms later";
    EXPECT_EQ(manager.GetOneShotCount(), 2u);
    EXPECT_EQ(manager.GetCache().GetCount(), 1u) << "decoded once";

    // Two one-shots are listed already, so 14 more reach the limit of 16. Each step of 4 ms is
    // just enough to pass the interval.
    for (int i = 0; i < 14; ++i) {
        clock.AdvanceMs(4);
        ASSERT_TRUE(GxAudioPlayOneShot(nullptr, u"se/short.wav", 0, 0, 0, 1.0f, 0)) << i;
    }
    // Gets the interval out of the way, so that only the limit can refuse the next call.
    clock.AdvanceMs(4);
    EXPECT_FALSE(GxAudioPlayOneShot(nullptr, u"se/short.wav", 0, 0, 0, 1.0f, 0)) << "the seventeenth";
    GxAudioUpdate();
    // The clock has moved far beyond the sound's 10 ms, yet nothing has been pulled from the
    // mixer, so no one-shot has advanced.
    EXPECT_EQ(manager.GetOneShotCount(), 16u) << "all still playing";
    // More than the 441 samples of the sound, so all 16 reach their end.
    pull.Pull(1000);
    GxAudioUpdate();
    EXPECT_EQ(manager.GetOneShotCount(), 0u) << "finished ones are removed by the update";
    EXPECT_TRUE(GxAudioPlayOneShot(nullptr, u"se/short.wav", 0, 0, 0, 1.0f, 0));
    EXPECT_FALSE(GxAudioPlayOneShot(nullptr, u"se/none.wav", 0, 0, 0, 1.0f, 0)) << "cannot be loaded";
    ASSERT_TRUE(GxAudioStopOneShots());
    EXPECT_EQ(manager.GetOneShotCount(), 0u);
}

TEST_F(GxAudioManagerTest, AOneShotThatFailedToStartGoesAtTheNextUpdate) {
    ASSERT_TRUE(GxAudioInit(false));
    // At 44100 Hz, 10 ms is sample 441, while the file's samples run from 0 to 440.
    EXPECT_FALSE(GxAudioPlayOneShot(nullptr, u"se/short.wav", 0, 10, 0, 1.0f, 0)) << "starts past its end";
    EXPECT_TRUE(
        log.HasSlightError(u"GxAudioPlayerStatic::PlayFromMemory シーク不可能な位置が指定されました\n"));
    // The player joins the list before it is started, so the failed one is still counted here.
    EXPECT_EQ(manager.GetOneShotCount(), 1u);
    ASSERT_TRUE(GxAudioUpdate());
    EXPECT_EQ(manager.GetOneShotCount(), 0u);
    EXPECT_EQ(manager.GetCache().Purge(), true) << "the cache reference was given back";
}

TEST_F(GxAudioManagerTest, ShutDownStopsEverything) {
    ASSERT_TRUE(GxAudioInit(false));
    // Both sounds loop endlessly, so the silence checked below can only come from the shut-down.
    ASSERT_TRUE(GxAudioPlayStream(2, u"bgm/a.wav", -1, 0, 0, 1.0f, 0, 0));
    ASSERT_TRUE(GxAudioPlayOneShot(nullptr, u"se/short.wav", -1, 0, 0, 1.0f, 0));
    GxAudioTerm();
    EXPECT_FALSE(manager.IsReady());
    EXPECT_FALSE(manager.GetStreamPlayer(2).IsPlaying());
    EXPECT_EQ(manager.GetOneShotCount(), 0u);
    EXPECT_EQ(GxTestSoundLength(pull.Pull(100)), 0u);
    EXPECT_FALSE(GxAudioPlayStream(2, u"bgm/a.wav", 0, 0, 0, 1.0f, 0, 0));
}

// The main loop sleeps while the update has nothing to step: a fade asked of
// a channel that plays nothing is none (the update leaves a silent player
// alone, so such a fade would keep the loop awake for good); a fade of a
// playing sound is, until it ends.
TEST_F(GxAudioManagerTest, OnlyAFadeOfASoundThatPlaysGivesTheUpdateWork) {
    ASSERT_TRUE(GxAudioInit(false));
    EXPECT_FALSE(GxAudioUpdateHasWork());
    // The call itself succeeds on a silent channel and leaves a fade state behind; the work check
    // must ignore it because nothing plays.
    ASSERT_TRUE(GxAudioFadeOut(15, 200));
    EXPECT_FALSE(GxAudioUpdateHasWork()) << "a fade of a silent channel";
    ASSERT_TRUE(GxAudioPlayStream(4, u"bgm/a.wav", -1, 0, 0, 1.0f, 0, 0));
    // Playing alone is no work for the update; the fade asked for next is.
    EXPECT_FALSE(GxAudioUpdateHasWork());
    ASSERT_TRUE(GxAudioFadeOut(4, 200));
    EXPECT_TRUE(GxAudioUpdateHasWork());
    clock.AdvanceMs(200);
    ASSERT_TRUE(GxAudioUpdate());
    EXPECT_FALSE(GxAudioIsPlaying(4));
    EXPECT_FALSE(GxAudioUpdateHasWork());
}
