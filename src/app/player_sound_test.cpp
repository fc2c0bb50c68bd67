/*
 * Runs GxPlayerSound against the real sound and movie libraries, with a fake clock for fades and a
 * pull mixer that takes output only when told to. The checks mostly read the libraries' own
 * players and state and not the service, since its calls act there. Each case starts the parts it
 * needs, steps them through the service and shuts them down.
 */
#include "app/player_sound.h"

#include <gtest/gtest.h>

#include <vector>

#include "sound/dsound/sound_device.h"
#include "sound/dsound/sound_manager.h"
#include "sound/dsound/sound_player_stream.h"
#include "sound/movie/movie_manager.h"
#include "sound/sound_front.h"
#include "sound/xaudio2/audio_manager.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/wav_writer.h"
#include "support/platform/audio_pull.h"
#include "support/platform/fake_clock.h"
#include "support/platform/test_movie.h"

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
    // Half of the 1000 ms fade; the clock moves, but a back end's level follows only at its own
    // update.
    clock.AdvanceMs(500);

    int32_t level = 0;
    sound.SoundUpdate();
    ASSERT_TRUE(GxSoundGetStreamPlayer(0)->GetVolume(&level));
    EXPECT_EQ(level, -3200);
    // Still at the start of its fade, because only the ring-buffer back end has been updated.
    EXPECT_EQ(GxAudioGetManager().GetStreamPlayer(0).GetVolume(), 0.0f);
    sound.AudioUpdate();
    // 500 of 1000 ms gives 0.5 on this back end's linear scale.
    EXPECT_FLOAT_EQ(GxAudioGetManager().GetStreamPlayer(0).GetVolume(), 0.5f);

    sound.SoundTerm();
    EXPECT_EQ(GxSoundGetDevice(), nullptr);
    // Ending the ring-buffer back end leaves the voice back end's stream playing.
    EXPECT_TRUE(GxAudioIsPlaying(0));
    sound.AudioTerm();
    EXPECT_FALSE(GxAudioIsPlaying(0));
}

// A movie's end reaches its player through the main loop's movie update, and
// shut-down empties the slots. (Without a graphics device the movie's
// pictures have nowhere to go; its sound plays.)
TEST(GxPlayerSoundTest, MoviesStartEndAndAreUpdatedThroughTheService) {
    GxTestGameFolder game;
    GxTestPullMixer pull;
    GxFakeClock clock;
    GxTestMovieOptions options;
    options.kind = GxTestMovieKind::Wmv;
    options.frames = 5;
    game.Write("movies/op.wmv", GxTestMakeMovie(options));
    GxMovieManager movies;
    GxMovieSetManager(&movies);
    GxPlayerSound sound;
    ASSERT_TRUE(sound.MovieInit());
    ASSERT_TRUE(GxMovieOpen(0, u"movies/op.wmv", nullptr, 1, false));
    ASSERT_TRUE(GxMoviePlay(0, 0, 0));
    GxSysMediaGraph* graph = dynamic_cast<GxMoviePlayerFile*>(GxMovieGetPlayer(0))->GetGraph();
    for (int step = 0; step < 40; ++step) {
        pull.Pull(441);
        // The graph settles after each pull, so the outcome does not hang on thread timing. The 40
        // pulls of 441 come to 17,640 in all, enough to run past the five-frame movie.
        ASSERT_TRUE(graph->WaitUntilIdle());
    }
    EXPECT_TRUE(GxMovieGetPlayer(0)->IsPlaying());
    sound.MovieUpdateAll();
    EXPECT_FALSE(GxMovieGetPlayer(0)->IsPlaying());
    sound.MovieTerm();
    EXPECT_EQ(GxMovieGetPlayer(0), nullptr);
    // The manager is a local of this test, so the global pointer to it is cleared before it goes
    // out of scope.
    GxMovieSetManager(nullptr);
}

TEST(GxPlayerSoundTest, TheFrontsStateGoesBackToItsStart) {
    GxSoundGetFrontState().m_CharacterVoices[4] = GxVoiceRecord{u"voice/a.ogg", true, 4, 100};
    GxSoundGetFrontState().m_TestedVoice = GxVoiceRecord{u"voice/b.ogg", true, 2, 200};
    GxPlayerSound().ResetFrontGlobals();
    EXPECT_EQ(GxSoundGetFrontState().m_CharacterVoices[4], GxVoiceRecord{});
    // Spelled out field by field, so a changed default record would show here, whereas the check
    // above would follow it.
    EXPECT_EQ(GxSoundGetFrontState().m_TestedVoice, (GxVoiceRecord{u"", false, -1, 0}));
}
