/*
 * Opens the same small movie in slots 1 and 2, starts only slot 1 and lowers the user's movie
 * volume. Applying the volume must then reach the graph of the playing movie and leave the other
 * at its starting level.
 */
#include <gtest/gtest.h>

#include "core/core.h"
#include "sound/movie/movie_player.h"
#include "sound/sound_front.h"
#include "support/sound/movie/movie_test_fixture.h"

namespace {

class GxSoundFrontMovieTest : public GxMovieTest {
protected:
    void SetUp() override {
        GxMovieTest::SetUp();
        GxCore::SetInstance(&core);
        core.CreateSystemConfig();
        user = core.CreateUserConfig();
    }
    // The core's global pointer refers to a member of this fixture, so it is cleared before that
    // member is destroyed.
    void TearDown() override {
        GxCore::SetInstance(nullptr);
        GxMovieTest::TearDown();
    }
    // Answers 1 when the slot has no file player or no graph. The expected attenuations are 0 or
    // negative, so a missing player cannot pass for a volume.
    static int32_t MovieVolume(int32_t slot) {
        auto* player = dynamic_cast<GxMoviePlayerFile*>(GxMovieGetPlayer(slot));
        return player && player->GetGraph() ? player->GetGraph()->GetVolume() : 1;
    }

    GxCore core;
    GxUserConfigBase* user = nullptr;
};

TEST_F(GxSoundFrontMovieTest, EveryPlayingMovieTakesTheMovieAttenuation) {
    GxTestMovieOptions options;
    options.kind = GxTestMovieKind::Wmv;
    const std::string movie = GxTestMakeMovie(options);
    ASSERT_FALSE(movie.empty());
    game.Write("movies/op.wmv", movie);
    ASSERT_TRUE(GxMovieOpen(1, u"movies/op.wmv", MakeTexture(160, 120), 1, false));
    ASSERT_TRUE(GxMovieOpen(2, u"movies/op.wmv", MakeTexture(160, 120), 1, false));
    ASSERT_TRUE(GxMoviePlay(1, 0, 0));
    // Movie 50 of master 100: level 50, -1152 hundredths of a decibel.
    user->m_Volume_Movie = 50;
    GxApplyMovieVolume();
    EXPECT_EQ(MovieVolume(1), -1152);
    EXPECT_EQ(MovieVolume(2), 0) << "a movie that does not play is left alone";
}

}  // namespace
