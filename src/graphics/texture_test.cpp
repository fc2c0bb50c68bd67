// Textures, surfaces and image files on a started device: the size rule,
// image information, loads with and without stretching, the pixel operations,
// saving, layer blending, background loading and device loss.
#include "graphics/texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/async_job.h"
#include "foundation/string_util.h"
#include "foundation/text_convert.h"
#include "graphics/image_file.h"
#include "graphics/render_target.h"
#include "graphics/surface.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

using F = GxGpuFormat;

// Each test here starts on a running device: an ASSERT that fails in SetUp keeps gtest from
// running the test body. The helpers turn pixel lists into PNG files in the fixture's folder and
// textures back into pixel lists, so a test can compare a whole texture with one literal vector.
class GraphicsTexture : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
    }
    // A PNG written by the engine's own writer; pixels 0xAARRGGBB.
    GxWString Png(const char* name, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
        // The name is taken as UTF-8, which lets a test ask for a file with a Japanese name. Only
        // the pointer of the vector is passed on, so it must hold at least width * height pixels.
        const GxWString path = m_Folder.Join(GxUtf8ToWide(name));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns one.
        EXPECT_EQ(GxSavePngFile(path, width, height, pixels.data()), 1);
        return path;
    }
    // Row by row from the top, so pixel (x, y) is entry y * width + x. The size is the texture's,
    // not the picture's: a 3x2 picture held in a 4x2 texture gives eight entries, padding
    // included.
    std::vector<uint32_t> Pixels(GxTexture& texture) {
        std::vector<uint32_t> out;
        for (uint32_t y = 0; y < texture.GetHeight(); ++y)
            for (uint32_t x = 0; x < texture.GetWidth(); ++x)
                out.push_back(texture.GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y)));
        return out;
    }
};

TEST(GraphicsTextureSize, PowersOfTwoAndSquareDevices) {
    // Each side is rounded up to a power of two independently of the other: 257x3 becomes 512x4.
    // An exact power stays as it is, and 0 becomes 1.
    const struct {
        uint32_t w, h, tw, th;
    } cases[] = {{300, 200, 512, 256}, {256, 256, 256, 256}, {0, 1, 1, 1}, {1, 1, 1, 1}, {257, 3, 512, 4}};
    GxGraphicsState& s = GxGraphics::State();
    // These size tests start no device. They write the shared graphics state by hand, so it is set
    // to its defaults before the first size is asked for.
    s = GxGraphicsState{};
    for (const auto& c : cases) {
        uint32_t w = 0;
        uint32_t h = 0;
        GxGetTextureSize(c.w, c.h, &w, &h);
        EXPECT_EQ(w, c.tw) << c.w;
        EXPECT_EQ(h, c.th) << c.h;
    }
    uint32_t w = 0;
    uint32_t h = 0;
    // A square-only device gets the longer side for both: 300x200 rounds to 512x256 and then
    // becomes 512x512.
    s.caps.textureCaps = kGxGpuTextureCapsSquareOnly;
    GxGetTextureSize(300, 200, &w, &h);
    EXPECT_EQ(h, 512u);
    // The cap is cleared again so that the force flag alone must make 3x200, rounded to 4x256,
    // come out as 256x256.
    s.caps.textureCaps = 0;
    s.forceSquareTextures = true;
    GxGetTextureSize(3, 200, &w, &h);
    EXPECT_EQ(w, 256u);
    // The state outlives this test, so the force flag must not be left on for the ones that run
    // after it.
    s = GxGraphicsState{};
}

TEST(GraphicsTextureSize, RenderTargetsKeepTheirSizeUnlessTheDeviceWantsPowersOfTwo) {
    // With no flag 1280x720 is kept as it is. The power-of-two cap rounds each side to give
    // 2048x1024, and either way of asking for square textures gives 2048x2048, so square implies
    // the rounding too.
    const struct {
        uint32_t caps;
        bool forceSquare;
        uint32_t tw, th;
    } cases[] = {{0, false, 1280, 720},
                 {kGxGpuTextureCapsPow2, false, 2048, 1024},
                 {kGxGpuTextureCapsSquareOnly, false, 2048, 2048},
                 {0, true, 2048, 2048}};
    GxGraphicsState& s = GxGraphics::State();
    for (const auto& c : cases) {
        // Every case begins from a default state, otherwise the force flag or a cap of one row
        // would carry over into the next.
        s = GxGraphicsState{};
        s.caps.textureCaps = c.caps;
        s.forceSquareTextures = c.forceSquare;
        uint32_t w = 0;
        uint32_t h = 0;
        GxGetRenderTargetSize(1280, 720, &w, &h);
        EXPECT_EQ(w, c.tw) << c.caps;
        EXPECT_EQ(h, c.th) << c.caps;
    }
    s = GxGraphicsState{};
    uint32_t w = 0;
    uint32_t h = 0;
    // An empty size is raised to 1x1 even when the device asks for no rounding.
    GxGetRenderTargetSize(0, 0, &w, &h);
    EXPECT_EQ(w, 1u);
    EXPECT_EQ(h, 1u);
}

TEST_F(GraphicsTexture, ImageInformationFromHeaders) {
    std::string png(32, '\0');
    const uint8_t head[24] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0,    0,    0,    13,
                              'I',  'H', 'D', 'R', 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x02, 0xD0};
    std::memcpy(png.data(), head, sizeof head);
    // The capital extension checks that the format is recognised in either case of the file name.
    m_Folder.WriteFile("a.PNG", png);
    GxImageInfo info;
    ASSERT_TRUE(GxGetImageInfoFromFile(m_Folder.Join(u"a.PNG"), &info));
    // PNG sizes are stored high byte first: 0x0500 is 1280 and 0x02D0 is 720.
    EXPECT_EQ(info.width, 1280u);
    EXPECT_EQ(info.height, 720u);
    EXPECT_EQ(info.depth, 0u);

    std::string dds(128, '\0');
    std::memcpy(dds.data(), "DDS ", 4);
    // DDS stores its numbers low byte first and the height ahead of the width, the reverse of PNG
    // on both counts. The bytes 00 01 therefore read as 0x0100, which is 256.
    dds[12] = 0x00, dds[13] = 0x01;  // height 256
    dds[16] = 0x00, dds[17] = 0x02;  // width 512
    m_Folder.WriteFile("b.dds", dds);
    ASSERT_TRUE(GxGetImageInfoFromFile(m_Folder.Join(u"b.dds"), &info));
    EXPECT_EQ(info.width, 512u);
    EXPECT_EQ(info.height, 256u);

    GxTestLogCapture log;
    // Forty bytes are more than the PNG header needs, so this must fail on the signature and not
    // on the length.
    m_Folder.WriteFile("c.png", std::string(40, 'x'));
    EXPECT_FALSE(GxGetImageInfoFromFile(m_Folder.Join(u"c.png"), &info));
    EXPECT_TRUE(log.HasError(u"Error/GetInfoFromFile This file is not PNG image(Name:"));
    // 32 + 96 makes 128 bytes, the length of the good DDS above. The extension decides which
    // format is expected, so valid PNG bytes do not help here.
    m_Folder.WriteFile("d.dds", png + std::string(96, '\0'));  // a PNG named .dds
    EXPECT_FALSE(GxGetImageInfoFromFile(m_Folder.Join(u"d.dds"), &info));
    EXPECT_TRUE(log.HasError(u"Error/GetInfoFromFile This file is not DDS image(Name:"));
    EXPECT_FALSE(GxGetImageInfoFromFile(m_Folder.Join(u"missing.png"), &info));
    EXPECT_TRUE(log.HasError(u"Error/GetInfoFromFile Open error(Name:"));
    // The signature is intact in these ten bytes. What is missing is the rest of the header, hence
    // the read error and not the "not PNG" one.
    m_Folder.WriteFile("short.png", png.substr(0, 10));
    EXPECT_FALSE(GxGetImageInfoFromFile(m_Folder.Join(u"short.png"), &info));
    EXPECT_TRUE(log.HasError(u"Error/GetInfoFromFile Read error(Name:"));

    // A memory block has no extension, so here the format has to be told from the bytes.
    ASSERT_TRUE(GxGetImageInfoFromMemory(png.data(), png.size(), &info));
    EXPECT_EQ(info.width, 1280u);
    // Twenty bytes end right between the width and the height.
    EXPECT_FALSE(GxGetImageInfoFromMemory(png.data(), 20, &info));  // short block: no read past its end
    EXPECT_TRUE(log.HasError(u"Error/GetInfoFromMemory Failed(Addr:"));
}

// One picture on many cards: a missing file is asked for by each, and said
// once per run (in any case of its name); a new error log says it again.
TEST_F(GraphicsTexture, AMissingImageIsReportedOncePerRun) {
    GxTestLogCapture log;
    GxImageInfo info;
    const GxWString missing = m_Folder.Join(u"gone.png");
    EXPECT_FALSE(GxGetImageInfoFromFile(missing, &info));
    EXPECT_FALSE(GxGetImageInfoFromFile(missing, &info));
    EXPECT_FALSE(GxGetImageInfoFromFile(m_Folder.Join(u"GONE.png"), &info));
    // Comparing the whole list shows that three failed calls left a single entry, spelled as in
    // the first call.
    EXPECT_EQ(log.Errors(),
              std::vector<GxWString>{u"Error/GetInfoFromFile Open error(Name:" + missing + u")\n"});
    // Setting the log path is what begins a new log; the same missing file then adds a second
    // entry.
    GxSetErrorLogPath(u"");
    EXPECT_FALSE(GxGetImageInfoFromFile(missing, &info));
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(GraphicsTexture, FileLoadsStretchedOrPlacedAndFailuresLeaveItEmpty) {
    // 3x2: a red column, a green column, a blue column.
    const std::vector<uint32_t> picture = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                           0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    const GxWString path = Png("Pic.png", 3, 2, picture);
    GxTexture placed;
    // With the last argument false the picture keeps its scale and sits at the top left. Its 3x2
    // pixels go into a 4x2 texture, whose fourth column stays 0.
    ASSERT_TRUE(placed.CreateFromFile(path, F::A8R8G8B8, 1, 0, false));
    EXPECT_EQ(placed.GetWidth(), 4u);
    EXPECT_EQ(placed.GetHeight(), 2u);
    // The picture's own width is kept apart from the texture's, 3 against 4.
    EXPECT_EQ(placed.GetImageWidth(), 3u);
    // A successful load counts one reference by itself, so the one Release further down is enough
    // to empty the texture.
    EXPECT_EQ(placed.GetRefCount(), 1);
    EXPECT_EQ(placed.GetObjectType(), OBJTYPE_TEXTURE);
    EXPECT_EQ(Pixels(placed), (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0, 0xFFFF0000,
                                                     0xFF00FF00, 0xFF0000FF, 0}));
    EXPECT_EQ(placed.GetMemorySize(), 4u * 4 * 2);

    GxTexture stretched;
    // Stretching resamples three columns into four, so the inner columns are mixtures. Only the
    // two edges are compared exactly.
    ASSERT_TRUE(stretched.CreateFromFile(path, F::A8R8G8B8, 1, 0xFF00FF00, true));
    const std::vector<uint32_t> scaled = Pixels(stretched);
    EXPECT_EQ(scaled[0], 0xFFFF0000u);  // the left edge stays red
    EXPECT_EQ(scaled[3], 0xFF0000FFu);  // the right edge reaches blue
    EXPECT_NE(scaled[1] >> 24, 0xFFu);  // the key colour (green) went transparent and blends in

    GxTestLogCapture log;
    // The eight signature bytes are right and the rest is junk, so the load has to fail after the
    // signature check.
    m_Folder.WriteFile("bad.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\x01'));
    GxTexture broken;
    EXPECT_FALSE(broken.CreateFromFile(m_Folder.Join(u"bad.png"), F::A8R8G8B8, 1, 0, true));
    EXPECT_TRUE(broken.IsLoadFailed());
    // A failed load counts no reference, which is why this texture is not released at the end.
    EXPECT_EQ(broken.GetRefCount(), 0);
    EXPECT_FALSE(broken.HasTexture());
    EXPECT_TRUE(log.HasError(u"Error/Texture CreateFromFile Failed(Name:\""));

    // Reloading picks up a changed file without a second registration.
    Png("Pic.png", 3, 2, std::vector<uint32_t>(6, 0xFF123456));
    // The call takes no arguments: the texture remembers the path and settings of its first load.
    ASSERT_TRUE(placed.ReloadFromFile());
    EXPECT_EQ(placed.GetPixel(0, 0), 0xFF123456u);
    EXPECT_EQ(placed.GetRefCount(), 1);
    placed.Release();
    stretched.Release();
    EXPECT_EQ(placed.GetObjectType(), OBJTYPE_NONE);
    placed.Release();  // at 0 nothing happens
}

TEST_F(GraphicsTexture, PixelOperations) {
    GxTexture wide;
    GxTexture narrow;
    ASSERT_TRUE(wide.CreateTexture(u"wide", 64, 4, F::A8R8G8B8, 1));
    ASSERT_TRUE(narrow.CreateTexture(u"narrow", 64, 4, F::A4R4G4B4, 1));

    // 16 to 32 bits repeats each nibble; 32 to 16 keeps the top four bits.
    const GxGpuRect one{0, 0, 1, 1};
    ASSERT_TRUE(narrow.FillRect(&one, 0xF080C040));  // stored (15, 8, 12, 4)
    ASSERT_TRUE(wide.CopyFrom(&narrow, &one, 0, 0));
    // Each nibble n becomes n * 17: 8 turns into 0x88, 12 into 0xCC and 4 into 0x44.
    EXPECT_EQ(wide.GetPixel(0, 0), 0xFF88CC44u);
    ASSERT_TRUE(wide.FillRect(&one, 0xFF88CC44));
    ASSERT_TRUE(narrow.CopyFrom(&wide, &one, 5, 1));
    // Bytes made of two equal nibbles survive the way to 16 bits and back, so the value read
    // equals the one filled in.
    EXPECT_EQ(narrow.GetPixel(5, 1), 0xFF88CC44u);

    ASSERT_TRUE(narrow.Fill(0x80FF0000));
    // The alpha 0x80 is stored as 8 and reads back as 0x88; 0xFF and 0x00 are unchanged.
    EXPECT_EQ(narrow.GetPixel(63, 3), 0x88FF0000u);
    // Coordinates outside the texture read as 0, and x = 64 is already outside since the width is
    // 64.
    EXPECT_EQ(narrow.GetPixel(-1, 0), 0u);
    EXPECT_EQ(narrow.GetPixel(64, 0), 0u);

    // A rectangle past the edges is clamped into the texture.
    ASSERT_TRUE(wide.Fill(0));
    const GxGpuRect past{-10, -10, 20, 5000};
    // The rectangle becomes columns 0 to 19 and rows 0 to 3. The right edge is exclusive, so
    // column 20 keeps its old colour.
    ASSERT_TRUE(wide.FillRect(&past, 0xFFFFFFFF));
    EXPECT_EQ(wide.GetPixel(19, 3), 0xFFFFFFFFu);
    EXPECT_EQ(wide.GetPixel(20, 0), 0u);

    // Scrolling by 3 rows: row 3 takes the old row 0, rows 0-2 the colour.
    for (int32_t row = 0; row < 4; ++row) {
        const GxGpuRect line{0, row, 64, row + 1};
        // The row number goes into the blue byte, so that a row can be recognised after it has
        // moved.
        wide.FillRect(&line, 0xFF000000u + static_cast<uint32_t>(row));
    }
    // A scroll by 0 moves nothing and leaves the fill colour unused.
    ASSERT_TRUE(wide.Scroll(0, 0xFFABCDEF));
    EXPECT_EQ(wide.GetPixel(0, 2), 0xFF000002u);
    ASSERT_TRUE(wide.Scroll(3, 0xFFABCDEF));
    EXPECT_EQ(wide.GetPixel(0, 3), 0xFF000000u);
    EXPECT_EQ(wide.GetPixel(0, 0), 0xFFABCDEFu);
    ASSERT_TRUE(wide.Scroll(-100, 0xFF111111));  // more than the height only fills
    EXPECT_EQ(wide.GetPixel(0, 3), 0xFF111111u);

    // One lock at a time.
    GxTestLogCapture log;
    // Slight errors must not be skipped here, or the refused second lock would leave no message to
    // look for.
    GxSetSkipSlightError(false);
    void* bits = nullptr;
    ASSERT_TRUE(wide.LockRect(nullptr, &bits, nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_FALSE(wide.LockRect(nullptr, &bits, nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_TRUE(log.HasSlightError(u"Texture Already Locked"));
    EXPECT_TRUE(wide.UnlockRect());
    // The refused lock took nothing, so a single unlock ends the first one and another has nothing
    // to undo.
    EXPECT_FALSE(wide.UnlockRect());

    // Copies are clipped: a negative destination cuts the source, a source
    // outside its texture copies nothing (and locks nothing).
    ASSERT_TRUE(wide.Fill(0));
    ASSERT_TRUE(narrow.Fill(0xFFFFFFFF));
    const GxGpuRect two{0, 0, 2, 1};
    ASSERT_TRUE(narrow.FillRect(&two, 0xF00F));
    // At (-1, -1) the 2x1 source loses its left column and its only row. The call still returns
    // true.
    ASSERT_TRUE(wide.CopyFrom(&narrow, &two, -1, -1));  // nothing left vertically
    EXPECT_EQ(wide.GetPixel(0, 0), 0u);
    // A null rectangle means the whole source. Of 64 columns 60 are cut, so columns 60 to 63 land
    // on 0 to 3 and column 4 stays 0.
    ASSERT_TRUE(wide.CopyFrom(&narrow, nullptr, -60, 2));  // the source's last 4 columns at (0, 2)
    EXPECT_EQ(wide.GetPixel(3, 2), 0xFFFFFFFFu);
    EXPECT_EQ(wide.GetPixel(4, 2), 0u);
    const GxGpuRect outside{100, 100, 200, 200};
    // The lock is held on purpose: a copy that tried to lock this texture would be refused, so a
    // true result shows that clipping is decided first.
    ASSERT_TRUE(wide.LockRect(nullptr, &bits, nullptr, nullptr, nullptr, nullptr, true));
    EXPECT_TRUE(wide.CopyFrom(&narrow, &outside, 0, 0));  // true without touching the locked texture
    wide.UnlockRect();

    GxTexture other;
    ASSERT_TRUE(other.CreateTexture(u"565", 8, 8, F::R5G6B5, 1));
    // True therefore does not promise that pixels were moved.
    EXPECT_TRUE(wide.CopyFrom(&other, nullptr, 0, 0));  // formats it cannot pair: nothing, true
    other.Release();
    wide.Release();
    narrow.Release();
}

TEST_F(GraphicsTexture, RenderTargetSavesWhatWasDrawnAndSurvivesAReset) {
    GxTexture target;
    ASSERT_TRUE(target.CreateRenderTarget(u"frame", 32, 16, F::A8R8G8B8));
    EXPECT_EQ(target.GetObjectType(), OBJTYPE_RENDERTARGET);
    EXPECT_EQ(target.GetPool(), GxGpuPool::Default);
    // Clear works on the current target, so the texture has to be pushed before it and popped
    // before its pixels are read.
    ASSERT_TRUE(GxGraphics::PushRenderTarget(0, &target, nullptr, nullptr));
    ASSERT_TRUE(GxGraphics::Clear(kGxGpuClearTarget, 0xFF336699, 1.0f, 0, nullptr));
    ASSERT_TRUE(GxGraphics::PopRenderTarget(0));
    EXPECT_EQ(target.GetPixel(5, 5), 0xFF336699u);  // the memory copy is refreshed first

    const GxWString path = m_Folder.Join(u"saved.png");
    ASSERT_TRUE(target.SaveToFile(path));
    const std::string bytes = m_Folder.ReadFile("saved.png");
    uint32_t w = 0;
    uint32_t h = 0;
    const std::vector<uint32_t> pixels = GxReadPngFromMemory(bytes.data(), bytes.size(), &w, &h);
    EXPECT_EQ(w, 32u);
    EXPECT_EQ(h, 16u);
    // Fatal on purpose, since the next line reads the first element.
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[0], 0xFF336699u);
    // Byte 25 is the PNG colour type: 8 bytes of signature, 8 of chunk length and name, then
    // width, height and bit depth take 9 more. Type 6 is RGB with alpha.
    EXPECT_EQ(bytes[16 + 9], 6);  // an RGBA PNG

    // After the reset only the texture's existence and size are checked; the test says nothing
    // about its pixels.
    ASSERT_TRUE(GxGraphics::ResetDevice(true, 0, 0, nullptr));
    EXPECT_TRUE(target.HasTexture());
    EXPECT_EQ(target.GetWidth(), 32u);
    target.Release();
}

TEST_F(GraphicsTexture, LayersBlendWithStraightAlpha) {
    const GxWString base = Png("base.png", 2, 1, {0x00000000, 0x00000000});
    const GxWString layer = Png("layer.png", 2, 1, {0xFF1E140A, 0x00000000});
    GxTexture blended;
    GxTestLogCapture log;
    // The third layer does not exist. It is reported in the log, while the call still succeeds
    // with the other two.
    ASSERT_TRUE(blended.CreateFromFileMultiBlend(u"Blend", {base, layer, m_Folder.Join(u"none.png")},
                                                 F::A8R8G8B8, 1));
    // An opaque layer pixel over a fully transparent base must give the layer's colour unchanged.
    EXPECT_EQ(blended.GetPixel(0, 0), 0xFF1E140Au);
    EXPECT_EQ(blended.GetPixel(1, 0), 0u);
    EXPECT_TRUE(log.HasError(u"Error/Texture CreateFromFileMultiBlend Failed(Name:\""));
    blended.Release();
}

TEST_F(GraphicsTexture, LoadsOnABackgroundJob) {
    // All 25 pixels are alike, so stretching 5x5 to 8x8 leaves the colour exact.
    const GxWString path = Png("Async.PNG", 5, 5, std::vector<uint32_t>(25, 0xFF00FF00));
    GxAsyncJobManage jobs;
    jobs.CreateThread(1, false);
    GxTexture texture;
    texture.SetAsyncParams(path, F::A8R8G8B8, 1, 0, true);
    // Setting the parameters only records them; the reference is counted when the job has loaded
    // the file.
    EXPECT_EQ(texture.GetRefCount(), 0);
    EXPECT_EQ(texture.GetJobName(), GxStringToLower(path));
    ASSERT_TRUE(jobs.AddJob(&texture));
    // The results below are valid only once the job has ended. The texture is also declared after
    // the job manager and so destroyed before it, which means no worker may still be using it by
    // then.
    jobs.WaitAllJobs();
    jobs.StopWorkers();
    jobs.DestroyThreads();
    EXPECT_FALSE(texture.IsLoadFailed());
    EXPECT_EQ(texture.GetRefCount(), 1);
    EXPECT_EQ(texture.GetWidth(), 8u);
    EXPECT_EQ(texture.GetPixel(0, 0), 0xFF00FF00u);  // uploaded on first use by the render thread
    texture.Release();
}

TEST_F(GraphicsTexture, SurfacesOfEachKindAroundADeviceReset) {
    GxSurface plain;
    GxSurface scratch;
    GxSurface depth;
    ASSERT_TRUE(plain.CreateSurface(u"plain", 256, 256, F::A8R8G8B8));
    ASSERT_TRUE(scratch.CreateScratch(u"scratch", 256, 256, F::A8R8G8B8));
    ASSERT_TRUE(depth.CreateDepthStencil(u"Depth", 64, 64, F::Unknown, 0, 0));
    // Asking for an unknown format leaves the choice to the surface, which takes D24S8 on this
    // device.
    EXPECT_EQ(depth.GetFormat(), F::D24S8);
    EXPECT_EQ(depth.GetObjectType(), OBJTYPE_DEPTHSTENCIL);
    // 256 * 256 pixels of 4 bytes each; the scratch surface of the same size reports 0.
    EXPECT_EQ(plain.GetMemorySize(), 262144u);
    EXPECT_EQ(scratch.GetMemorySize(), 0u);

    // Kept only to be compared after the reset: a scratch surface must still be the very same
    // object.
    GxGpuSurface* before = scratch.GetD3DSurface();
    ASSERT_TRUE(GxGraphics::ResetDevice(true, 0, 0, nullptr));
    EXPECT_EQ(scratch.GetD3DSurface(), before);  // untouched
    EXPECT_NE(plain.GetD3DSurface(), nullptr);   // made again
    EXPECT_NE(depth.GetD3DSurface(), nullptr);

    // Creating again with another size empties the surface first, whoever
    // counted references on it.
    plain.AddRef();
    ASSERT_TRUE(plain.CreateSurface(u"plain", 16, 16, F::A8R8G8B8));
    // Neither the first creation's count nor the extra AddRef survives, so one Release is enough
    // at the end.
    EXPECT_EQ(plain.GetRefCount(), 1);
    EXPECT_EQ(plain.GetWidth(), 16u);

    const GxWString file = Png("surface.png", 2, 2, {0xFF010203, 0xFFFF00FF, 0xFF040506, 0xFF070809});
    GxSurface loaded;
    ASSERT_TRUE(loaded.CreateFromFile(file, F::A8R8G8B8, 0xFFFF00FF));
    EXPECT_EQ(loaded.GetPool(), GxGpuPool::Scratch);
    // The magenta pixel equals the key colour given to the load and becomes 0, colour as well as
    // alpha.
    EXPECT_EQ(GxGpuLockRead32(loaded.GetD3DSurface()),
              (std::vector<uint32_t>{0xFF010203, 0, 0xFF040506, 0xFF070809}));
    for (GxSurface* s : {&plain, &scratch, &depth, &loaded}) s->Release();
}

// Names in the game data's 8-bit code page ("テ" is 0x83 0x65 in it).
TEST_F(GraphicsTexture, SurfacesTakeEightBitNamesAndHandOutNoDeviceContext) {
    GxSurface depth;
    GxSurface target;
    GxSurface loaded;
    // The second byte is the letter e, but it is written as \x65 because a hex escape takes in
    // every hex digit after it, and \x83e would be read as one number.
    ASSERT_TRUE(depth.CreateDepthStencil(std::string("D\x83\x65"), 64, 64, F::Unknown, 0, 0));
    // The two bytes become one character, and the name is stored in lower case.
    EXPECT_EQ(depth.GetName(), u"dテ");
    EXPECT_EQ(depth.GetObjectType(), OBJTYPE_DEPTHSTENCIL);
    ASSERT_TRUE(target.CreateRenderTarget(std::string("T\x83\x65"), 32, 16, F::A8R8G8B8, 0, 0));
    EXPECT_EQ(target.GetName(), u"tテ");
    EXPECT_EQ(target.GetWidth(), 32u);
    Png("\u30c6.png", 2, 2, {1, 2, 3, 4});
    // The whole path goes through the 8-bit code page and has to come back as the same file name.
    ASSERT_TRUE(loaded.CreateFromFile(GxWideToAnsi(m_Folder.Join(u"テ.png")), F::A8R8G8B8, 0));
    EXPECT_EQ(loaded.GetImageWidth(), 2u);

    GxTexture texture;
    ASSERT_TRUE(texture.CreateTexture(u"dc", 16, 16, F::A8R8G8B8, 1));
    // Starts as a non-null pointer so that the checks for null prove that the failed GetDC cleared
    // it.
    GxDeviceContext dc = &texture;
    EXPECT_FALSE(target.GetDC(&dc));
    EXPECT_EQ(dc, nullptr);
    target.ReleaseDC(dc);
    dc = &texture;
    EXPECT_FALSE(texture.GetDC(&dc));
    EXPECT_EQ(dc, nullptr);
    texture.ReleaseDC(dc);
    // Without a place for the result the call must just return false, not write through the
    // pointer.
    EXPECT_FALSE(texture.GetDC(nullptr));
    for (GxSurface* s : {&depth, &target, &loaded}) s->Release();
    texture.Release();
}

}  // namespace
