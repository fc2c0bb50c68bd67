/*
 * Exercises the set factory with .gis files written to a test folder, while the fixture's texture
 * record lists what was created, what was released and how many are alive. A test typically builds
 * a GxTestGis, turns it into bytes, writes them and requests the set by name. The tests share the
 * one global factory, so a name still registered is answered from memory and not from a newly
 * written file.
 */
#include <gtest/gtest.h>

#include "anim2d/nc_image_set_factory.h"
#include "graphics/image_prefetch.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// Two packed textures and two origin images; "frame.png" has two patterns.
GxTestGis TwoImageSet() {
    // The first argument of GxTestPattern is the crammed image index: frame.png spans both
    // textures (0 and 1), logo.png uses only the first. A change to crammedFiles has to keep these
    // indexes in range.
    GxTestGis gis;
    gis.crammedFiles = {u"title_0.png", u"title_1.png"};
    gis.images.push_back(
        {u"frame.png", {GxTestPattern(0, 0, 0, 100, 50, 10, 20, 60, 45), GxTestPattern(1, 8, 4, 16, 16)}});
    gis.images.push_back({u"logo.png", {GxTestPattern(0, 100, 0, 32, 32)}});
    return gis;
}

class ImageSetTest : public GxTestAnimFolder {
protected:
    GxNcCrammedImageSetFactory& factory = GxNcGetCrammedImageSetFactory();
};

// Follows one set through its life: count 1 after loading, 2 after the second request, 1 after
// Release, 0 after ReleaseByName. With no store capacity the last step deletes it, so both
// textures come back.
TEST_F(ImageSetTest, SharedByLowerCasedNameAndReadFromTheNameAsWritten) {
    Write("UI/Title.gis", GxTestGisBytes(TwoImageSet()));
    GxNcCrammedImageSet* set = factory.GetCrammedImageSet(u"UI/Title", true);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_Name, u"UI/Title.gis");
    // m_Name keeps the requested spelling, while the folder comes from the lower-cased key, and
    // with it the texture paths.
    EXPECT_EQ(set->m_Folder, u"ui/");
    EXPECT_EQ(textures.created, (std::vector<GxWString>{u"ui/title_0.png", u"ui/title_1.png"}));
    EXPECT_EQ(textures.formats, (std::vector<GxGpuFormat>{GxGpuFormat::A8R8G8B8, GxGpuFormat::A8R8G8B8}));

    EXPECT_EQ(factory.GetCrammedImageSet(u"ui/title", true), set);
    EXPECT_EQ(set->GetRefCount(), 2);
    EXPECT_EQ(textures.created.size(), 2u) << "the second request reads nothing";
    EXPECT_EQ(factory.Find(u"UI/TITLE"), set);

    GxTestLogCapture log;
    factory.Release(set);
    EXPECT_EQ(factory.Find(u"ui/title"), set);
    factory.ReleaseByName(u"Ui/Title");
    EXPECT_EQ(factory.Find(u"ui/title"), nullptr);
    EXPECT_EQ(textures.live, 0);
    factory.ReleaseByName(u"ui/title");
    EXPECT_TRUE(log.HasSlightError(
        u"Warning/GxNcCrammedImageSetFactory You tried to release the object does not exist(ui/title)\n"));
}

// Runs four files: text and binary, each with and without raw UVs. The textures are not requested,
// which shows that patterns are bound at load time and do not wait for them.
TEST_F(ImageSetTest, PatternsReadInBothFormsWithOrWithoutTextureCoordinates) {
    for (bool text : {true, false}) {
        for (bool rawUV : {true, false}) {
            SCOPED_TRACE(testing::Message() << "text " << text << " raw uv " << rawUV);
            GxTestGis gis = TwoImageSet();
            gis.withRawUV = rawUV;
            // This flag follows the optional UV in the stream, so reading 7 back shows that a
            // missing UV consumed no value and a present one was read completely.
            gis.images[1].patterns[0].m_NoCutoffFlag = 7;
            Write("set.gis", GxTestGisBytes(gis, text));
            GxNcCrammedImageSet* set = factory.GetCrammedImageSet(u"set.gis", false);
            ASSERT_NE(set, nullptr);
            ASSERT_EQ(set->m_OriginImages.size(), 2u);
            ASSERT_EQ(set->m_CrammedImages.size(), 2u);
            EXPECT_EQ(set->m_CrammedImages[1].m_FileName, u"title_1.png");

            GxNcOriginImage* frame = set->FindOriginImage(u"frame.png");
            ASSERT_NE(frame, nullptr);
            ASSERT_EQ(frame->m_Patterns.size(), 2u);
            const GxNcImagePattern& p = frame->m_Patterns[0];
            EXPECT_EQ(p.m_CrammedWidth, 100);
            EXPECT_EQ(p.m_CrammedOffsetTop, 20);
            EXPECT_FLOAT_EQ(p.m_CenterPosX, 60.0f);
            EXPECT_FLOAT_EQ(p.m_CrammedRawUV.right, rawUV ? 100 / 256.0f : 0.0f);
            EXPECT_EQ(p.m_CrammedImage, &set->m_CrammedImages[0]);
            EXPECT_EQ(frame->m_Patterns[1].m_CrammedImage, &set->m_CrammedImages[1]);
            EXPECT_EQ(set->FindOriginImage(u"logo.png")->m_Patterns[0].m_NoCutoffFlag, 7u);
            EXPECT_EQ(set->FindOriginImage(u"Logo.png"), nullptr) << "image names are case-sensitive";
            // Needed between passes: a registered set.gis would be returned again and the next
            // file never read.
            factory.ReleaseAll();
        }
    }
}

// Index 2 is the first past the two crammed images and -5 lies below the range, so each takes one
// side of the check in BindPatterns. The set itself still loads, and the messages number patterns
// within their image.
TEST_F(ImageSetTest, BadCrammedIndexLeavesThePatternUnbound) {
    GxTestGis gis = TwoImageSet();
    gis.images[0].patterns[0].m_CrammedImageIndex = 2;  // the number of crammed images
    gis.images[0].patterns[1].m_CrammedImageIndex = -5;
    Write("set.gis", GxTestGisBytes(gis));
    GxTestLogCapture log;
    GxNcCrammedImageSet* set = factory.GetCrammedImageSet(u"set.gis", false);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_OriginImages[0].m_Patterns[0].m_CrammedImage, nullptr);
    EXPECT_EQ(set->m_OriginImages[0].m_Patterns[1].m_CrammedImage, nullptr);
    EXPECT_TRUE(log.HasSlightError(u"画像が存在しません Pattern:0 Image:frame.png CrammedImageIndex:2\n"));
    EXPECT_TRUE(log.HasSlightError(u"画像が存在しません Pattern:1 Image:frame.png CrammedImageIndex:-5\n"));
}

TEST_F(ImageSetTest, UnreadableFilesGiveNullAndRegisterNothing) {
    std::string text = GxTestGisBytes(TwoImageSet());
    struct Case {
        const char* file;
        std::string bytes;
        bool message;
    };
    // Still starts with 'T', so the text reader is chosen and it is ReadHeader that fails, with a
    // message. The 'Z' case gets no reader at all, which returns null silently.
    std::string wrongMagic = text;
    wrongMagic.replace(0, 8, "TGIMGSEX");
    // Order matters: the first case writes nothing, so it must run before another one creates
    // set.gis.
    const Case cases[] = {
        {nullptr, "", true},                       // missing
        {"set.gis", "", true},                     // empty
        {"set.gis", "Z" + text.substr(1), false},  // neither form
        {"set.gis", wrongMagic, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 9));
        if (c.file) Write(c.file, c.bytes);
        GxTestLogCapture log;
        EXPECT_EQ(factory.GetCrammedImageSet(u"set.gis", true), nullptr);
        EXPECT_EQ(log.HasError(u"GetCrammedImageSet:Load Failed:set.gis\n"), c.message);
        EXPECT_EQ(factory.Find(u"set.gis"), nullptr);
    }
}

// title_0.png loads before title_1.png is refused. Erasing the set from the factory runs its
// destructor, which returns that one texture. Both layers log: the set names the picture, the
// factory names the .gis.
TEST_F(ImageSetTest, FailedTextureDiscardsTheSetAndGivesBackTheTexturesThatLoaded) {
    Write("ui/set.gis", GxTestGisBytes(TwoImageSet()));
    textures.refused = {u"ui/title_1.png"};
    GxTestLogCapture log;
    EXPECT_EQ(factory.GetCrammedImageSet(u"ui/set.gis", true), nullptr);
    EXPECT_TRUE(log.HasError(u"LoadAttachedTexture:Load Failed:ui/title_1.png\n"));
    EXPECT_TRUE(log.HasError(u"GetCrammedImageSet:Load Failed:ui/set.gis\n"));
    EXPECT_EQ(textures.live, 0);
    EXPECT_EQ(textures.released, (std::vector<GxWString>{u"ui/title_0.png"}));
    EXPECT_EQ(factory.Find(u"ui/set.gis"), nullptr);
}

// A set is asked for again at every visit of the scene that shows it: a
// texture that fails, and the set it fails, are each said once a run; the
// set loads once the texture does.
TEST_F(ImageSetTest, ASetWhoseTextureFailsIsReportedOnceHoweverOftenAskedFor) {
    GxSetErrorLogPath(u"");  // a new run: nothing said yet
    Write("ui/again.gis", GxTestGisBytes(TwoImageSet()));
    textures.refused = {u"ui/title_0.png"};
    GxTestLogCapture log;
    // Each pass reads the file anew, because a failed set is erased. Three visits fail at two
    // levels each, yet only two messages are expected in all.
    for (int32_t visit = 0; visit < 3; ++visit)
        EXPECT_EQ(factory.GetCrammedImageSet(u"ui/again.gis", true), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<GxWString>{u"LoadAttachedTexture:Load Failed:ui/title_0.png\n",
                                                    u"GetCrammedImageSet:Load Failed:ui/again.gis\n"}));
    textures.refused.clear();
    EXPECT_NE(factory.GetCrammedImageSet(u"ui/again.gis", true), nullptr);
    factory.ReleaseAll();
}

// Follows the pending list from 2 to 0: the first load takes a off the front even though one of
// its textures fails, and releasing b removes it before any of its textures was requested.
TEST_F(ImageSetTest, PendingSetsLoadTheirTexturesLaterAndKeepWhatLoaded) {
    GxTestGis economy = TwoImageSet();
    economy.economy = true;
    Write("a.gis", GxTestGisBytes(economy));
    Write("b.gis", GxTestGisBytes(TwoImageSet(), false));
    EXPECT_EQ(factory.LoadNextPendingTextures(), 0);
    EXPECT_TRUE(textures.created.empty());

    GxNcCrammedImageSet* a = factory.GetCrammedImageSet(u"a.gis", false);
    GxNcCrammedImageSet* b = factory.GetCrammedImageSet(u"b.gis", false);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(factory.GetPendingTextureCount(), 2);
    EXPECT_EQ(a->m_CrammedImages[0].m_Texture, nullptr);

    textures.refused = {u"title_1.png"};
    GxTestLogCapture log;
    EXPECT_EQ(factory.LoadNextPendingTextures(), 1);
    EXPECT_NE(a->m_CrammedImages[0].m_Texture, nullptr);
    EXPECT_EQ(a->m_CrammedImages[1].m_Texture, nullptr) << "a pending set keeps the textures that did load";
    EXPECT_TRUE(log.HasError(u"LoadAttachedTexture:Load Failed:title_1.png\n"));
    EXPECT_EQ(textures.formats[0], GxGpuFormat::A4R4G4B4);

    factory.Release(b);  // a released set leaves the pending list
    EXPECT_EQ(factory.GetPendingTextureCount(), 0);
    EXPECT_EQ(factory.LoadAllPendingTextures(), 0);
    // Both entries belong to a, the refused title_1.png included.
    EXPECT_EQ(textures.created.size(), 2u);
}

// The global factory keeps released sets while a test runs, and none after.
class StoreCapacity {
public:
    explicit StoreCapacity(uint64_t bytes) { GxNcGetCrammedImageSetFactory().SetStoreCapacity(bytes); }
    // Capacity 0 empties the store. As a destructor this also runs when an ASSERT leaves the test
    // early.
    ~StoreCapacity() { GxNcGetCrammedImageSetFactory().SetStoreCapacity(0); }
};

// A set of one 256x256 texture of its own name, 256 KiB of pixels.
GxTestGis OneTextureSet(const char16_t* texture) {
    GxTestGis gis = TwoImageSet();
    gis.crammedFiles = {texture};
    // Drops the pattern with crammed index 1, which would be out of range now that only image 0
    // exists.
    gis.images[0].patterns.pop_back();
    return gis;
}

// A released set rests in the store with its textures and comes back whole
// at the next request; past the capacity the least recently released leave,
// their textures given back; a set whose file changed is read anew.
TEST_F(ImageSetTest, ReleasedSetsAreKeptWithinTheStoreCapacityAndComeBackWhole) {
    // Room for exactly two sets: 256 * 256 * 4 = 262144 bytes each, 524288 together.
    StoreCapacity capacity(2 * 256 * 1024);
    Write("a.gis", GxTestGisBytes(OneTextureSet(u"a.png")));
    Write("b.gis", GxTestGisBytes(OneTextureSet(u"b.png")));
    Write("c.gis", GxTestGisBytes(OneTextureSet(u"c.png")));
    GxNcCrammedImageSet* a = factory.GetCrammedImageSet(u"a.gis", true);
    ASSERT_NE(a, nullptr);
    factory.Release(a);
    EXPECT_EQ(factory.Find(u"a.gis"), nullptr) << "a kept set is not registered";
    EXPECT_EQ(textures.live, 1) << "kept with its texture";
    EXPECT_EQ(factory.GetStoredBytes(), 256u * 1024);

    // The set comes back with the reference it rested on, so the count below is 1 and not 2.
    EXPECT_EQ(factory.GetCrammedImageSet(u"A.gis", false), a) << "the same set, by any case";
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(factory.GetPendingTextureCount(), 0) << "its texture is there";
    // The pattern's pointer still holds because only the unique_ptr moved between the map and the
    // store.
    EXPECT_EQ(a->FindOriginImage(u"frame.png")->m_Patterns[0].m_CrammedImage, &a->m_CrammedImages[0]);
    EXPECT_EQ(textures.created, std::vector<GxWString>{u"a.png"}) << "nothing read twice";
    EXPECT_EQ(factory.GetStoredCount(), 0u);

    // Released in the order a, b, c, so a is the least recently released when c would bring the
    // total to 786432 bytes.
    factory.Release(a);
    factory.Release(factory.GetCrammedImageSet(u"b.gis", true));
    factory.Release(factory.GetCrammedImageSet(u"c.gis", true));
    EXPECT_EQ(textures.released, std::vector<GxWString>{u"a.png"}) << "the oldest left the device";
    EXPECT_EQ(textures.live, 2);
    EXPECT_EQ(factory.GetStoredCount(), 2u);

    // b's file changes: its kept set goes, the new file is read.
    Write("b.gis", GxTestGisBytes(OneTextureSet(u"b2.png")));
    // The new texture name changes the file's bytes, so its checksum no longer matches the kept
    // one. The old set is discarded, giving back b.png, before b2.png is loaded.
    GxNcCrammedImageSet* b = factory.GetCrammedImageSet(u"b.gis", true);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_CrammedImages[0].m_FileName, u"b2.png");
    EXPECT_EQ(textures.released, (std::vector<GxWString>{u"a.png", u"b.png"}));
    factory.Release(b);

    factory.ReleaseAll();
    EXPECT_EQ(textures.live, 0) << "ReleaseAll empties the store";
    EXPECT_EQ(factory.GetStoredCount(), 0u);
}

// A screen about to ask for its sets has their pictures decoded ahead: only
// those a request would load (not a registered set's, not a kept one's), and
// a set file that cannot be read is left to its request to report.
TEST_F(ImageSetTest, PrefetchQueuesThePicturesARequestWouldLoad) {
    GxImagePrefetch& prefetch = GxGetImagePrefetch();
    StoreCapacity capacity(256 * 1024);
    Write("ui/Two.gis", GxTestGisBytes(TwoImageSet()));
    Write("kept.gis", GxTestGisBytes(OneTextureSet(u"kept.png")));
    Write("held.gis", GxTestGisBytes(OneTextureSet(u"held.png")));
    factory.Release(factory.GetCrammedImageSet(u"kept.gis", true));
    GxNcCrammedImageSet* held = factory.GetCrammedImageSet(u"held.gis", true);
    ASSERT_EQ(factory.GetStoredCount(), 1u);

    GxTestLogCapture log;
    factory.PrefetchTextures({u"UI/Two.gis", u"kept.gis", u"held.gis", u"none.gis"});
    EXPECT_EQ(prefetch.GetHeldCount(), 2u) << "the two pictures of ui/two only";
    EXPECT_TRUE(log.Errors().empty()) << "the missing set is reported by its request";
    // Queued under the names the set's texture loads use.
    GxGpuImage image;
    // Waits for the workers, so that Take meets finished work. Take removes the entry even though
    // it returns false, hence 2 becomes 1 below.
    prefetch.WaitAll();
    EXPECT_FALSE(prefetch.Take(u"ui/title_0.png", &image)) << "no such file: nothing decoded";
    EXPECT_EQ(prefetch.GetHeldCount(), 1u) << "but it was queued under that name";
    // The prefetch is global, so the entry that is left has to be dropped before the test ends.
    prefetch.Stop();
    EXPECT_EQ(prefetch.GetHeldCount(), 0u);
    factory.Release(held);
}

// Only a whole set at its last reference is kept: one still waiting for its
// textures is not, nor one still held.
TEST_F(ImageSetTest, OnlyWholeSetsAtTheirLastReferenceAreKept) {
    StoreCapacity capacity(4 * 256 * 1024);
    Write("pending.gis", GxTestGisBytes(OneTextureSet(u"p.png")));
    Write("held.gis", GxTestGisBytes(OneTextureSet(u"h.png")));
    // Its texture pointer is still null, so HasAllTextures refuses it and the release deletes the
    // set.
    factory.Release(factory.GetCrammedImageSet(u"pending.gis", false));
    EXPECT_EQ(factory.GetStoredCount(), 0u);

    GxNcCrammedImageSet* held = factory.GetCrammedImageSet(u"held.gis", true);
    // Adds a second reference: the first Release then meets a count of 2 and takes the ordinary
    // path, the second meets 1 and goes to the store.
    factory.GetCrammedImageSet(u"held.gis", true);
    factory.Release(held);
    EXPECT_EQ(factory.Find(u"held.gis"), held) << "one reference left: still registered";
    EXPECT_EQ(factory.GetStoredCount(), 0u);
    factory.Release(held);
    EXPECT_EQ(factory.GetStoredCount(), 1u);

    factory.SetStoreCapacity(0);
    EXPECT_EQ(textures.live, 0) << "no capacity: the kept set leaves the device";
}

TEST_F(ImageSetTest, SetsLeftAtShutDownAreReportedInNameOrder) {
    Write("b.gis", GxTestGisBytes(TwoImageSet()));
    Write("A.gis", GxTestGisBytes(TwoImageSet()));
    factory.GetCrammedImageSet(u"b.gis", true);
    factory.GetCrammedImageSet(u"A.gis", true);
    GxTestLogCapture log;
    // The map is sorted by lower-cased key, so A.gis comes out first, as a.gis, though it was
    // requested second.
    factory.ReportNotReleased();
    EXPECT_EQ(log.Errors(),
              (std::vector<GxWString>{u"Warning/GxNcCrammedImageSetFactory Object Not Released(a.gis)\n",
                                      u"Warning/GxNcCrammedImageSetFactory Object Not Released(b.gis)\n"}));
}

// Every cut of either form loads without a crash; a count far beyond the data
// sizes nothing.
TEST_F(ImageSetTest, DamagedFilesLoadSafely) {
    GxTestLogCapture log;
    for (bool text : {true, false}) {
        std::string bytes = GxTestGisBytes(TwoImageSet(), text);
        // Starts at 1, since the empty file has its own case above. Text is cut at every seventh
        // byte, binary at every byte.
        for (size_t cut = 1; cut < bytes.size(); cut += text ? 7 : 1) {
            Write("cut.gis", bytes.substr(0, cut));
            // A cut inside the header gives null, a later one may give a partial set. That set
            // must be released, or the next cut would be answered with it instead of being read.
            if (factory.GetCrammedImageSet(u"cut.gis", true)) factory.ReleaseByName(u"cut.gis");
        }
    }
    std::string text = GxTestGisBytes(TwoImageSet());
    size_t list = text.find("m_OriginImageArray");
    ASSERT_NE(list, std::string::npos);
    // "20 <tab> key <tab> type <tab> count <tab> {"
    size_t count = text.find('\t', text.find('\t', list) + 1) + 1;
    text.replace(count, text.find('\t', count) - count, "4000000000");
    Write("huge.gis", text);
    GxNcCrammedImageSet* set = factory.GetCrammedImageSet(u"huge.gis", true);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_OriginImages.size(), 2u) << "the elements that are there";
}

}  // namespace
