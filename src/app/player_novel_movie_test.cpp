// A story script plays a movie through the program's movie slots: the novel
// scene's movie layer opens a generated movie in a slot of the sound library,
// the main loop's movie update finds its end, and the script's wait for the
// movie ends there or at a click, which stops the movie.
#include <gtest/gtest.h>

#include "app/player_sound.h"
#include "core/task_layer.h"
#include "sound/movie/movie_channels.h"
#include "sound/movie/movie_manager.h"
#include "sound/movie/movie_player.h"
#include "support/novel/vyn_picture_test_fixture.h"
#include "support/platform/audio_pull.h"
#include "support/platform/fake_clock.h"
#include "support/platform/test_movie.h"

namespace {

class GxPlayerNovelMovieTest : public VynPictureFixture {
protected:
    void SetUp() override {
        VynPictureFixture::SetUp();
        GxMovieSetManager(&m_Movies);
        ASSERT_TRUE(m_Front.MovieInit());
        m_PreviousChannels = GxSetMovieChannels(&m_Channels);
        // One second at 25 frames a second, no sound: the fake clock alone moves it.
        GxTestMovieOptions options;
        options.sound = false;
        const std::string bytes = GxTestMakeMovie(options);
        ASSERT_FALSE(bytes.empty());
        m_Game.Write("movies/op.mpg", bytes);
    }
    void TearDown() override {
        m_Front.MovieTerm();  // the players go before the layers' textures they fill
        GxSetMovieChannels(m_PreviousChannels);
        GxMovieSetManager(nullptr);
        VynPictureFixture::TearDown();
    }

    GxTaskLayer* MovieLayer() const { return Layer(kVynMovieLayerName); }
    // The media layer decodes on its own thread: after the clock moves, the
    // movie is where the clock says once its graph has caught up.
    void Advance(int64_t milliseconds) {
        m_Clock.AdvanceMs(milliseconds);
        auto* player = dynamic_cast<GxMoviePlayerFile*>(MovieLayer()->GetMoviePlayer());
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->GetGraph()->WaitUntilIdle());
    }
    // One pass of the main loop: the movie slots, then the scenes.
    void Pass() {
        m_Front.MovieUpdateAll();
        Frame();
    }

    GxFakeClock m_Clock;
    GxTestPullMixer m_Pull;
    GxMovieManager m_Movies;
    GxMovieChannels m_Channels;
    GxPlayerSound m_Front;

private:
    GxMovieChannelsBase* m_PreviousChannels = nullptr;
};

// One play ends the wait at the movie's end; the default loop 0 plays on
// past it until a click.
TEST_F(GxPlayerNovelMovieTest, TheWaitHoldsUntilTheMovieEndsOrAClickStopsIt) {
    Start({u"*start", u"MV(\"op\", 0, 160, 120, 1)", u"MV.WA()", u"mark()", u"MV(\"op\", 0, 160, 120)",
           u"MV.WA()", u"mark()", u"pause()"});
    Frame();
    ASSERT_EQ(MovieLayer()->GetCurrentContent().m_ContentType, kGxLayerContentMovie);
    Advance(500);
    Pass();
    EXPECT_TRUE(MovieLayer()->IsMoviePlaying());
    EXPECT_NEAR(MovieLayer()->GetMoviePosition(), 0.5, 1e-6);
    EXPECT_EQ(Marks(), 0) << "the script waits while the movie plays";

    Advance(1000);
    Pass();
    Frame();
    EXPECT_EQ(Marks(), 1) << "the movie's end ends the wait";
    ASSERT_TRUE(MovieLayer()->IsMoviePlaying()) << "the second movie plays";

    for (int64_t played = 0; played < 2500; played += 500) {
        Advance(500);
        Pass();
    }
    EXPECT_TRUE(MovieLayer()->IsMoviePlaying()) << "loop 0 plays on past the end";
    EXPECT_EQ(Marks(), 1);
    Click();
    EXPECT_FALSE(MovieLayer()->IsMoviePlaying()) << "the click stops the movie";
    Pass();
    EXPECT_EQ(Marks(), 2);
    EXPECT_FALSE(Stopped());
}

}  // namespace
