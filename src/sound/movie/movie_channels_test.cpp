// A layer of the core playing a movie through the channels: the picture the
// movie shows reaches the screen (read back), and the layer's queries and its
// end go through the movie slots.
#include "sound/movie/movie_channels.h"

#include <gtest/gtest.h>

#include "core/task_layer.h"
#include "core/ui_test_fixture.h"
#include "graphics/render_state.h"
#include "support/platform/gpu_draw_fixture.h"
#include "support/sound/movie/movie_test_fixture.h"

namespace {

class MovieChannelsTest : public GxMovieTest {
protected:
    void SetUp() override {
        GxMovieTest::SetUp();
        m_Previous = GxSetMovieChannels(&channels);
        layer = new GxTaskLayer(world.root, nullptr, nullptr, 0);
    }
    void TearDown() override {
        layer->Clear();
        GxSetMovieChannels(m_Previous);
        GxMovieTest::TearDown();
    }
    GxSysMediaGraph& Graph(uint32_t channel) {
        return *dynamic_cast<GxMoviePlayerFile*>(channels.GetPlayer(channel))->GetGraph();
    }
    // Clears the back buffer, draws the layer and reads the back buffer (320x180).
    std::vector<uint32_t> DrawAndRead() {
        EXPECT_TRUE(GxGraphics::BeginScene());
        GxGraphics::Clear(kGxGpuClearTarget, 0xFF000000u, 1.0f, 0, nullptr);
        EXPECT_TRUE(GxGraphics::EndScene());
        GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
        layer->Update(0, 16'000);
        layer->Draw(0, kGxLayerRenderList);
        return ReadBackBuffer();
    }

    GxMovieChannels channels;
    GxUITestWorld world;
    GxTaskLayer* layer = nullptr;

private:
    GxMovieChannelsBase* m_Previous = nullptr;
};

TEST_F(MovieChannelsTest, ALayerShowsTheMoviesPictureOfTheMoment) {
    GxTestMovieOptions options;
    options.sound = false;
    game.Write("movies/op.mpg", GxTestMakeMovie(options));
    ASSERT_TRUE(layer->LoadMovie(u"movies/op.mpg", 160, 120, 1, 0.0, 0, true, 0));
    const uint32_t channel = layer->GetCurrentContent().m_MyChannel;
    ASSERT_TRUE(Graph(channel).WaitUntilIdle());
    clock.AdvanceMs(200);
    ASSERT_TRUE(Graph(channel).WaitUntilIdle());

    const std::vector<uint32_t> screen = DrawAndRead();
    ASSERT_EQ(screen.size(), 320u * 180u);
    const auto pixel = [&](int x, int y) { return screen[static_cast<size_t>(y) * 320 + x] & 0xFFFFFF; };
    EXPECT_EQ(GxTestMovieFrameNumber(pixel, 160, 120), 5);
    EXPECT_TRUE(GxGpuColorNear(pixel(30, 40) | 0xFF000000u, 0xFFFFFF00u, 24)) << std::hex << pixel(30, 40);
    EXPECT_EQ(pixel(200, 40), 0u);  // beside the picture
    EXPECT_TRUE(layer->IsMoviePlaying());
    EXPECT_NEAR(layer->GetMoviePosition(), 0.2, 1e-6);
    EXPECT_EQ(layer->GetMoviePlayer(), GxMovieGetPlayer(static_cast<int32_t>(channel)));

    // At its end the main loop's update stops the movie, and the layer takes it away.
    clock.AdvanceMs(1000);
    ASSERT_TRUE(Graph(channel).WaitUntilIdle());
    GxMovieUpdateAll();
    EXPECT_FALSE(channels.IsPlaying(channel));
    layer->Update(0, 16'000);
    EXPECT_EQ(layer->GetCurrentContent().m_ContentType, kGxLayerContentNone);
}

TEST_F(MovieChannelsTest, ChannelsPastTheSlotsAreEmpty) {
    EXPECT_FALSE(channels.Open(4, u"movies/op.mpg", nullptr));
    EXPECT_FALSE(channels.Open(0xFFFFFFFFu, u"movies/op.mpg", nullptr));
    EXPECT_EQ(channels.GetPlayer(4), nullptr);
    EXPECT_FALSE(channels.IsPlaying(4));
    EXPECT_FALSE(channels.Seek(4, 1.0));
    EXPECT_EQ(channels.GetPosition(4), 0.0);
}

}  // namespace
