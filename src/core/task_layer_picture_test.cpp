// Layers showing pictures on the graphics device (read back), and movies
// through a stand-in for the movie channels.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/fonts.h"
#include "core/layer_image_store.h"
#include "core/movie_channels.h"
#include "core/task_layer.h"
#include "core/ui_test_fixture.h"
#include "foundation/format.h"
#include "foundation/string_util.h"
#include "graphics/d3d_resource.h"
#include "graphics/gdi_font_map.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"
#include "graphics/texture_flex.h"
#include "support/core/task_test_fixture.h"
#include "support/foundation/content_fixture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

constexpr uint64_t kOnePicture = 4 * 8 * 4;  // the tests' 8x4 pictures, in one tile cut to them

// The player's store of let-go pictures, room for two small ones, while it lives.
struct ImageStoreCapacity {
    ImageStoreCapacity() { GxLayerSetImageStoreCapacity(2 * kOnePicture); }
    ~ImageStoreCapacity() { GxLayerSetImageStoreCapacity(0); }
};

class GxTaskLayerPictureTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        red = Png("red.png", 8, 4, kRed);
        world.config->m_FileCgError = Png("error.png", 6, 6, kBlue);
        layer = new GxTaskLayer(world.root, nullptr, nullptr, 0);
    }
    void TearDown() override {
        layer->Clear();
        GxGraphicsDeviceFixture::TearDown();
    }
    GxWString Png(const char* name, uint32_t width, uint32_t height, uint32_t colour) {
        const GxWString path = m_Folder.Join(GxUtf8ToWide(name));
        const std::vector<uint32_t> pixels(size_t{width} * height, colour);
        EXPECT_EQ(GxSavePngFile(path, width, height, pixels.data()), 1);
        return path;
    }
    // Clears the back buffer to black, draws the layer and reads the back buffer.
    void DrawAndRead() {
        ASSERT_TRUE(GxGraphics::BeginScene());
        GxGraphics::Clear(kGxGpuClearTarget, kBlack, 1.0f, 0, nullptr);
        ASSERT_TRUE(GxGraphics::EndScene());
        GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
        layer->Update(0, 16'000);
        layer->Draw(0, kGxLayerRenderList);
        m_Pixels = ReadBackBuffer();
        ASSERT_EQ(m_Pixels.size(), 320u * 180u);
    }
    uint32_t At(int x, int y) const {
        return m_Pixels[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)];
    }

    GxUITestWorld world;
    GxTaskLayer* layer = nullptr;
    GxWString red;
    std::vector<uint32_t> m_Pixels;
};

TEST_F(GxTaskLayerPictureTest, ASolidColourCoversTheScreenAtTheLayersAlpha) {
    ASSERT_TRUE(layer->LoadSolidColor(0xFF00FF00, 0));
    EXPECT_FALSE(layer->HasContent());
    DrawAndRead();
    for (auto [x, y] : {std::pair{1, 1}, {319, 179}, {160, 90}})
        EXPECT_TRUE(GxGpuColorNear(At(x, y), kGreen));

    // Half the alpha over black: half the green. The colour's own alpha counts for nothing.
    layer->SetAlpha(128);
    ASSERT_TRUE(layer->LoadSolidColor(0x2000FF00, 0));
    DrawAndRead();
    EXPECT_TRUE(GxGpuColorNear(At(100, 100), 0xFF008000, 3)) << std::hex << At(100, 100);
}

TEST_F(GxTaskLayerPictureTest, AnImageIsDrawnAtTheLayersWholePixelPosition) {
    layer->SetPos(GxVector3(20.7f, 30.2f, 0));
    ASSERT_TRUE(layer->LoadImage(red, 0));
    EXPECT_TRUE(layer->HasContent());
    EXPECT_FALSE(layer->IsShowingPlaceholder());
    EXPECT_EQ(layer->GetContentWidth(), 8);
    EXPECT_EQ(layer->GetContentHeight(), 4);
    DrawAndRead();
    EXPECT_TRUE(GxGpuColorNear(At(20, 30), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(27, 33), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(28, 33), kBlack));
    EXPECT_TRUE(GxGpuColorNear(At(20, 34), kBlack));
    EXPECT_TRUE(GxGpuColorNear(At(19, 30), kBlack));

    // Centring uses the picture's size, not its texture's.
    layer->CenterOnScreen();
    EXPECT_EQ(layer->GetPos(), GxVector3(636, 358, 0));
}

// Without a fade the old picture is let go before the new one loads (its
// memory serves the new one); with a fade it stays until the fade ends.
TEST_F(GxTaskLayerPictureTest, AnImageWithoutAFadeReplacesTheOldOneWhichAFadeKeeps) {
    const GxWString blue = Png("blue.png", 8, 4, kBlue);
    ASSERT_TRUE(layer->LoadImage(red, 0));
    ASSERT_TRUE(layer->LoadImage(blue, 0));
    EXPECT_EQ(layer->GetCurrentContent().m_ContentFileName, blue);
    EXPECT_EQ(layer->GetOtherContent().m_ContentType, kGxLayerContentNone);
    EXPECT_EQ(layer->GetOtherContent().GetTextureFlex(), nullptr);
    DrawAndRead();
    EXPECT_TRUE(GxGpuColorNear(At(3, 2), kBlue));

    ASSERT_TRUE(layer->LoadImage(red, 500));
    EXPECT_TRUE(layer->IsTransiting());
    EXPECT_EQ(layer->GetOtherContent().m_ContentType, kGxLayerContentImage);
    EXPECT_EQ(layer->GetOtherContent().m_ContentFileName, blue);
    ASSERT_NE(layer->GetOtherContent().GetTextureFlex(), nullptr);
    EXPECT_TRUE(layer->GetOtherContent().GetTextureFlex()->HasTexture());

    // A file that will not decode, without a fade: the old pictures are gone as before.
    m_Folder.WriteFile("broken.png", "\x89PNG\r\n\x1a\n broken");
    EXPECT_FALSE(layer->LoadImage(m_Folder.Join(u"broken.png"), 0));
    EXPECT_FALSE(layer->IsTransiting());
    EXPECT_EQ(layer->GetOtherContent().m_ContentType, kGxLayerContentNone);
}

// While the player keeps let-go pictures: a picture a layer lets go of comes
// back, the same texture undecoded, at the next load of its file unless the
// file changed; past the store's capacity the oldest is freed.
TEST_F(GxTaskLayerPictureTest, APictureLetGoComesBackAtTheNextLoadOfItsUnchangedFile) {
    ImageStoreCapacity capacity;
    const GxWString blue = Png("blue.png", 8, 4, kBlue);
    ASSERT_TRUE(layer->LoadImage(red, 0));
    GxTextureFlex* first = layer->GetCurrentContent().GetTextureFlex();
    DrawAndRead();
    ASSERT_TRUE(layer->LoadImage(blue, 0));
    EXPECT_EQ(GxLayerGetKeptImageBytes(), kOnePicture);
    DrawAndRead();
    const size_t live = GxGetD3DResourceManage().GetCount();  // blue shown, red kept
    ASSERT_TRUE(layer->LoadImage(red, 0));
    EXPECT_EQ(layer->GetCurrentContent().GetTextureFlex(), first);
    EXPECT_EQ(GxGetD3DResourceManage().GetCount(), live) << "red back, blue kept: nothing made";
    DrawAndRead();
    EXPECT_TRUE(GxGpuColorNear(At(3, 2), kRed));

    // red.png changes (a later time stamp, whatever the clock's grain): its
    // kept picture is freed and the file decoded anew.
    ASSERT_TRUE(layer->LoadImage(blue, 0));
    Png("red.png", 8, 4, kGreen);
    const auto path = m_Folder.Native() / "red.png";
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    ASSERT_TRUE(layer->LoadImage(red, 0));
    DrawAndRead();
    EXPECT_TRUE(GxGpuColorNear(At(3, 2), kGreen));
    EXPECT_EQ(GxGetD3DResourceManage().GetCount(), live) << "green shown, blue kept, old red freed";

    // Two more let go (green, then yellow): blue, the oldest, leaves the full store.
    ASSERT_TRUE(layer->LoadImage(Png("yellow.png", 8, 4, 0xFFFFFF00), 0));
    DrawAndRead();
    ASSERT_TRUE(layer->LoadImage(Png("white.png", 8, 4, 0xFFFFFFFF), 0));
    EXPECT_EQ(GxLayerGetKeptImageBytes(), 2 * kOnePicture);
    EXPECT_EQ(GxGetD3DResourceManage().GetCount(), live + 1) << "white shown, green and yellow kept";
    GxLayerReleaseKeptImages();
    EXPECT_EQ(GxLayerGetKeptImageBytes(), 0u);
    EXPECT_EQ(GxGetD3DResourceManage().GetCount(), live - 1);
}

// A picture replaced before any frame drew it (a jump's default background
// that the script's own replaces at once) is freed, not kept; once drawn,
// it is kept when let go.
TEST_F(GxTaskLayerPictureTest, APictureLetGoBeforeAnyFrameDrewItIsFreedNotKept) {
    ImageStoreCapacity capacity;
    const GxWString blue = Png("blue.png", 8, 4, kBlue);
    const size_t live = GxGetD3DResourceManage().GetCount();
    ASSERT_TRUE(layer->LoadImage(red, 0));
    ASSERT_TRUE(layer->LoadImage(blue, 0));
    EXPECT_EQ(GxLayerGetKeptImageBytes(), 0u);
    EXPECT_EQ(GxGetD3DResourceManage().GetCount(), live + 1) << "blue alone";
    DrawAndRead();
    EXPECT_TRUE(GxGpuColorNear(At(3, 2), kBlue));
    ASSERT_TRUE(layer->LoadImage(red, 0));
    EXPECT_EQ(GxLayerGetKeptImageBytes(), kOnePicture) << "blue was drawn";
    EXPECT_EQ(GxGetD3DResourceManage().GetCount(), live + 2);
}

// The default background (the picture a jump puts up until the script's own
// replaces it) is freed when let go, drawn or not, whatever its name's case;
// whether a frame drew it depends on the frame's timing, and kept it would hold
// a whole screen's picture for a screen hardly seen.
TEST_F(GxTaskLayerPictureTest, TheDefaultBackgroundIsNeverKept) {
    ImageStoreCapacity capacity;
    const GxWString black = Png("black.png", 8, 4, kBlack);
    world.config->m_FileCgBgDefault = GxStringToUpper(black);
    const size_t live = GxGetD3DResourceManage().GetCount();
    ASSERT_TRUE(layer->LoadImage(black, 0));
    DrawAndRead();
    ASSERT_TRUE(layer->LoadImage(red, 0));
    EXPECT_EQ(GxLayerGetKeptImageBytes(), 0u);
    EXPECT_EQ(GxGetD3DResourceManage().GetCount(), live + 1) << "red alone";
    DrawAndRead();
    ASSERT_TRUE(layer->LoadImage(black, 0));
    EXPECT_EQ(GxLayerGetKeptImageBytes(), kOnePicture) << "red, drawn, is kept";
}

TEST_F(GxTaskLayerPictureTest, AMissingImageShowsThePlaceholder) {
    ASSERT_TRUE(layer->LoadImage(m_Folder.Join(u"nothing.png"), 0));
    EXPECT_TRUE(layer->HasContent());
    EXPECT_TRUE(layer->IsShowingPlaceholder());
    EXPECT_EQ(layer->GetCurrentContent().m_ContentFileName, m_Folder.Join(u"nothing.png"));
    EXPECT_EQ(layer->GetContentWidth(), 6);
    GxGetFontMap(1)->SetFont(16, nullptr);
    DrawAndRead();
    EXPECT_TRUE(GxGpuColorNear(At(0, 0), kBlue));
    EXPECT_TRUE(GxGpuColorNear(At(5, 5), kBlue));
    // The missing file's name in white, from 32 right and 64 down of the layer, in font map 1.
    int before = 0;
    int after = 0;
    for (int y = 64; y < 80; ++y)
        for (int x = 0; x < 320; ++x)
            (x < 32 ? before : after) += GxGpuColorNear(At(x, y), 0xFFFFFFFF, 0x40) ? 1 : 0;
    EXPECT_EQ(before, 0);
    EXPECT_GT(after, 40);
    GxReleaseAllFonts();

    // The next image that exists clears the flag; so does Clear.
    ASSERT_TRUE(layer->LoadImage(red, 0));
    EXPECT_FALSE(layer->IsShowingPlaceholder());
}

TEST_F(GxTaskLayerPictureTest, SubLayersAreDrawnOverTheImageOnceShown) {
    const GxWString green = Png("green.png", 2, 2, kGreen);
    ASSERT_TRUE(layer->LoadImage(red, 0));
    layer->GetCurrentContent().SetSubLayerCount(2);
    GxTaskErrorLog errors;
    EXPECT_FALSE(layer->LoadSubLayer(green, 2));
    EXPECT_EQ(errors.Take(),
              (std::vector<GxWString>{GxFormatString(
                  u"GxTaskLayer:サブレイヤーに読み込めません。インデックスを超えている可能性があります:%s "
                  u"index:%d\n",
                  green, 2)}));
    ASSERT_TRUE(layer->LoadSubLayer(green, 1));
    layer->GetCurrentContent().GetSubLayer(1)->m_OffsetPos = GxVector2(3, 1);
    EXPECT_EQ(layer->GetCurrentContent().GetSubLayer(1)->m_Width, 2);
    EXPECT_FALSE(layer->IsSubLayerVisible(1)) << "loaded hidden";
    DrawAndRead();
    EXPECT_TRUE(GxGpuColorNear(At(3, 1), kRed));

    ASSERT_TRUE(layer->ShowSubLayer(1));
    layer->SetAlpha(0);  // the image fades away; the sub-layer does not draw without it
    DrawAndRead();
    EXPECT_TRUE(GxGpuColorNear(At(3, 1), kBlack));
    layer->SetAlpha(255);
    DrawAndRead();
    EXPECT_TRUE(GxGpuColorNear(At(3, 1), kGreen));
    EXPECT_TRUE(GxGpuColorNear(At(4, 2), kGreen));
    EXPECT_TRUE(GxGpuColorNear(At(2, 1), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(3, 0), kRed));
}

TEST_F(GxTaskLayerPictureTest, TexturesFromOneFileOrSeveralAndBlankOnes) {
    ASSERT_TRUE(layer->LoadTexture(red, 0));
    EXPECT_EQ(layer->GetContentWidth(), 8);
    EXPECT_EQ(layer->GetCurrentContent().m_ContentFileName, red);
    layer->SetPos(GxVector3(40, 50, 0));
    DrawAndRead();
    EXPECT_TRUE(GxGpuColorNear(At(40, 50), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(47, 53), kRed));
    EXPECT_TRUE(GxGpuColorNear(At(48, 53), kBlack)) << "cut at the image, not the texture";

    const GxWString dot = Png("dot.png", 8, 4, 0x00000000);
    ASSERT_TRUE(layer->LoadTextureFiles({red, dot}, 0));
    EXPECT_TRUE(layer->GetCurrentContent().m_ContentFileName.empty());
    EXPECT_EQ(layer->GetCurrentContent().m_MultiContentFileName, (std::vector<GxWString>{red, dot}));
    DrawAndRead();
    EXPECT_TRUE(GxGpuColorNear(At(41, 51), kRed)) << "a transparent layer over red";

    // An empty list: reported, false, and the cross-fade is not started.
    GxTaskErrorLog errors;
    EXPECT_FALSE(layer->LoadTextureFiles({}, 400));
    EXPECT_EQ(errors.Take(), (std::vector<GxWString>{u"GxTaskLayer:読み込むファイルが指定されていません\n"}));
    EXPECT_FALSE(layer->IsTransiting());
    EXPECT_EQ(layer->GetCurrentContent().m_ContentType, kGxLayerContentTexture);

    ASSERT_TRUE(layer->CreateBlankTexture(64, 32, 0));
    EXPECT_TRUE(layer->HasContent());
    EXPECT_EQ(layer->GetCurrentContent().m_Width, 64);
    EXPECT_EQ(layer->GetContentWidth(), 0) << "a blank texture reports no content size";
}

TEST_F(GxTaskLayerPictureTest, AnImageLayerComesBackFromASave) {
    ASSERT_TRUE(layer->LoadImage(red, 0));
    layer->GetCurrentContent().SetSubLayerCount(1);
    ASSERT_TRUE(layer->LoadSubLayer(Png("green.png", 2, 2, kGreen), 0));
    layer->GetCurrentContent().GetSubLayer(0)->m_OffsetPos = GxVector2(6, 2);
    layer->ShowSubLayer(0);
    const std::string bytes = GxTestWriteContent(
        GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { EXPECT_TRUE(layer->SaveState(w)); });
    layer->Clear();
    GxTestContentSource reader(GxTestContentReader::Binary, bytes);
    ASSERT_TRUE(layer->LoadState(*reader));
    DrawAndRead();
    EXPECT_TRUE(GxGpuColorNear(At(7, 3), kGreen));
    EXPECT_TRUE(GxGpuColorNear(At(5, 1), kRed));
}

// Movie channels that note each call and play while told to.
class FakeMovieChannels : public GxMovieChannelsBase {
public:
    bool Open(uint32_t channel, const GxWString& fileName, GxTextureMovie* texture) override {
        Note("Open", channel, GxWideToUtf8(fileName) + (texture ? "" : " without texture"));
        return opens;
    }
    void SetLoopStart(uint32_t channel, double seconds) override { Note("LoopStart", channel, Num(seconds)); }
    void Play(uint32_t channel, int32_t loopCount, int32_t volume) override {
        Note("Play", channel, std::to_string(loopCount) + " " + std::to_string(volume));
        playing[channel] = true;
    }
    bool Seek(uint32_t channel, double seconds) override {
        Note("Seek", channel, Num(seconds));
        return true;
    }
    void Stop(uint32_t channel) override {
        Note("Stop", channel, "");
        playing[channel] = false;
    }
    void Close(uint32_t channel) override { Note("Close", channel, ""); }
    double GetPosition(uint32_t channel) override { return position[channel]; }
    int32_t GetLoopsLeft(uint32_t channel) override { return loopsLeft[channel]; }
    GxMoviePlayerBase* GetPlayer(uint32_t) override { return nullptr; }
    bool IsPlaying(uint32_t channel) override { return playing[channel]; }

    std::vector<std::string> calls;
    bool opens = true;
    bool playing[kChannelCount] = {};
    double position[kChannelCount] = {};
    int32_t loopsLeft[kChannelCount] = {};

private:
    static std::string Num(double v) { return GxWideToUtf8(GxFormatString(u"%g", v)); }
    void Note(const char* what, uint32_t channel, const std::string& detail) {
        calls.push_back(std::string(what) + " " + std::to_string(channel) +
                        (detail.empty() ? "" : " " + detail));
    }
};

class GxTaskLayerMovieTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        m_Previous = GxSetMovieChannels(&movies);
        layer = new GxTaskLayer(world.root, nullptr, nullptr, 0);
    }
    void TearDown() override {
        layer->Clear();
        GxSetMovieChannels(m_Previous);
        GxGraphicsDeviceFixture::TearDown();
    }
    std::vector<std::string> Take() { return std::exchange(movies.calls, {}); }

    FakeMovieChannels movies;
    GxUITestWorld world;
    GxTaskLayer* layer = nullptr;

private:
    GxMovieChannelsBase* m_Previous = nullptr;
};

TEST_F(GxTaskLayerMovieTest, AMovieThatEndsTakesItselfAway) {
    using Calls = std::vector<std::string>;
    layer->SetMovieAutoDisappearTime(300);
    ASSERT_TRUE(layer->LoadMovie(u"movies/op.wmv", 640, 360, 3, 1.5, -200, true, 0));
    // Content slot 1, channel 2; the channel is told the two further loops.
    EXPECT_EQ(layer->GetCurrentContent().m_MyChannel, 2u);
    EXPECT_EQ(Take(), (Calls{"Open 2 movies/op.wmv", "LoopStart 2 1.5", "Play 2 2 -200"}));
    EXPECT_TRUE(layer->HasContent());
    layer->Update(0, 16'000);
    EXPECT_TRUE(layer->IsMoviePlaying());
    EXPECT_EQ(layer->GetCurrentContent().m_ContentType, kGxLayerContentMovie);

    movies.playing[2] = false;  // the movie ends
    layer->Update(0, 16'000);
    EXPECT_EQ(layer->GetCurrentContent().m_ContentType, kGxLayerContentNone);
    EXPECT_TRUE(layer->IsTransiting());
    EXPECT_EQ(layer->GetTransit().m_TransitTimeTotal, 300) << "faded out over the automatic-unload time";
    EXPECT_EQ(Take(), Calls{});
    layer->EndTransit();
    EXPECT_EQ(Take(), (Calls{"Stop 2", "Close 2"})) << "the movie's channel goes with its content";

    // Without playAndDisappear the movie waits for PlayMovie and stays after it stops.
    ASSERT_TRUE(layer->LoadMovie(u"movies/ed.wmv", 320, 240, 1, 0, 0, false, 0));
    EXPECT_EQ(Take(), Calls{});
    layer->Update(0, 16'000);
    EXPECT_EQ(layer->GetCurrentContent().m_ContentType, kGxLayerContentMovie);
    EXPECT_TRUE(layer->PlayMovie(-50));
    EXPECT_EQ(Take(), (Calls{"Open 2 movies/ed.wmv", "LoopStart 2 0", "Play 2 0 -50"}));
    layer->StopMovie();
    EXPECT_EQ(Take(), (Calls{"Stop 2"}));

    // The other content slot plays in the other channel.
    ASSERT_TRUE(layer->LoadMovie(u"movies/ed.wmv", 320, 240, 1, 0, 0, true, 0));
    EXPECT_EQ(layer->GetCurrentContent().m_MyChannel, 1u);
    EXPECT_EQ(Take(), (Calls{"Open 1 movies/ed.wmv", "LoopStart 1 0", "Play 1 0 0", "Stop 2", "Close 2"}));
}

TEST_F(GxTaskLayerMovieTest, ASavedMovieResumesWhereItWas) {
    using Calls = std::vector<std::string>;
    ASSERT_TRUE(layer->LoadMovie(u"movies/op.wmv", 640, 360, 5, 2.0, 0, true, 0));
    movies.position[2] = 12.5;
    movies.loopsLeft[2] = 3;
    const std::string bytes = GxTestWriteContent(
        GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { EXPECT_TRUE(layer->SaveState(w)); });
    Take();
    auto* loaded = new GxTaskLayer(world.root, nullptr, nullptr, 0);
    GxTestContentSource reader(GxTestContentReader::Binary, bytes);
    ASSERT_TRUE(loaded->LoadState(*reader));
    EXPECT_EQ(Take(), (Calls{"Open 2 movies/op.wmv", "LoopStart 2 2", "Seek 2 12.5", "Play 2 3 0"}));
    EXPECT_EQ(loaded->GetCurrentContent().m_LoopCount, 3);
    loaded->Clear();
    EXPECT_EQ(Take(), (Calls{"Stop 2", "Close 2"}));

    // With movies switched off nothing is opened, and the content takes itself away at once.
    world.config->m_NoMovie = true;
    GxTestContentSource again(GxTestContentReader::Binary, bytes);
    ASSERT_TRUE(loaded->LoadState(*again));
    EXPECT_EQ(Take(), Calls{});
    EXPECT_TRUE(loaded->HasContent());
    loaded->Update(0, 16'000);
    EXPECT_EQ(loaded->GetCurrentContent().m_ContentType, kGxLayerContentNone);
    Take();
    ASSERT_TRUE(loaded->LoadMovie(u"movies/op.wmv", 640, 360, 1, 0, 0, true, 0));
    EXPECT_EQ(Take(), Calls{});
    loaded->Clear();
    world.config->m_NoMovie = false;
}

}  // namespace
