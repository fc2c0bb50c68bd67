/*
 * Tests both players against a clock and an audio output that the tests move by hand, so fades and
 * playback advance by exact amounts. The sound files hold counting samples, which lets a test tell
 * from the output which position was played. The cases cover fades in and out, refused starts with
 * their log lines, the release of a finished static sound, and panning by an emitter.
 */
#include "sound/xaudio2/audio_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/decode/wav_data.h"
#include "support/sound/xaudio2/audio_test_fixture.h"

namespace {

// Writes the two sounds the tests share: three seconds (132300 samples) and one second (44100
// samples) at 44100 Hz.
class GxAudioPlayerTest : public GxAudioBackEndTest {
protected:
    GxAudioPlayerTest() {
        // EXPECT rather than ASSERT, because googletest's fatal assertions return from the
        // function and can't be used in a constructor.
        EXPECT_TRUE(manager.Init(false));
        WriteCounting("bgm/long.wav", 44100 * 3);
        WriteCounting("se/second.wav", 44100);
    }
    // A stream that keeps playing while nothing is pulled.
    void StartLong(GxAudioPlayerStream& player, uint32_t fadeInMs, float volume) {
        // A failure here leaves just this helper; the calling test carries on.
        ASSERT_TRUE(player.PlayFromFile(GxWString(u"bgm/long.wav"), -1, 0, 0, fadeInMs, volume, 0, 0, false,
                                        nullptr, nullptr));
    }
};

}  // namespace

TEST_F(GxAudioPlayerTest, AFadeInRisesLinearlyAndSetVolumeMovesItsEnd) {
    GxAudioPlayerStream player;
    StartLong(player, 1000, 0.8f);
    EXPECT_EQ(player.GetVolume(), 0.0f) << "starts silent";
    EXPECT_EQ(player.GetFadeState(), GxAudioPlayerBase::kFadeIn);
    clock.AdvanceMs(500);
    ASSERT_TRUE(player.Update());
    // Half of the 1000 ms ramp towards 0.8.
    EXPECT_FLOAT_EQ(player.GetVolume(), 0.4f);
    ASSERT_TRUE(player.SetVolume(0.5f));
    EXPECT_FLOAT_EQ(player.GetVolume(), 0.4f) << "the level now stays; the end point moved";
    EXPECT_FLOAT_EQ(player.GetTargetVolume(), 0.5f);
    clock.AdvanceMs(250);
    player.Update();
    // The level is worked out from the whole elapsed time and the new end, 0.5 * 750 / 1000, so it
    // drops from 0.4 to 0.375 instead of climbing on from where it was.
    EXPECT_FLOAT_EQ(player.GetVolume(), 0.375f);
    clock.AdvanceMs(250);
    EXPECT_EQ(player.GetFadeOvertime(), 0u);
    clock.AdvanceMs(20);
    // No Update ran since 750 ms, so the overtime comes from the clock: 1020 - 1000.
    EXPECT_EQ(player.GetFadeOvertime(), 20u);
    player.Update();
    EXPECT_FLOAT_EQ(player.GetVolume(), 0.5f);
    EXPECT_EQ(player.GetFadeState(), GxAudioPlayerBase::kFadeNone);
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(GxAudioPlayerTest, AFadeOutStopsAtItsEndAndSetVolumeMovesItsStart) {
    GxAudioPlayerStream player;
    StartLong(player, 0, 0.8f);
    EXPECT_FLOAT_EQ(player.GetVolume(), 0.8f);
    ASSERT_TRUE(player.FadeOut(300));
    ASSERT_TRUE(player.SetVolume(0.6f));  // the ramp now starts from 0.6
    clock.AdvanceMs(150);
    player.Update();
    // Half of the 300 ms are left, so 0.6 * 150 / 300.
    EXPECT_FLOAT_EQ(player.GetVolume(), 0.3f);
    clock.AdvanceMs(149);
    player.Update();
    EXPECT_TRUE(player.IsPlaying()) << "still fading";
    clock.AdvanceMs(1);
    player.Update();
    EXPECT_FALSE(player.IsPlaying()) << "the first update after 300 ms stops it";
    EXPECT_EQ(player.GetFadeState(), GxAudioPlayerBase::kFadeNone);

    StartLong(player, 0, 1.0f);
    // Takes effect within the call; no Update is needed.
    ASSERT_TRUE(player.FadeOut(0));
    EXPECT_FALSE(player.IsPlaying()) << "0 stops at once";

    StartLong(player, 0, 1.0f);
    player.FadeOut(500);
    ASSERT_TRUE(player.FinishFade());
    EXPECT_FALSE(player.IsPlaying()) << "finishing a fade-out stops";
}

// Nine starts fail but eight lines are logged, in the order of the calls; the missing file at the
// end adds none.
TEST_F(GxAudioPlayerTest, StartsReportTheirFailuresWithTheFileName) {
    GxWavData data;
    ASSERT_TRUE(data.Load(GxWString(u"se/second.wav")));
    GxAudioPlayerStatic one;
    GxAudioPlayerStream stream;
    EXPECT_FALSE(one.PlayFromFile(GxWString(u"se/beep.mp3"), 0, 0, 0, 0, 1.0f, 0, false, nullptr, nullptr));
    EXPECT_FALSE(
        stream.PlayFromFile(GxWString(u"bgm/theme.mid"), 0, 0, 0, 0, 1.0f, 0, 0, false, nullptr, nullptr));
    // 1000 ms is exactly the length of this file, the first position that is refused.
    EXPECT_FALSE(
        one.PlayFromFile(GxWString(u"se/second.wav"), 0, 0, 1000, 0, 1.0f, 0, false, nullptr, nullptr));
    EXPECT_FALSE(
        stream.PlayFromFile(GxWString(u"se/second.wav"), 0, 0, 1000, 0, 1.0f, 0, 0, false, nullptr, nullptr));
    EXPECT_FALSE(one.PlayFromMemory(&data, 0, 0, 1000, 0, 1.0f, 0, false, nullptr, nullptr));
    EXPECT_FALSE(stream.PlayFromMemory(&data, 0, 0, 1000, 0, 1.0f, 0, 0, false, nullptr, nullptr));
    EXPECT_FALSE(one.PlayFromMemory(nullptr, 0, 0, 0, 0, 1.0f, 0, false, nullptr, nullptr));
    // The stream's refused start above kept its decoder, and with it the reference to data. The
    // Stop at the head of this call gives it back, which the count at the end of the test depends
    // on.
    EXPECT_FALSE(stream.PlayFromMemory(nullptr, 0, 0, 0, 0, 1.0f, 0, 0, false, nullptr, nullptr));
    EXPECT_FALSE(
        stream.PlayFromFile(GxWString(u"bgm/none.wav"), 0, 0, 0, 0, 1.0f, 0, 0, false, nullptr, nullptr));
    EXPECT_EQ(log.SlightErrors(),
              (std::vector<GxWString>{
                  u"GxAudioPlayerStatic::PlayFromFile ローダー作成に失敗(se/beep.mp3)\n",
                  u"GxAudioPlayerStatic::PlayFromFile ローダー作成に失敗(bgm/theme.mid)\n",
                  u"GxAudioPlayerStatic::PlayFromFile シーク不可能な位置が指定されました(se/second.wav)\n",
                  u"GxAudioPlayerStream::PlayFromFile シーク不可能な位置が指定されました(se/second.wav)\n",
                  u"GxAudioPlayerStatic::PlayFromMemory シーク不可能な位置が指定されました\n",
                  u"GxAudioPlayerStream::PlayFromMemory シーク不可能な位置が指定されました\n",
                  u"GxAudioPlayerStatic::PlayFromMemory ローダー作成に失敗\n",
                  u"GxAudioPlayerStream::PlayFromMemory ローダー作成に失敗\n",
              }))
        << "a missing file fails silently";
    EXPECT_FALSE(one.IsPlaying());
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_EQ(data.GetRefCount(), 1) << "the memory sources gave their references back";
}

TEST_F(GxAudioPlayerTest, AFinishedStaticSoundGivesItsVoiceBackAtTheNextUpdate) {
    GxWavData data;
    ASSERT_TRUE(data.Load(GxWString(u"se/second.wav")));
    GxAudioPlayerStatic player;
    // 900 ms is sample 39690, which leaves 4410 samples to play.
    ASSERT_TRUE(player.PlayFromMemory(&data, 0, 0, 900, 0, 1.0f, 0, false, nullptr, nullptr));
    // The length covers the whole sound, not the part after the start position.
    EXPECT_EQ(player.GetLength(), 1000u);
    // The play start is the moment of the call; the 900 ms skipped are not subtracted.
    EXPECT_EQ(player.GetPlayStart(), clock.NowMs());
    EXPECT_TRUE(player.Update());
    // More than the 4410 samples left, so the sound runs out during this pull.
    std::vector<int16_t> heard = Heard(pull.Pull(6000));
    EXPECT_EQ(heard, Counting(39690, 44100)) << "from 900 ms on";
    EXPECT_FALSE(player.IsPlaying());
    // Running out stops the sound but keeps its samples until the Update below.
    EXPECT_GT(player.Buffer().GetDataSize(), 0u);
    EXPECT_FALSE(player.Update());
    EXPECT_EQ(player.Buffer().GetDataSize(), 0u) << "voice and samples released";
    EXPECT_EQ(player.Buffer().GetLoopCount(), 0);
}

// Positional sound: an emitter to the right of the listener, half way along
// the volume curve's 550 units and inside its inner radius of 500, where the
// sound spreads towards both sides (the game starts with positional sound off).
TEST_F(GxAudioPlayerTest, APositionalSoundIsPannedByItsEmitter) {
    GxAudioPlayerStatic player;
    const GxVector4 right{275.0f, 0.0f, 0.0f, 0.0f}, front{0.0f, 0.0f, 1.0f, 0.0f};
    // Passing the vectors by reference picks the overload that copies them into the player, where
    // Update3D can still find them.
    ASSERT_TRUE(player.PlayFromFile(GxWString(u"se/second.wav"), 0, 0, 0, 0, 1.0f, 0, true, right, front));
    GxSysAudio3DInstance instance;
    GxSysAudio3DInitialize(0x3, 343.5f, instance);
    GxSysAudio3DListener listener;
    // Has to come before the pull, or the samples checked below would be rendered without the
    // panning.
    player.Update3D(instance, listener, GxAudioManager::kCalculateFlags, true);
    std::vector<int16_t> out = pull.Pull(200);
    const double centre = std::sqrt(0.5), spread = 275.0 / 500.0;
    // Output is interleaved, so this is the left side of frame 100. The volume factor is 275 / 550
    // = 0.5 and the spread 0.55, giving about 0.5 * 0.318 = 0.159 on the left and 0.5 * 0.868 =
    // 0.434 on the right. The tolerance of 1 allows for rounding to 16 bits.
    EXPECT_NEAR(out[2 * 100], Sample(100) * 0.5 * (centre + spread * (0.0 - centre)), 1.0);
    EXPECT_NEAR(out[2 * 100 + 1], Sample(100) * 0.5 * (centre + spread * (1.0 - centre)), 1.0);
}
