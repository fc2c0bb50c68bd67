#include "app/player_sound.h"

#include <gtest/gtest.h>

#include <vector>

#include "sound/dsound/sound_device.h"
#include "sound/dsound/sound_manager.h"
#include "sound/dsound/sound_player_stream.h"
#include "sound/xaudio2/audio_manager.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/wav_writer.h"
#include "support/platform/audio_pull.h"
#include "support/platform/fake_clock.h"

// A fade-in of one second runs on a channel of each back end; each update
// entry steps only its own back end.
TEST(GxPlayerSoundTest, EachEntryReachesItsOwnBackEnd) {
    GxTestGameFolder game;
    GxTestPullMixer pull;
    GxFakeClock clock;
    game.Write("bgm/a.wav",
               GxTestWavWriter(2, 44100, 16).Data(GxTestPcm16(std::vector<int16_t>(2000, 100))).Build());
    GxPlayerSound sound;
    ASSERT_TRUE(sound.AudioInit());
    ASSERT_TRUE(sound.SoundInit(nullptr));
    ASSERT_TRUE(GxSoundPlayStream(0, u"bgm/a.wav", -1, 0, 1000, 0, 0, 0));
    ASSERT_TRUE(GxAudioPlayStream(0, u"bgm/a.wav", -1, 0, 1000, 1.0f, 0, 0));
    clock.AdvanceMs(500);

    int32_t level = 0;
    sound.SoundUpdate();
    ASSERT_TRUE(GxSoundGetStreamPlayer(0)->GetVolume(&level));
    EXPECT_EQ(level, -3200);
    EXPECT_EQ(GxAudioGetManager().GetStreamPlayer(0).GetVolume(), 0.0f);
    sound.AudioUpdate();
    EXPECT_FLOAT_EQ(GxAudioGetManager().GetStreamPlayer(0).GetVolume(), 0.5f);

    sound.SoundTerm();
    EXPECT_EQ(GxSoundGetDevice(), nullptr);
    EXPECT_TRUE(GxAudioIsPlaying(0));
    sound.AudioTerm();
    EXPECT_FALSE(GxAudioIsPlaying(0));
}
