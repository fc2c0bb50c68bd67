// The sound a saved game resumes, heard through the sound front on a
// pull-mode mixer: what still plays is saved, and a load plays it again.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "scenes/savedata/user_data.h"
#include "sound/sound_front.h"
#include "sound/xaudio2/audio_manager.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/wav_writer.h"
#include "support/platform/audio_pull.h"
#include "support/platform/fake_clock.h"
#include "support/scenes/savedata/savedata_test_fixture.h"

namespace {

// Music may sit on either of these two channels, so MusicPlays accepts one or the other. Effects
// and voices are checked at first channel plus track number: effect track 1 is 4 + 1 = 5, voice
// track 1 is 10 + 1 = 11.
constexpr int32_t kBGMChannels[] = {0, 1};
constexpr int32_t kFirstSEChannel = 4;
constexpr int32_t kFirstVoiceChannel = 10;

class GxUserDataSoundTest : public ::testing::Test {
protected:
    GxUserDataSoundTest() {
        GxAudioSetManager(&audio);
        world.Config().m_UseXAudio2 = true;
        world.m_Core.CreateUserConfig();
        // The core owns the record from here on; data borrows it and stays valid as long as the
        // core keeps this one.
        world.m_Core.SetUserData(std::make_unique<GxUserData>(world.m_Core));
        data = static_cast<GxUserData*>(world.m_Core.GetUserData());
        world.AddNovelScene({});
        // Long enough that nothing ends while the test runs (8 kHz, 8 bits).
        for (const char* name :
             {"bgm/theme.wav", "bgv/wind.wav", "se/rain.wav", "se/bell.wav", "voice/a.wav"})
            game.Write(name, GxTestWavWriter(1, 8000, 8).Data(std::string(20'000 * 8, '\x80')).Build());
        EXPECT_TRUE(GxAudioInit(false));
    }
    // The body runs before the members are destroyed, so the sound is shut down and the global
    // manager pointer cleared while audio, pull and clock still exist.
    ~GxUserDataSoundTest() override {
        GxAudioTerm();
        GxAudioSetManager(nullptr);
    }

    std::set<int32_t> Playing() {
        std::set<int32_t> channels;
        for (uint32_t c = 0; c < 32; ++c) {
            if (GxAudioIsPlaying(c)) channels.insert(static_cast<int32_t>(c));
        }
        return channels;
    }
    bool MusicPlays() { return GxAudioIsPlaying(kBGMChannels[0]) || GxAudioIsPlaying(kBGMChannels[1]); }

    GxTestGameFolder game;
    GxFakeClock clock;
    GxTestPullMixer pull;
    GxAudioManager audio;
    GxSaveDataTestWorld world;
    GxUserData* data = nullptr;
};

TEST_F(GxUserDataSoundTest, WhatStillPlaysIsSavedAndPlaysAgainAfterALoad) {
    ASSERT_TRUE(GxPlayBGM(u"bgm/theme.wav", 0, 0, 0, 0, false));
    ASSERT_TRUE(GxPlaySETrack(0, u"se/rain.wav", 0, 0, 0, 0));  // endless
    ASSERT_TRUE(GxPlaySETrack(1, u"se/bell.wav", 2, 0, 0, 0));  // two plays
    ASSERT_TRUE(GxPlayVoiceTrack(1, 5, u"voice/a.wav", true));  // recorded only
    data->m_BGVTrack.m_FileName = u"bgv/wind.wav";              // recorded, but not playing
    const GxWString path = world.Config().GetSaveFilePath(9);
    ASSERT_TRUE(data->Write(true, path));
    // The write trimmed the live records too.
    EXPECT_TRUE(data->m_BGVTrack.m_FileName.empty());
    // The bell was still sounding, but two plays make it a finite effect, and its record is
    // dropped; the endless rain on track 0 keeps its own.
    EXPECT_TRUE(data->m_SETracks[1].m_FileName.empty());
    EXPECT_EQ(data->m_SETracks[0].m_FileName, u"se/rain.wav");

    // Silence comes first, so whatever is heard after the Read was started by the Read.
    data->ResetPlayState(true);
    ASSERT_TRUE(Playing().empty());
    ASSERT_TRUE(data->Read(true, path));
    EXPECT_TRUE(MusicPlays());
    EXPECT_EQ(data->m_BGMTrack.m_FileName, u"bgm/theme.wav");
    // GxPlayBGM above was given zeros for its numbers, so the 1000 ms is set by the load and not
    // carried over from the play call.
    EXPECT_EQ(data->m_BGMTrack.m_FadeInTime, 1000) << "the music comes back over a second";
    EXPECT_TRUE(GxAudioIsPlaying(kFirstSEChannel));
    EXPECT_EQ(data->m_SETracks[0].m_FadeInTime, 0);
    EXPECT_FALSE(GxAudioIsPlaying(kFirstSEChannel + 1)) << "a finite effect is not resumed";
    EXPECT_FALSE(GxIsBGVPlaying());
    EXPECT_EQ(data->m_VoiceTracks[1].m_FileName, u"voice/a.wav") << "the voice record comes back";
    EXPECT_EQ(data->m_VoiceTracks[1].m_CharID, 5);
    EXPECT_FALSE(GxAudioIsPlaying(kFirstVoiceChannel + 1)) << "and is not played";
}

TEST_F(GxUserDataSoundTest, MusicThatEndedBeforeTheSaveIsNotStartedByTheLoad) {
    data->m_BGMTrack.m_FileName = u"bgm/theme.wav";  // recorded, then ended
    const GxWString path = world.Config().GetSaveFilePath(10);
    ASSERT_TRUE(data->Write(true, path));
    // Started after the write, so music is sounding when the reset comes. The reset has to silence
    // it, and the Read must not start it again, because the saved record holds no music that was
    // playing at the time of the write.
    ASSERT_TRUE(GxPlayBGM(u"bgm/theme.wav", 0, 0, 0, 0, false));
    data->ResetPlayState(true);
    ASSERT_TRUE(data->Read(true, path));
    EXPECT_TRUE(Playing().empty());
    EXPECT_TRUE(data->m_BGMTrack.m_FileName.empty());
}

}  // namespace
