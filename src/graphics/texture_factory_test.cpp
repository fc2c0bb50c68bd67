// Sharing by name through the texture factories (background loads included),
// flex textures and movie textures.
#include "graphics/texture_factory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/async_job.h"
#include "graphics/image_file.h"
#include "graphics/texture_movie.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

using F = GxGpuFormat;

class GraphicsFactory : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        GxSetSkipSlightError(false);
    }
    void TearDown() override {
        GxGetTextureFactory().Clear();
        GxGetTextureFlexFactory().Clear();
        GxGraphicsDeviceFixture::TearDown();
    }
    GxWString Png(const char* name, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
        const GxWString path = m_Folder.Join(GxUtf8ToWide(name));
        EXPECT_EQ(GxSavePngFile(path, width, height, pixels.data()), 1);
        return path;
    }
    GxTextureFactory& Textures() { return GxGetTextureFactory(); }
};

TEST_F(GraphicsFactory, SharesByNameAndDeletesAtTheLastRelease) {
    Png("title.png", 4, 4, std::vector<uint32_t>(16, 0xFF0000FF));
    const GxWString lower = m_Folder.Join(u"title.png");
    const GxWString upper = m_Folder.Join(u"TITLE.PNG");
    GxTexture* first = Textures().Create(lower, GXTEX_FILE, 0, 0, 1, F::A8R8G8B8, 1, true);
    ASSERT_NE(first, nullptr);
    // A name differing in case finds the same object, whatever the kind asked.
    EXPECT_EQ(Textures().Create(upper, GXTEX_RENDERTARGET, 8, 8, 1, F::Unknown, 1, true), first);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(Textures().GetCount(), 1);
    EXPECT_EQ(Textures().Find(upper), first);

    GxTestLogCapture log;
    Textures().Release(first);
    EXPECT_EQ(Textures().GetCount(), 1);
    Textures().Release(upper);
    EXPECT_EQ(Textures().GetCount(), 0);
    Textures().Release(first);  // no longer listed: a warning with the pointer value
    EXPECT_TRUE(
        log.HasSlightError(u"Warning/GxTextureFactory You tried to release the texture does not exist(0x"));
    Textures().Release(u"nothing");
    EXPECT_TRUE(log.HasSlightError(u"does not exist(nothing)"));

    for (int32_t kind : {0, 4, 8})
        EXPECT_EQ(Textures().Create(u"k", kind, 8, 8, 1, F::Unknown, 1, true), nullptr);
    EXPECT_EQ(Textures().GetCount(), 0);

    // A missing file lists nothing; the next try reads the file again.
    const GxWString late = m_Folder.Join(u"late.png");
    EXPECT_EQ(Textures().Create(late, GXTEX_FILE, 0, 0, 1, F::Unknown, 1, true), nullptr);
    Png("late.png", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    EXPECT_NE(Textures().Create(late, GXTEX_FILE, 0, 0, 1, F::Unknown, 1, true), nullptr);

    // Clear deletes whatever the count; a movie is a kind of its own.
    GxTexture* empty = Textures().Create(u"empty", GXTEX_EMPTY, 16, 16, 1, F::A8R8G8B8, 1, true);
    ASSERT_NE(empty, nullptr);
    empty->AddRef();
    empty->AddRef();
    EXPECT_NE(dynamic_cast<GxTextureMovie*>(
                  Textures().Create(u"movie", GXTEX_MOVIE, 64, 32, 1, F::Unknown, 1, true)),
              nullptr);
    Textures().Dump();
    Textures().Clear();
    EXPECT_EQ(Textures().GetCount(), 0);
}

TEST_F(GraphicsFactory, ReferencesTakenWhileALoadIsPendingSurviveIt) {
    const GxWString path = Png("async.png", 3, 3, std::vector<uint32_t>(9, 0xFF00FF00));
    GxAsyncJobManage jobs;
    GxTexture* texture = Textures().CreateAsync(path, GXTEX_FILE, 0, 0, 1, F::A8R8G8B8, 1, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetRefCount(), 0);
    EXPECT_EQ(Textures().Find(path), texture);
    EXPECT_EQ(Textures().CreateAsync(path, GXTEX_FILE, 0, 0, 1, F::A8R8G8B8, 1, true), texture);
    EXPECT_EQ(texture->GetRefCount(), 1);  // the second holder's
    jobs.CreateThread(1, false);
    jobs.AddJob(texture);
    jobs.WaitAllJobs();
    EXPECT_EQ(texture->GetRefCount(), 2);  // both holders keep theirs
    Textures().Release(texture);
    EXPECT_TRUE(texture->HasTexture());  // still used by the other holder
    Textures().Release(texture);
    EXPECT_EQ(Textures().GetCount(), 0);

    // A pending texture released to nothing leaves the lookup at once and is
    // deleted only after its job has run (ASan checks nothing runs on freed memory).
    GxTexture* dropped = Textures().CreateAsync(path, GXTEX_FILE, 0, 0, 1, F::A8R8G8B8, 1, true);
    ASSERT_NE(dropped, nullptr);
    dropped->AddRef();
    {
        // The worker waits on the texture's lock, so the release finds the
        // load still pending (a finished load holds the creation's own
        // reference, and the texture would rightly stay listed).
        GxMutexScopedLock hold(dropped->GetMutex());
        jobs.AddJob(dropped);
        Textures().Release(dropped);
        EXPECT_EQ(Textures().Find(path), nullptr);
    }
    jobs.WaitAllJobs();
    EXPECT_EQ(Textures().GetAbandonedCount(), 0);
    jobs.StopWorkers();
    jobs.DestroyThreads();
}

TEST_F(GraphicsFactory, FlexTexturesSplitIntoTilesWithTheirContent) {
    std::vector<uint32_t> pixels(700 * 90);
    for (uint32_t y = 0; y < 90; ++y)
        for (uint32_t x = 0; x < 700; ++x) pixels[y * 700 + x] = 0xFF000000u | (x << 8) | y;
    const GxWString path = Png("wide.png", 700, 90, pixels);
    GxTextureFlex* flex = GxGetTextureFlexFactory().Create(path, GXTEX_FILE, 0, 0, F::A8R8G8B8);
    ASSERT_NE(flex, nullptr);
    EXPECT_EQ(flex->GetColumnCount(), 6u);
    EXPECT_EQ(flex->GetRowCount(), 1u);
    EXPECT_EQ(flex->GetImageWidth(), 700u);
    EXPECT_EQ(flex->GetMemorySize(), 700u * 90u * 4u) << "the edge tiles are cut to the picture";
    EXPECT_EQ(flex->GetObjectType(), OBJTYPE_FLEXTEXTURE);
    const std::vector<GxGpuTexture*> tiles = flex->GetTileTextures();
    ASSERT_EQ(tiles.size(), 6u);
    for (uint32_t c = 0; c < 6; ++c) {
        // Every tile is 90 rows high; the last holds 700 - 640 = 60 columns.
        const uint32_t w = c < 5 ? 128 : 60;
        GxGpuRef<GxGpuSurface> level;
        ASSERT_EQ(kGxGpuOk, tiles[c]->GetSurfaceLevel(0, level.Out()));
        GxGpuSurfaceDesc desc;
        ASSERT_EQ(kGxGpuOk, level->GetDesc(&desc));
        EXPECT_EQ(desc.width, w) << c;
        EXPECT_EQ(desc.height, 90u) << c;
        const std::vector<uint32_t> tile = GxGpuLockRead32(level.Get());
        ASSERT_EQ(tile.size(), w * 90u);
        EXPECT_EQ(tile[0], pixels[c * 128]) << c;  // the tile's top-left pixel
        EXPECT_EQ(tile[89 * w + w - 1], pixels[89 * 700 + c * 128 + w - 1]) << c;  // its last pixel
    }

    GxTextureFlex sizes;
    ASSERT_TRUE(sizes.CreateTexture(u"exact", 128, 128, F::Unknown));
    EXPECT_EQ(sizes.GetColumnCount(), 1u);
    ASSERT_TRUE(sizes.CreateTexture(u"over", 129, 128, F::Unknown));
    EXPECT_EQ(sizes.GetColumnCount(), 2u);
    ASSERT_TRUE(sizes.CreateTexture(u"none", 0, 10, F::Unknown));
    EXPECT_EQ(sizes.GetTileTextures().size(), 0u);
    EXPECT_TRUE(GxGetD3DResourceManage().IsRegistered(&sizes));
    sizes.Release();
    GxGetTextureFlexFactory().Release(flex);
}

// The tiles are filled from the decoder's rows, a tile's height at a time;
// they must hold what they held when they were copied out of the scratch
// surface of the same file, format and colour key (read back pixel by pixel
// and written again: its precision, an X format's opaque alpha), in every
// tile, the partial ones at the right and bottom included.
TEST_F(GraphicsFactory, FlexTilesFromFileHoldWhatTheScratchSurfaceGaveThem) {
    constexpr uint32_t kWidth = 300;   // columns of 128, 128 and 44
    constexpr uint32_t kHeight = 260;  // rows of 128, 128 and 4
    constexpr uint32_t kKey = 0xFF102030;
    std::vector<uint32_t> pixels(kWidth * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            pixels[y * kWidth + x] =
                (x + y) % 7 == 0 ? kKey : ((x * 37 + y) % 256) << 24 | (x << 12) ^ (y * 131);
    const GxWString path = Png("tiles.png", kWidth, kHeight, pixels);
    // A rectangle's pixels as stored, `bytes` each, rows top first; `copied`:
    // as a copy to another surface of the format stores them.
    const auto stored = [](GxGpuSurface* surface, const GxGpuRect& rect, F format, uint32_t bytes,
                           bool copied) {
        std::vector<uint8_t> out;
        GxGpuLockedRect locked;
        EXPECT_EQ(kGxGpuOk, surface->LockRect(&locked, nullptr, kGxGpuLockReadOnly));
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            const auto* row =
                static_cast<const uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch;
            for (int32_t x = rect.left; x < rect.right; ++x) {
                uint8_t pixel[4];
                std::memcpy(pixel, row + x * bytes, bytes);
                uint32_t argb = 0;
                if (copied && GxGpuReadPixel(format, pixel, &argb)) GxGpuWritePixel(format, argb, pixel);
                out.insert(out.end(), pixel, pixel + bytes);
            }
        }
        surface->UnlockRect();
        return out;
    };
    const struct {
        F format;
        uint32_t bytes;
        uint32_t key;
    } cases[] = {{F::A8R8G8B8, 4, kKey}, {F::X8R8G8B8, 4, 0},    {F::R5G6B5, 2, kKey},
                 {F::A1R5G5B5, 2, 0},    {F::X1R5G5B5, 2, kKey}, {F::A4R4G4B4, 2, kKey}};
    for (const auto& c : cases) {
        GxGpuRef<GxGpuSurface> scratch;
        GxImageInfo info;
        ASSERT_TRUE(GxCreateScratchSurfaceFromFile(path, scratch.Out(), c.format, &info, c.key));
        GxTextureFlex flex;
        ASSERT_TRUE(flex.CreateFromFile(path, c.format, c.key)) << static_cast<int>(c.format);
        ASSERT_EQ(flex.GetColumnCount(), 3u);
        ASSERT_EQ(flex.GetRowCount(), 3u);
        const std::vector<GxGpuTexture*> tiles = flex.GetTileTextures();
        for (uint32_t r = 0; r < 3; ++r) {
            for (uint32_t col = 0; col < 3; ++col) {
                const int32_t w = static_cast<int32_t>(std::min(128u, kWidth - col * 128));
                const int32_t h = static_cast<int32_t>(std::min(128u, kHeight - r * 128));
                const int32_t x = static_cast<int32_t>(col * 128);
                const int32_t y = static_cast<int32_t>(r * 128);
                GxGpuRef<GxGpuSurface> level;
                ASSERT_EQ(kGxGpuOk, tiles[col + 3 * r]->GetSurfaceLevel(0, level.Out()));
                EXPECT_EQ(stored(level.Get(), {0, 0, w, h}, c.format, c.bytes, false),
                          stored(scratch.Get(), {x, y, x + w, y + h}, c.format, c.bytes, true))
                    << "format " << static_cast<int>(c.format) << " tile " << col << "," << r;
            }
        }
        flex.Release();
    }
}

TEST_F(GraphicsFactory, FlexTexturesFromBrokenFilesHoldNothing) {
    const GxWString path = Png("cut.png", 200, 200, std::vector<uint32_t>(200 * 200, 0xFF336699));
    // The header promises 200 rows; the rows stop part way, after the first
    // band was placed: the texture is emptied again.
    std::string bytes = m_Folder.ReadFile("cut.png");
    ASSERT_GT(bytes.size(), 120u);
    bytes.resize(bytes.size() / 2);
    m_Folder.WriteFile("cut.png", bytes);
    GxTestLogCapture log;
    GxTextureFlex flex;
    EXPECT_FALSE(flex.CreateFromFile(path, F::A8R8G8B8, 0));
    EXPECT_TRUE(flex.GetTileTextures().empty());
    EXPECT_FALSE(GxGetD3DResourceManage().IsRegistered(&flex));
    EXPECT_TRUE(log.HasError(u"Error/ImageLoadFromFile Failed"));
}

TEST_F(GraphicsFactory, MovieTexturesSwapTheirTwoBuffers) {
    GxTextureMovie movie;
    ASSERT_TRUE(movie.Create(u"Movie", 640, 360, F::A8R8G8B8, 0xFF000000, true));
    EXPECT_EQ(movie.GetWidth(), 1024u);
    EXPECT_EQ(movie.GetHeight(), 512u);
    EXPECT_EQ(movie.GetImageWidth(), 640u);
    EXPECT_FLOAT_EQ(movie.ToU(640), 0.625f);
    EXPECT_EQ(movie.GetPool(), GxGpuPool::Default);  // the fake adapter offers dynamic textures
    EXPECT_EQ(movie.GetMemorySize(), 4u * 1024 * 512 * 2);

    GxGpuTexture* first = movie.GetD3DTexture();
    GxGpuTexture* second = movie.GetBackTexture();
    EXPECT_NE(first, second);
    movie.SwapBuffers();
    EXPECT_EQ(movie.GetD3DTexture(), second);
    EXPECT_FALSE(movie.IsCurrentFilled());
    movie.SwapBuffers();
    EXPECT_EQ(movie.GetD3DTexture(), first);
    EXPECT_TRUE(movie.IsCurrentFilled());

    // One lock at a time, over both buffers.
    GxTestLogCapture log;
    ASSERT_TRUE(movie.LockRect(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_FALSE(movie.LockRect(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_TRUE(log.HasError(u"Texture Already Locked"));
    EXPECT_TRUE(movie.UnlockRect(1));

    // A reset brings both dynamic buffers back in the fill colour.
    ASSERT_TRUE(movie.FillBuffer(0, 0xFFFFFFFF));
    ASSERT_TRUE(GxGraphics::ResetDevice(true, 0, 0, nullptr));
    void* bits = nullptr;
    ASSERT_TRUE(movie.LockRect(0, nullptr, &bits, nullptr, nullptr, nullptr, nullptr, true));
    EXPECT_EQ(*static_cast<uint32_t*>(bits), 0xFF000000u);
    movie.UnlockRect(0);
    movie.Release();
    EXPECT_EQ(movie.GetD3DTexture(), nullptr);

    // Without dynamic textures the buffers are managed.
    GxGraphics::State().caps.caps2 = 0;
    GxTextureMovie managed;
    ASSERT_TRUE(managed.Create(u"m", 16, 16, F::Unknown, 0, true));
    EXPECT_EQ(managed.GetPool(), GxGpuPool::Managed);
    EXPECT_EQ(managed.GetUsage(), 0u);
    managed.Release();
}

}  // namespace
