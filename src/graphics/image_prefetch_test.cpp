// Pictures decoded ahead: the pixels a load takes, what happens to pictures
// nobody takes, broken and missing files, and textures made from them.
#include "graphics/image_prefetch.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/bin_buffer.h"
#include "foundation/file_load.h"
#include "foundation/text_convert.h"
#include "graphics/image_file.h"
#include "graphics/texture.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

// Helpers for the tests below. Png and Bytes put a good picture or raw bytes into the test folder
// and return the path; Decode and Pixels supply what results are compared with, a file's direct
// decoding and a texture's full contents.
class ImagePrefetchTest : public GxGraphicsDeviceFixture {
protected:
    // A w x h PNG whose pixels all differ; pixels 0xAARRGGBB.
    GxWString Png(const char* name, uint32_t width, uint32_t height) {
        std::vector<uint32_t> pixels;
        // The product wraps at 32 bits and the shift keeps its upper 24 bits as colour, under a
        // fixed alpha of 0x80: i = 1 gives 0x809E3779.
        for (uint32_t i = 0; i < width * height; ++i) pixels.push_back(0x80000000u | (i * 2654435761u >> 8));
        const GxWString path = m_Folder.Join(GxUtf8ToWide(name));
        EXPECT_EQ(GxSavePngFile(path, width, height, pixels.data()), 1);
        return path;
    }
    GxWString Bytes(const char* name, const std::string& bytes) {
        const GxWString path = m_Folder.Join(GxUtf8ToWide(name));
        m_Folder.WriteFile(name, bytes);
        return path;
    }
    // Reads the file directly without asking any prefetch, so it gives an independent reference.
    static GxGpuImage Decode(const GxWString& path) {
        GxBinBuffer buffer;
        EXPECT_TRUE(GxLoadFile(buffer, path));
        GxGpuImage image;
        EXPECT_EQ(kGxGpuOk, GxGpuDecodeImage(buffer.GetData(), buffer.GetSize(), &image));
        return image;
    }
    static std::vector<uint32_t> Pixels(GxTexture& texture) {
        std::vector<uint32_t> out;
        // Covers the texture's own size, not the picture's, so texels outside the picture are
        // compared too.
        for (uint32_t y = 0; y < texture.GetHeight(); ++y)
            for (uint32_t x = 0; x < texture.GetWidth(); ++x)
                out.push_back(texture.GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y)));
        return out;
    }
};

TEST_F(ImagePrefetchTest, ALoadTakesThePixelsTheFileDecodesToOnceAndTheRestIsDropped) {
    GxImagePrefetch prefetch(2);
    const GxWString a = Png("a.png", 37, 130);
    const GxWString b = Png("b.png", 8, 8);
    const GxWString unused = Png("unused.png", 16, 4);
    EXPECT_FALSE(prefetch.HasWorkers()) << "no thread before the first prefetch";
    // table.txt is never written; its extension rules it out before anything tries to open it.
    prefetch.Prefetch({a, b, unused, m_Folder.Join(u"table.txt")});
    EXPECT_TRUE(prefetch.HasWorkers());
    EXPECT_EQ(prefetch.GetHeldCount(), 3u) << "only PNG files are taken";
    // The job for a stays in the store whether it is queued, running or ready, so its key is found
    // and nothing is added.
    prefetch.Prefetch({a});
    EXPECT_EQ(prefetch.GetHeldCount(), 3u) << "a file queued twice is decoded once";

    // Asked for by another spelling of the same path (case, separators).
    prefetch.WaitAll();
    // Turns a.png into a.pnG with backslashes. The store's key is lower-cased with forward
    // slashes, so both spellings meet in one entry; the worker has already read the file under its
    // original name.
    GxWString other = a;
    for (GxWChar& c : other) c = c == u'/' ? u'\\' : c;
    other.back() = u'G';
    GxGpuImage image;
    ASSERT_TRUE(prefetch.Take(other, &image));
    const GxGpuImage expected = Decode(a);
    EXPECT_EQ(image.width, expected.width);
    EXPECT_EQ(image.height, expected.height);
    EXPECT_EQ(image.pixels, expected.pixels);
    // The first Take erased the entry, so this one finds no job; b and unused remain.
    EXPECT_FALSE(prefetch.Take(a, &image)) << "taken once";
    EXPECT_EQ(prefetch.GetHeldCount(), 2u);

    prefetch.DropUnclaimed();
    EXPECT_EQ(prefetch.GetHeldCount(), 0u);
    EXPECT_FALSE(prefetch.Take(b, &image)) << "a dropped picture is not handed out";
    // Joining the workers also clears the started flag, which lets the next Prefetch create
    // threads again.
    prefetch.Stop();
    EXPECT_FALSE(prefetch.HasWorkers());
    // And it starts again.
    prefetch.Prefetch({b});
    EXPECT_TRUE(prefetch.HasWorkers());
}

TEST_F(ImagePrefetchTest, APictureNoWorkerReachedYetIsLeftToTheLoad) {
    // A single worker makes it likely that the last file is still queued when it is asked for.
    GxImagePrefetch prefetch(1);
    std::vector<GxWString> files;
    for (const char* name : {"p0.png", "p1.png", "p2.png", "p3.png", "p4.png", "p5.png"})
        files.push_back(Png(name, 200, 200));
    prefetch.Prefetch(files);
    // The last of six behind one worker: either still queued (then dropped,
    // and the load decodes it) or already decoded; never anything else.
    GxGpuImage image;
    if (prefetch.Take(files.back(), &image)) {
        EXPECT_EQ(image.pixels, Decode(files.back()).pixels);
    }
    // False whichever way the first Take went, because it removed the entry before claiming the
    // job.
    EXPECT_FALSE(prefetch.Take(files.back(), &image));
    // Needed before the loop: a Take that met a job still queued would drop it and return false,
    // failing the assertion.
    prefetch.WaitAll();
    // Stops before the last file, which was taken above.
    for (size_t i = 0; i + 1 < files.size(); ++i) {
        ASSERT_TRUE(prefetch.Take(files[i], &image)) << i;
        EXPECT_EQ(image.pixels, Decode(files[i]).pixels) << i;
    }
}

// The band-by-band load (layer pictures fill their tiles so) hands on the
// same bands, keyed and narrowed alike, whether the picture was decoded ahead.
TEST_F(ImagePrefetchTest, BandLoadsOfAPrefetchedPictureGiveTheSameBands) {
    // The band load asks the global prefetch, so a local instance would go unnoticed by it.
    GxImagePrefetch& prefetch = GxGetImagePrefetch();
    const GxWString file = Png("tall.png", 7, 150);
    // For i = 3 this is 0x80DAA66D, the same formula as in Png.
    const uint32_t key = 0x80000000u | (3 * 2654435761u >> 8);  // the fourth pixel's colour
    struct Band {
        uint32_t top, rows;
        std::vector<uint32_t> pixels;
        bool operator==(const Band&) const = default;
    };
    // The first format needs keying alone; the second also sends each pixel through the narrowing.
    for (GxGpuFormat format : {GxGpuFormat::A8R8G8B8, GxGpuFormat::A4R4G4B4}) {
        std::vector<Band> bands[2];
        // The first pass finds nothing prefetched and uses the decoder; the second finds the
        // picture ready, as WaitAll has returned.
        for (int ahead = 0; ahead < 2; ++ahead) {
            if (ahead) {
                prefetch.Prefetch({file});
                prefetch.WaitAll();
            }
            ASSERT_TRUE(GxLoadImageFileInBands(
                file, 64, format, key, [&](uint32_t top, uint32_t rows, uint32_t width, uint32_t* p) {
                    // The pixels are copied because the pointer leads into a buffer of the load,
                    // which is gone once the load returns.
                    bands[ahead].push_back({top, rows, std::vector<uint32_t>(p, p + rows * width)});
                    return true;
                }));
            EXPECT_EQ(prefetch.GetHeldCount(), 0u) << "taken";
        }
        // 150 rows in bands of 64 make 64, 64 and 22.
        ASSERT_EQ(bands[0].size(), 3u);
        // Holds for both formats, since a zero pixel stays zero through A4R4G4B4 as well.
        EXPECT_EQ(bands[0][0].pixels[3], 0u) << "keyed out";
        EXPECT_TRUE(bands[1] == bands[0]);
    }
    // The instance is shared by the whole process, so its threads are joined here and not left to
    // later tests.
    prefetch.Stop();
}

TEST_F(ImagePrefetchTest, BrokenAndMissingFilesAreLeftToTheLoadWhichReportsThemOnce) {
    ASSERT_TRUE(Start());
    GxImagePrefetch& prefetch = GxGetImagePrefetch();
    const GxWString good = Png("good.png", 20, 10);
    // The 8-byte PNG signature followed by 13 bytes of text: it starts like a PNG, but no valid
    // chunk follows. The explicit length fixes how many bytes are taken from the literal.
    const GxWString broken = Bytes("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not a picture");
    const GxWString missing = m_Folder.Join(u"missing.png");

    // Loaded before anything is queued, so it shows what an ordinary load gives.
    GxTexture plain;
    ASSERT_TRUE(plain.CreateFromFile(good, GxGpuFormat::Unknown, 1, 0, false));

    GxTestLogCapture log;
    prefetch.Prefetch({good, broken, missing});
    prefetch.Stop();  // every decode finished (and dropped): nothing was said meanwhile
    EXPECT_TRUE(log.Errors().empty());

    // Stop emptied the store, so the same paths are accepted again and the workers restart.
    prefetch.Prefetch({good, broken, missing});
    GxTexture fromPrefetch;
    ASSERT_TRUE(fromPrefetch.CreateFromFile(good, GxGpuFormat::Unknown, 1, 0, false));
    EXPECT_EQ(fromPrefetch.GetImageWidth(), 20u);
    EXPECT_EQ(fromPrefetch.GetImageHeight(), 10u);
    // The 20-pixel-wide picture sits in a 32-wide texture, so image size and texture size are
    // checked separately.
    EXPECT_EQ(fromPrefetch.GetWidth(), 32u);
    EXPECT_EQ(Pixels(fromPrefetch), Pixels(plain));

    // Marks where the log stands, so that the count below covers just the two failing loads.
    const size_t before = log.Errors().size();
    GxTexture brokenTexture;
    // Whether its job is still queued, running or failed, the prefetch hands out no picture for
    // this file, and the error has to come from the load.
    EXPECT_FALSE(brokenTexture.CreateFromFile(broken, GxGpuFormat::Unknown, 1, 0, false));
    GxTexture missingTexture;
    EXPECT_FALSE(missingTexture.CreateFromFile(missing, GxGpuFormat::Unknown, 1, 0, false));
    size_t brokenLines = 0, missingLines = 0;
    for (size_t i = before; i < log.Errors().size(); ++i) {
        // Each comparison adds 1 when the line names the file, so a second message for the same
        // file would make the count 2.
        brokenLines += log.Errors()[i].find(u"broken.png") != GxWString::npos;
        missingLines += log.Errors()[i].find(u"missing.png") != GxWString::npos;
    }
    EXPECT_EQ(brokenLines, 1u);
    EXPECT_EQ(missingLines, 1u);
    prefetch.Stop();
    EXPECT_EQ(prefetch.GetHeldCount(), 0u);
}

}  // namespace
