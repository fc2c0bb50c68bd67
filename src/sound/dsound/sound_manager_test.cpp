/*
 * Checks the sound back end through its free functions, with WAV files in a temporary game folder,
 * a mixer whose output is pulled by hand and a clock moved by hand. Sounds reach their end by
 * pulling frames, while fades move by advancing the clock and then calling the update. The back
 * end's state is global, so each test starts it itself and the fixture's destructor shuts it down,
 * leaving nothing running for the next test.
 */
#include "sound/dsound/sound_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "sound/decode/sound_cache.h"
#include "sound/dsound/sound_device.h"
#include "sound/dsound/sound_player_stream.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/wav_writer.h"
#include "support/platform/audio_pull.h"
#include "support/platform/fake_clock.h"
#include "support/platform/temp_folder.h"

namespace {

struct SoundManagerTest : ::testing::Test {
    GxTestGameFolder game;
    GxTestTempFolder logs;
    GxTestPullMixer pull;
    GxFakeClock clock;
    GxTestLogCapture log;

    SoundManagerTest() {
        // Slight errors have to be reported here, or the failing starts could not be found in the
        // log capture; the destructor turns skipping on again.
        GxSetSkipSlightError(false);
        GxSetDeviceLogPath(logs.Join(u"device.log"));
        // 1000 stereo frames, about 23 ms at 44100 Hz. No sample is zero, so pulled silence shows
        // that nothing plays.
        std::vector<int16_t> samples(2 * 1000, 1000);
        // All four files hold the same samples and differ by name only, which is enough for the
        // cache and the one-shot gap to tell them apart.
        game.Write("se/click.wav", GxTestWavWriter(2, 44100, 16).Data(GxTestPcm16(samples)).Build());
        game.Write("se/bell.wav", GxTestWavWriter(2, 44100, 16).Data(GxTestPcm16(samples)).Build());
        game.Write("bgm/a.wav", GxTestWavWriter(2, 44100, 16).Data(GxTestPcm16(samples)).Build());
        game.Write("bgm/b.wav", GxTestWavWriter(2, 44100, 16).Data(GxTestPcm16(samples)).Build());
    }
    ~SoundManagerTest() override {
        // The destructor's body runs before the members are destroyed, so the back end lets go
        // while the mixer and the folders still exist. For a test that has already shut down, this
        // is a second, harmless call.
        GxSoundTerm();
        GxSetDeviceLogPath(u"");
        GxSetSkipSlightError(true);
    }

    GxWString DeviceLog() const { return logs.ReadUtf16Text("device.log"); }
    // In the tests below 1 means fading in and 2 fading out. The channel must be within 0..31,
    // since the player pointer is not checked for null.
    static int32_t FadeState(int32_t channel) { return GxSoundGetStreamPlayer(channel)->GetFadeState(); }
};

// Every operation, with its result.
std::vector<std::pair<const char*, std::function<bool()>>> Operations() {
    // The plays name files that exist and channels in range, so a wrong argument is not what
    // refuses them. The text in each pair only labels a failure. A new operation that answers
    // false while stopped belongs in this list.
    return {
        {"Update", [] { return GxSoundUpdate(); }},
        {"Update3D", [] { return GxSoundUpdate3D(); }},
        {"IsPlaying", [] { return GxSoundIsPlaying(0); }},
        {"PlayOneShot", [] { return GxSoundPlayOneShot(nullptr, u"se/click.wav", 0, 0, 0, 0, 0); }},
        {"PlayStream", [] { return GxSoundPlayStream(3, u"bgm/a.wav", 0, 0, 0, 0, 0, 0); }},
        {"PlayBGM", [] { return GxSoundPlayBGM(u"bgm/a.wav", 0, 0, 0, 0, 0, 0); }},
        {"SetVolume", [] { return GxSoundSetVolume(3, -100); }},
        {"Stop", [] { return GxSoundStop(3); }},
        {"FadeOut", [] { return GxSoundFadeOut(3, 100); }},
        {"StopBGM", [] { return GxSoundStopBGM(100); }},
        {"StopOneShots", [] { return GxSoundStopOneShots(); }},
    };
}

}  // namespace

// Runs the whole list on both sides of one start, the second time after a shut-down that came
// while sounds were playing.
TEST_F(SoundManagerTest, EveryOperationIsFalseBeforeStartUpAndAfterShutDown) {
    for (const auto& [name, operation] : Operations())
        EXPECT_FALSE(operation()) << name << " before start-up";
    ASSERT_TRUE(GxSoundInit(nullptr, false));
    // Loops without end, so the stream is still playing when the shut-down comes.
    ASSERT_TRUE(GxSoundPlayStream(3, u"bgm/a.wav", -1, 0, 0, 0, 0, 0));
    ASSERT_TRUE(GxSoundIsPlaying(3));
    EXPECT_EQ(GxSoundGetCache().GetCount(), 0u) << "streams do not go through the cache";
    ASSERT_TRUE(GxSoundPlayOneShot(nullptr, u"se/click.wav", 0, 0, 0, 0, 0));
    EXPECT_EQ(GxSoundGetCache().GetCount(), 1u);

    GxSoundTerm();
    EXPECT_EQ(GxSoundGetDevice(), nullptr);
    EXPECT_EQ(GxSoundGetCache().GetCount(), 0u);
    // 100 stereo frames make 200 samples, all zero although a looping stream and a 1000-frame
    // one-shot had been started.
    EXPECT_EQ(pull.Pull(100), std::vector<int16_t>(200, 0)) << "everything stopped";
    for (const auto& [name, operation] : Operations())
        EXPECT_FALSE(operation()) << name << " after shut-down";
}

TEST_F(SoundManagerTest, TheStartReportsTheDeviceToTheDeviceLog) {
    ASSERT_TRUE(GxSoundInit(nullptr, false));
    // Compares the whole log, so both the wording and the order of the lines are fixed here. 0xF1F
    // has nine bits set, and nine of the eleven capability lines show 1.
    EXPECT_EQ(DeviceLog(),
              u"DirectSound8の初期化を開始します\n"
              u"サウンドデバイスの能力情報\n"
              u"\t・Flags:0xF1F\n"
              u"\t\t·DSCAPS_CERTIFIED:0\n"
              u"\t\t·DSCAPS_CONTINUOUSRATE:1\n"
              u"\t\t·DSCAPS_EMULDRIVER:0\n"
              u"\t\t·DSCAPS_PRIMARY16BIT:1\n"
              u"\t\t·DSCAPS_PRIMARY8BIT:1\n"
              u"\t\t·DSCAPS_PRIMARYMONO:1\n"
              u"\t\t·DSCAPS_PRIMARYSTEREO:1\n"
              u"\t\t·DSCAPS_SECONDARY16BIT:1\n"
              u"\t\t·DSCAPS_SECONDARY8BIT:1\n"
              u"\t\t·DSCAPS_SECONDARYMONO:1\n"
              u"\t\t·DSCAPS_SECONDARYSTEREO:1\n"
              u"\t・セカンダリバッファ最小サンプリングレート:100\n"
              u"\t・セカンダリバッファ最大サンプリングレート:200000\n"
              u"\t・最大プライマリバッファ数:1\n"
              u"\t・最大ハードウェアミキシング数:0\n"
              u"\t・スタティックバッファ最大数:0\n"
              u"\t・ストリーミングバッファ最大数:0\n"
              u"\t・フリーの全バッファ数:0\n"
              u"\t・フリーのスタティックバッファ数:0\n"
              u"\t・フリーのストリーミングバッファ数:0\n"
              u"\t・３Ｄバッファ最大数:0\n"
              u"\t・３Ｄスタティックバッファ最大数:0\n"
              u"\t・３Ｄストリーミングバッファ最大数:0\n"
              u"\t・フリーの全３Ｄバッファ数:0\n"
              u"\t・フリーの３Ｄスタティックバッファ数:0\n"
              u"\t・フリーの３Ｄストリーミングバッファ数:0\n"
              u"\t・静的サウンドバッファメモリサイズ:0 Bytes\n"
              u"\t・サウンドカード空きメモリサイズ:0 Bytes\n"
              u"\t・空きメモリの最大連続ブロックサイズ:0 Bytes\n"
              u"\t・バッファ転送速度:0 KBytes/Sec\n"
              u"\t・処理オーバーヘッド:0 %\n"
              u"\tDirectSound8のCooperativeLevelを DSSCL_PRIORITY に設定しました\n");
    EXPECT_FALSE(GxSoundUpdate3D()) << "started without 3D";
    // Started again with no shut-down in between, as the start releases the earlier run itself.
    ASSERT_TRUE(GxSoundInit(nullptr, true));
    EXPECT_TRUE(GxSoundUpdate3D());
}

TEST_F(SoundManagerTest, TheStartFallsBackToTheNormalLevelAndFailsWithoutADevice) {
    // `refusedLevels` holds one bit for each level to refuse, at the position of the level's
    // number. A null `deviceLine` or `error` leaves out that check.
    struct Case {
        uint32_t refusedLevels;
        bool refuseDevice;
        bool started;
        const char16_t* deviceLine;
        const char16_t* error;
    };
    const uint32_t priority = 1u << kGxSysSoundLevelPriority, normal = 1u << kGxSysSoundLevelNormal;
    // clang-format off
    const Case cases[] = {
        {priority, false, true, u"\tDirectSound8のCooperativeLevelを DSSCL_NORMAL に設定しました\n", nullptr},
        {priority | normal, false, false, nullptr, u"Error/GxSound CooperativeLevelの設定に失敗しました\n"},
        {0, true, false, u"DirectSound8を初期化できませんでした\n", u"Error/GxSound DirectSound8の初期化に失敗しました\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusedLevels);
        // Each case must read only its own lines; the text left by the case before would spoil the
        // searches below.
        GxDeleteDeviceLog();
        pull.Mixer().Faults().refusedCooperativeLevels = c.refusedLevels;
        pull.Mixer().Faults().refuseDeviceOpen = c.refuseDevice;
        EXPECT_EQ(GxSoundInit(nullptr, false), c.started);
        // A failed start must leave the plays refusing and no device installed, just as if no
        // start had been tried.
        EXPECT_EQ(GxSoundPlayStream(0, u"bgm/a.wav", 0, 0, 0, 0, 0, 0), c.started);
        EXPECT_EQ(GxSoundGetDevice() != nullptr, c.started);
        if (c.deviceLine) {
            EXPECT_NE(DeviceLog().find(c.deviceLine), GxWString::npos);
        }
        // Holds in all three cases: the first two have the priority level refused, and the third
        // has no device to set a level on.
        EXPECT_EQ(DeviceLog().find(u"DSSCL_PRIORITY"), GxWString::npos);
        if (c.error) {
            EXPECT_TRUE(log.HasSlightError(c.error));
        }
        GxSoundTerm();
    }
}

TEST_F(SoundManagerTest, OneShotsKeepFourMillisecondsApartAndAtMostSixteenAlive) {
    ASSERT_TRUE(GxSoundInit(nullptr, false));
    uint32_t first = 0, second = 0;
    ASSERT_TRUE(GxSoundPlayOneShot(&first, u"se/click.wav", 0, 0, 0, 0, 0));
    // The fake clock has not moved, so the gap is 0 ms.
    EXPECT_FALSE(GxSoundPlayOneShot(nullptr, u"se/click.wav", 0, 0, 0, 0, 0)) << "the same sound at once";
    clock.AdvanceMs(3);
    // The gap goes by the sound and not by the spelling of its name: upper and lower case count as
    // the same.
    EXPECT_FALSE(GxSoundPlayOneShot(nullptr, u"SE/Click.wav", 0, 0, 0, 0, 0))
        << "3 ms later, in other letters";
    ASSERT_TRUE(GxSoundPlayOneShot(&second, u"se/bell.wav", 0, 0, 0, 0, 0)) << "another sound";
    // The two refusals came before a player was made, so they used up no number.
    EXPECT_EQ(second, first + 1);
    // Two players are alive already, so i = 2 to 15 adds fourteen and makes sixteen. No frames are
    // pulled and no update runs meanwhile, so none of them goes away.
    for (int i = 2; i < kGxSoundMaxOneShots; ++i) {
        clock.AdvanceMs(4);
        ASSERT_TRUE(GxSoundPlayOneShot(nullptr, u"se/click.wav", 0, 0, 0, 0, 0)) << i;
    }
    // Steps past the gap, so that only the limit of sixteen can refuse the next play.
    clock.AdvanceMs(4);
    EXPECT_FALSE(GxSoundPlayOneShot(nullptr, u"se/click.wav", 0, 0, 0, 0, 0)) << "the seventeenth";
    // `Get` takes a reference for its caller, hence 1 and not 0; the release by name below gives
    // it back.
    EXPECT_EQ(GxSoundGetCache().Get(u"se/click.wav")->GetRefCount(), 1)
        << "only this one: the players keep none";
    GxSoundGetCache().ReleaseByName(u"se/click.wav");

    // The sounds end; the update lets their players go.
    pull.Pull(1000);
    ASSERT_TRUE(GxSoundUpdate());
    clock.AdvanceMs(4);
    // Succeeds only because the update has made room in the list; the 4 ms before it keep the gap
    // from refusing.
    ASSERT_TRUE(GxSoundPlayOneShot(nullptr, u"se/click.wav", 0, 0, 0, 0, 0));
    ASSERT_TRUE(GxSoundStopOneShots());
    // Only 10 of the new click's 1000 frames are pulled, so the silence comes from the stop and
    // not from the sound's own end.
    EXPECT_EQ(pull.Pull(10), std::vector<int16_t>(20, 0));
}

TEST_F(SoundManagerTest, BackgroundMusicCrossFadesBetweenChannelsZeroAndOne) {
    ASSERT_TRUE(GxSoundInit(nullptr, false));
    // The tracks loop without end, so a channel falls silent only through a fade or a stop.
    ASSERT_TRUE(GxSoundPlayBGM(u"bgm/a.wav", -1, 0, 1000, -1000, 0, 0));
    EXPECT_TRUE(GxSoundIsPlaying(0));
    EXPECT_FALSE(GxSoundIsPlaying(1));

    ASSERT_TRUE(GxSoundPlayBGM(u"bgm/b.wav", -1, 0, 1000, -1000, 0, 0));
    EXPECT_TRUE(GxSoundIsPlaying(1));
    EXPECT_EQ(FadeState(0), 2) << "channel 0 fades out";
    EXPECT_EQ(FadeState(1), 1) << "channel 1 fades in";
    clock.AdvanceMs(500);
    ASSERT_TRUE(GxSoundUpdate());
    int32_t volume = 0;
    ASSERT_TRUE(GxSoundGetStreamPlayer(1)->GetVolume(&volume));
    // Half-way through the 1000 ms fade from the silent -6400 to -1000: -6400 + 5400 / 2 = -3700.
    EXPECT_EQ(volume, -3700);

    // Both channels still play in the middle of the cross-fade, so channel 1 is faded out and the
    // new track takes over channel 0.
    ASSERT_TRUE(GxSoundPlayBGM(u"bgm/a.wav", -1, 0, 1000, -1000, 0, 0));
    EXPECT_EQ(FadeState(0), 1) << "back on channel 0";
    EXPECT_EQ(FadeState(1), 2);
    // The full length of both fades: channel 1 reaches its end and is stopped by the update, while
    // channel 0 plays on.
    clock.AdvanceMs(1000);
    ASSERT_TRUE(GxSoundUpdate());
    EXPECT_TRUE(GxSoundIsPlaying(0));
    EXPECT_FALSE(GxSoundIsPlaying(1));

    // With 0 ms no clock step and no update are needed before the channel is silent.
    ASSERT_TRUE(GxSoundStopBGM(0));
    EXPECT_FALSE(GxSoundIsPlaying(0));
}

TEST_F(SoundManagerTest, ChannelOperationsRefuseChannelsOutsideTheTable) {
    ASSERT_TRUE(GxSoundInit(nullptr, false));
    // The nearest numbers outside the table on either side; 31 below is the last one inside.
    for (int32_t channel : {-1, 32}) {
        EXPECT_FALSE(GxSoundPlayStream(channel, u"bgm/a.wav", -1, 0, 0, 0, 0, 0));
        EXPECT_FALSE(GxSoundIsPlaying(channel));
        EXPECT_FALSE(GxSoundSetVolume(channel, -100));
        EXPECT_FALSE(GxSoundStop(channel));
        EXPECT_FALSE(GxSoundFadeOut(channel, 0));
    }
    // Started without a fade-in, so the volume set next is read back exactly as given.
    ASSERT_TRUE(GxSoundPlayStream(31, u"bgm/a.wav", -1, 0, 0, -500, 0, 0));
    ASSERT_TRUE(GxSoundSetVolume(31, -900));
    int32_t volume = 0;
    ASSERT_TRUE(GxSoundGetStreamPlayer(31)->GetVolume(&volume));
    EXPECT_EQ(volume, -900);
    ASSERT_TRUE(GxSoundFadeOut(31, 0));
    EXPECT_FALSE(GxSoundIsPlaying(31)) << "a fade-out of 0 stops at once";
}

// The main loop sleeps while the update has nothing to step: a fade asked of
// a channel that plays nothing is none (the update leaves a silent player
// alone, so such a fade would keep the loop awake for good); a fade of a
// playing sound is, until it ends.
TEST_F(SoundManagerTest, OnlyAFadeOfASoundThatPlaysGivesTheUpdateWork) {
    ASSERT_TRUE(GxSoundInit(nullptr, false));
    EXPECT_FALSE(GxSoundUpdateHasWork());
    // The request is accepted and answers true, yet it leaves no fade to step.
    ASSERT_TRUE(GxSoundFadeOut(15, 200));
    EXPECT_FALSE(GxSoundUpdateHasWork()) << "a fade of a silent channel";
    ASSERT_TRUE(GxSoundPlayStream(3, u"bgm/a.wav", -1, 0, 0, 0, 0, 0));
    EXPECT_FALSE(GxSoundUpdateHasWork());
    ASSERT_TRUE(GxSoundFadeOut(3, 200));
    EXPECT_TRUE(GxSoundUpdateHasWork());
    // Exactly the fade's length: the update at 200 ms ends the fade and stops the sound, which
    // would otherwise loop on.
    clock.AdvanceMs(200);
    ASSERT_TRUE(GxSoundUpdate());
    EXPECT_FALSE(GxSoundIsPlaying(3));
    EXPECT_FALSE(GxSoundUpdateHasWork());
}
