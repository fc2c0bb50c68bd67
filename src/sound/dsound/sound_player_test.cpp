/*
 * Tests the static and the stream sound player against a device whose clock is faked and whose
 * mixed output is pulled by hand, so that fades and samples can be checked exactly. The fixture
 * writes a short ramp file and installs the device. The fade and refusal tests then run once per
 * entry of a table that hides the two players' different play calls behind one signature. Time
 * moves when a test advances the clock, and a fade's level follows at the player's next update.
 * The later tests call one kind of player directly for loop positions, sample ownership and 3D
 * sources.
 */
#include "sound/dsound/sound_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "sound/decode/wav_data.h"
#include "sound/dsound/sound_device.h"
#include "sound/dsound/sound_player_static.h"
#include "sound/dsound/sound_player_stream.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/wav_writer.h"
#include "support/platform/audio_pull.h"
#include "support/platform/fake_clock.h"

namespace {

// At 44,100 Hz this is 45.35 ms, so the length reads as 45 and a start at 46 ms lies beyond the
// end.
constexpr uint32_t kFrames = 2000;

// The device and the slight-error switch are set through free functions and outlast a test, so the
// destructor sets both again. Its body runs before the members are destroyed, so the device is
// taken out while the mixer it was made with still exists.
struct SoundPlayerTest : ::testing::Test {
    GxTestGameFolder game;
    GxTestPullMixer pull;
    GxFakeClock clock;
    GxTestLogCapture log;
    std::vector<int16_t> samples;  // mono, 44,100 Hz: frame f holds f + 1

    SoundPlayerTest() {
        GxSetSkipSlightError(false);
        GxSoundSetDevice(GxSysSoundDevice::Create(nullptr, pull.Mixer()));
        // Counting from 1 keeps 0 out of the sound: a 0 in the pulled output is silence, and any
        // other value tells which frame was played.
        for (uint32_t f = 0; f < kFrames; ++f) samples.push_back(static_cast<int16_t>(f + 1));
        game.Write("snd/ramp.wav", GxTestWavWriter(1, 44100, 16).Data(GxTestPcm16(samples)).Build());
        // A valid header with no sample data, for the refusal of a sound of length 0.
        game.Write("snd/empty.wav", GxTestWavWriter(1, 44100, 16).Data("").Build());
        game.Write("snd/ramp.mp3", "ID3");
    }
    ~SoundPlayerTest() override {
        GxSetSkipSlightError(true);
        GxSoundSetDevice(nullptr);
    }

    // The samples from `from`, `passes` times over from `loopFrom`, then silence, `total` frames in all.
    std::vector<int16_t> Expected(uint32_t from, uint32_t loopFrom, int passes, size_t total) const {
        // Expected(441, 220, 2, 30000) gives 1559 frames from the start position, 1780 from the
        // loop position, then 26661 zeros. The first pass is laid down here, so the loop below
        // adds passes - 1 more.
        std::vector<int16_t> out(samples.begin() + from, samples.end());
        for (int p = 1; p < passes; ++p) out.insert(out.end(), samples.begin() + loopFrom, samples.end());
        out.resize(total, 0);
        return out;
    }
};

// Each kind of player, playing the ramp without end from `startMs` with a
// fade-in over `fadeInMs` to `volume`.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<GxSoundPlayerBase>()> make;
    // The arguments after the name are startMs, fadeInMs and volume. The function casts the player
    // to its own type, so it must be given a player from the same entry's `make`.
    std::function<bool(GxSoundPlayerBase&, const GxWString&, int32_t, uint32_t, int32_t)> play;
};

std::vector<Kind> Kinds() {
    return {
        {"static", [] { return std::make_unique<GxSoundPlayerStatic>(); },
         [](GxSoundPlayerBase& p, const GxWString& name, int32_t startMs, uint32_t fadeInMs, int32_t volume) {
             // The static player's call has no loop position, so it takes one 0 (the pan) before
             // the 3D flag where the stream's takes two.
             return static_cast<GxSoundPlayerStatic&>(p).PlayFromFile(name, -1, 0, startMs, fadeInMs, volume,
                                                                      0, false, nullptr, nullptr);
         }},
        {"stream", [] { return std::make_unique<GxSoundPlayerStream>(); },
         [](GxSoundPlayerBase& p, const GxWString& name, int32_t startMs, uint32_t fadeInMs, int32_t volume) {
             return static_cast<GxSoundPlayerStream&>(p).PlayFromFile(name, -1, 0, startMs, fadeInMs, volume,
                                                                      0, 0, false, nullptr, nullptr);
         }},
    };
}

int32_t VolumeOf(GxSoundPlayerBase& player) {
    // The tests expect volumes of 0 or below, so a call that leaves this 1 untouched cannot pass
    // for a right answer.
    int32_t v = 1;
    EXPECT_TRUE(player.GetVolume(&v));
    return v;
}

}  // namespace

// The silent end of both fades is -6400. The volume set by the caller is the other end, and moving
// it must not make the level jump.
TEST_F(SoundPlayerTest, FadesRunAlongAStraightLineAndAVolumeSetDuringThemMovesTheirEnds) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<GxSoundPlayerBase> player = kind.make();
        ASSERT_TRUE(kind.play(*player, u"snd/ramp.wav", 0, 1000, -1000));
        // Read before the first update: the play itself must put the buffer at the silent end, or
        // the start would be heard at full volume.
        EXPECT_EQ(VolumeOf(*player), -6400);
        EXPECT_EQ(player->GetFadeState(), 1);
        clock.AdvanceMs(500);
        ASSERT_TRUE(player->Update());
        // Halfway from -6400 to -1000: -6400 + 5400 / 2 = -3700.
        EXPECT_EQ(VolumeOf(*player), -3700);
        ASSERT_TRUE(player->SetVolume(-2000));
        EXPECT_EQ(VolumeOf(*player), -3700) << "the level stays; the fade-in now ends at -2000";
        EXPECT_EQ(player->GetTargetVolume(), -2000);
        clock.AdvanceMs(500);
        ASSERT_TRUE(player->Update());
        // The full 1000 ms have passed, so the level is the new target and not the -1000 given to
        // the play.
        EXPECT_EQ(VolumeOf(*player), -2000);
        EXPECT_EQ(player->GetFadeState(), 0);

        ASSERT_TRUE(player->FadeOut(1000));
        EXPECT_EQ(player->GetFadeState(), 2);
        clock.AdvanceMs(250);
        player->Update();
        // A quarter of the way from -2000 down to -6400: -2000 - 4400 / 4 = -3100.
        EXPECT_EQ(VolumeOf(*player), -3100);
        ASSERT_TRUE(player->SetVolume(-1000));
        EXPECT_EQ(VolumeOf(*player), -3100) << "the level stays; the fade-out now starts from -1000";
        clock.AdvanceMs(250);
        player->Update();
        // Half of the fade-out has passed, now measured from -1000: -1000 - 5400 / 2 = -3700.
        EXPECT_EQ(VolumeOf(*player), -3700);
        // 250 + 250 + 520 = 1020 ms since the fade-out began, 20 more than its length. The
        // overtime is read before the update, which ends the fade and stops the player.
        clock.AdvanceMs(520);
        EXPECT_EQ(player->GetFadeOvertime(), 20u);
        ASSERT_TRUE(player->Update());
        EXPECT_FALSE(player->IsPlaying()) << "the fade-out ended";
        EXPECT_EQ(player->GetFadeState(), 0);
        EXPECT_FALSE(player->Update());
    }
}

TEST_F(SoundPlayerTest, AFadeOutOfZeroStopsAtOnceAndOfFiveHundredAtTheFirstUpdateAfterIt) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<GxSoundPlayerBase> player = kind.make();
        ASSERT_TRUE(kind.play(*player, u"snd/ramp.wav", 0, 0, -500));
        EXPECT_EQ(VolumeOf(*player), -500);
        // No update follows: a fade-out of 0 has to stop the player inside the call.
        ASSERT_TRUE(player->FadeOut(0));
        EXPECT_FALSE(player->IsPlaying());

        // The same player is played again, so a stop must leave it usable.
        ASSERT_TRUE(kind.play(*player, u"snd/ramp.wav", 0, 0, 0));
        ASSERT_TRUE(player->FadeOut(500));
        // One millisecond short of the end the sound must still play; the next step lands exactly
        // on 500, which already counts as ended.
        clock.AdvanceMs(499);
        player->Update();
        EXPECT_TRUE(player->IsPlaying());
        clock.AdvanceMs(1);
        player->Update();
        EXPECT_FALSE(player->IsPlaying());
    }
}

TEST_F(SoundPlayerTest, PlaysThatCannotStartAreRefusedWithTheirMessages) {
    struct Case {
        const char16_t* name;
        int32_t startMs;
        // Both players are expected to name GxSoundPlayerStatic in the first two refusals, so the
        // columns differ just in the seek message. A null means that the case checks no message.
        const char16_t* staticMessage;
        const char16_t* streamMessage;
    };
    // clang-format off
    const Case cases[] = {
        {u"snd/ramp.mp3", 0, u"GxSoundPlayerStatic::PlayFromFile ローダー作成に失敗(snd/ramp.mp3)\n",
                             u"GxSoundPlayerStatic::PlayFromFile ローダー作成に失敗(snd/ramp.mp3)\n"},
        {u"snd/empty.wav", 0, u"GxSoundPlayerStatic::PlayFromFile 長さ0のファイルを再生しようとしました(snd/empty.wav)\n",
                              u"GxSoundPlayerStatic::PlayFromFile 長さ0のファイルを再生しようとしました(snd/empty.wav)\n"},
        {u"snd/ramp.wav", 46, u"GxSoundPlayerStatic::PlayFromFile シーク不可能な位置が指定されました(snd/ramp.wav)\n",
                              u"GxSoundPlayerStream::PlayFromFile シーク不可能な位置が指定されました(snd/ramp.wav)\n"},
        {u"snd/missing.wav", 0, nullptr, nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (const Kind& kind : Kinds()) {
            SCOPED_TRACE(GxWideToUtf8(GxWString(c.name)) + " " + kind.name);
            std::unique_ptr<GxSoundPlayerBase> player = kind.make();
            EXPECT_FALSE(kind.play(*player, c.name, c.startMs, 0, 0));
            EXPECT_FALSE(player->IsPlaying());
            // Converting one side to std::string compares the characters; two bare pointers would
            // compare addresses.
            const char16_t* message = kind.name == std::string("static") ? c.staticMessage : c.streamMessage;
            if (message) {
                EXPECT_TRUE(log.HasSlightError(message));
            }
        }
    }
    // 100 frames come back as 200 samples, two for each frame.
    EXPECT_EQ(pull.Pull(100), std::vector<int16_t>(200, 0)) << "nothing plays";
}

// 44.1 frames a millisecond: 10 ms is frame 441, 5 ms frame 220; a loop
// position beyond the sound loops from its start; a negative start is the start.
TEST_F(SoundPlayerTest, AStreamStartsAndLoopsAtItsPositionsInMilliseconds) {
    struct Case {
        int32_t startMs;
        int32_t loopMs;
        uint32_t startFrame;
        uint32_t loopFrame;
    };
    for (const Case& c : {Case{10, 5, 441, 220}, Case{10, 100000, 441, 0}, Case{-5, 0, 0, 0}}) {
        SCOPED_TRACE(c.loopMs);
        GxSoundPlayerStream player;
        // One loop means one further pass, hence the 2 passes expected below. This call also
        // covers the form that takes a std::string name.
        ASSERT_TRUE(player.PlayFromFile(std::string("snd/ramp.wav"), 1, 0, c.startMs, 0, 0, 0, c.loopMs,
                                        false, nullptr, nullptr));
        EXPECT_EQ(player.GetLength(), 45u);
        std::vector<int16_t> left =
            GxTestChannel(pull.PullSettled(30000, 1000, player.GetBuffer().GetNotifyEvent()), 0);
        // Comparing the whole 30000 frames checks the seam between the passes and the silence
        // after the last one, not just the first samples.
        EXPECT_EQ(left, Expected(c.startFrame, c.loopFrame, 2, 30000));
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_FALSE(player.Update());
        player.Stop();
    }
}

TEST_F(SoundPlayerTest, AStaticPlayerLetsGoOfItsSamplesOnceItsSoundHasEnded) {
    // Declared before the player, so it is destroyed after it. Its own reference is the 1 that the
    // count must come back to.
    GxWavData data;
    ASSERT_TRUE(data.Load(GxWString(u"snd/ramp.wav")));
    GxSoundPlayerStatic player;
    // 10 ms from 5 ms: frames 220 to 661.
    ASSERT_TRUE(player.PlayFromMemoryRange(&data, 0, 0, 5, 10, 0, 0, 0, false, nullptr, nullptr));
    EXPECT_EQ(player.GetLength(), 10u);
    // 10 ms are 441 frames of 2 bytes: the buffer holds the range asked for and not the whole
    // sound.
    EXPECT_EQ(player.GetBuffer().GetBufferBytes(), 441u * 2);
    std::vector<int16_t> expected(samples.begin() + 220, samples.begin() + 661);
    expected.resize(500, 0);
    EXPECT_EQ(GxTestChannel(pull.Pull(500), 0), expected);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.Update());
    // Checked after an update, so the samples have to be gone by then, not at the very moment the
    // sound ends.
    EXPECT_EQ(player.GetBuffer().GetBufferBytes(), 0u);
    EXPECT_EQ(data.GetRefCount(), 1) << "the player keeps no reference";
}

TEST_F(SoundPlayerTest, The3DUpdateHandsTheSourcesToTheBuffer) {
    GxSoundPlayerStatic player;
    GxVector3 position(100.0f, 0.0f, 0.0f), front(0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(player.PlayFromFile(GxWString(u"snd/ramp.wav"), -1, 0, 0, 0, 0, 0, true, &position, &front));
    // Changed after the play and before the 3D update: the buffer can hold the new values just if
    // the player reads through the pointers again.
    position = GxVector3(0.0f, 0.0f, 300.0f);
    front = GxVector3(1.0f, 0.0f, 0.0f);
    player.Update3D();
    GxVector3 got;
    ASSERT_TRUE(player.Get3DPosition(&got));
    EXPECT_EQ(got, position);
    ASSERT_TRUE(player.GetConeOrientation(&got));
    EXPECT_EQ(got, front);

    GxSoundPlayerStream stream;
    // These vectors are temporaries that end with this statement, so the update below has to work
    // from the player's copies.
    ASSERT_TRUE(stream.PlayFromFile(GxWString(u"snd/ramp.wav"), -1, 0, 0, 0, 0, 0, 0, true,
                                    GxVector3(0.0f, 50.0f, 0.0f), GxVector3(0.0f, 0.0f, 1.0f)));
    stream.Update3D();
    ASSERT_TRUE(stream.Get3DPosition(&got));
    EXPECT_EQ(got, GxVector3(0.0f, 50.0f, 0.0f)) << "the copies of the vectors";
}
