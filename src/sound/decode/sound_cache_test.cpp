/*
 * Runs the sound cache on small WAV files written into a test game folder, with a fake clock
 * giving the time. Sounds come in through Get, which leaves a reference, or through Preload, which
 * does not, and the tests then look at the entry count, the byte total and whether a name is still
 * there. That difference decides what a purge may take, whether it is asked for or set off by a
 * limit when a sound is added.
 */
#include "sound/decode/sound_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/log.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/wav_writer.h"
#include "support/platform/fake_clock.h"

namespace {

// The cache is declared last, so it is destroyed first, while the clock and the folder still
// exist.
struct SoundCacheTest : ::testing::Test {
    GxTestGameFolder game;
    GxFakeClock clock;
    GxSoundCache cache;

    // In 8-bit mono a frame is one byte, so `bytes` is also the exact amount the cache counts for
    // the sound.
    void WriteSound(const std::string& name, uint32_t bytes) {
        game.Write(name, GxTestWavWriter(1, 22050, 8).Data(std::string(bytes, '\x90')).Build());
    }
};

constexpr uint32_t kMiB = 1024 * 1024;

}  // namespace

TEST_F(SoundCacheTest, HitsIgnoreLetterCaseAndTakeAReference) {
    WriteSound("se/Click.wav", 100);
    GxWavData* first = cache.Get(u"se/Click.wav");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), u"se/click.wav");
    // A hit must give the same object, not a second decode; with the first Get it makes the two
    // references tested next.
    EXPECT_EQ(cache.Get(u"SE/CLICK.WAV"), first);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_TRUE(cache.Contains(u"se/click.WAV"));
    EXPECT_EQ(cache.GetCount(), 1u);
    EXPECT_EQ(cache.GetTotalBytes(), 100u);
    EXPECT_TRUE(cache.ReleaseByName(u"Se/Click.Wav"));
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_FALSE(cache.ReleaseByName(u"se/other.wav"));
    EXPECT_EQ(cache.Get(u"se/missing.wav"), nullptr);
    EXPECT_EQ(cache.GetCount(), 1u) << "a failed load adds nothing";
}

TEST_F(SoundCacheTest, PurgeDropsOnlyUnusedUnkeptSounds) {
    WriteSound("a.wav", 10);
    WriteSound("b.wav", 20);
    WriteSound("c.wav", 30);
    ASSERT_NE(cache.Get(u"a.wav"), nullptr);  // held
    ASSERT_TRUE(cache.Preload(u"b.wav", true));
    ASSERT_TRUE(cache.Preload(u"c.wav", false));
    EXPECT_FALSE(cache.Preload(u"d.wav", false));
    EXPECT_EQ(cache.GetCount(), 3u);
    // Only c.wav can go: a.wav is referenced and b.wav is kept, which leaves 10 + 20 = 30 bytes.
    EXPECT_TRUE(cache.Purge());
    EXPECT_EQ(cache.GetCount(), 2u);
    EXPECT_EQ(cache.GetTotalBytes(), 30u);
    EXPECT_FALSE(cache.Contains(u"c.wav"));
    EXPECT_FALSE(cache.PurgeUnused()) << "nothing more to drop";
    ASSERT_TRUE(cache.SetKeep(u"B.WAV", false));
    EXPECT_FALSE(cache.SetKeep(u"c.wav", true));
    // With its reference dropped, a.wav is as free to go as b.wav, whose keep mark was taken off
    // above.
    cache.ReleaseByName(u"a.wav");
    EXPECT_TRUE(cache.PurgeUnused());
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(cache.GetTotalBytes(), 0u);
}

TEST_F(SoundCacheTest, TheByteLimitPurgesUnusedSoundsAndKeepsThoseInUse) {
    WriteSound("a.wav", 8 * kMiB);
    WriteSound("b.wav", 8 * kMiB);
    WriteSound("c.wav", 8 * kMiB);
    WriteSound("d.wav", 1024);
    ASSERT_NE(cache.Get(u"a.wav"), nullptr);
    ASSERT_NE(cache.Get(u"b.wav"), nullptr);
    // The limit is 20 MiB. Two sounds make 16 MiB, the third makes 24, and with all of them
    // referenced a purge finds nothing to delete.
    ASSERT_NE(cache.Get(u"c.wav"), nullptr) << "all in use: the limit is passed";
    EXPECT_EQ(cache.GetCount(), 3u);
    EXPECT_EQ(cache.GetTotalBytes(), 24u * kMiB);
    cache.ReleaseByName(u"a.wav");
    // Adding d.wav tests the limit again. By now a.wav is unreferenced, so its 8 MiB go and 16 MiB
    // + 1024 bytes remain.
    ASSERT_NE(cache.Get(u"d.wav"), nullptr);
    EXPECT_FALSE(cache.Contains(u"a.wav")) << "the unused one made room";
    EXPECT_EQ(cache.GetCount(), 3u);
    EXPECT_EQ(cache.GetTotalBytes(), 16u * kMiB + 1024);
}

TEST_F(SoundCacheTest, TheEntryLimitPurgesUnusedSoundsButNotKeptOnes) {
    // The `<=` writes 1,025 files, one more than the entry limit, so that the last one can push
    // the cache over it.
    for (uint32_t i = 0; i <= GxSoundCache::kMaxEntries; ++i)
        WriteSound("s/" + std::to_string(i) + ".wav", 4);
    auto name = [](uint32_t i) {
        std::string n = "s/" + std::to_string(i) + ".wav";
        return GxWString(n.begin(), n.end());
    };
    for (uint32_t i = 0; i < GxSoundCache::kMaxEntries; ++i) ASSERT_TRUE(cache.Preload(name(i), i == 7));
    EXPECT_EQ(cache.GetCount(), GxSoundCache::kMaxEntries);
    // The cache is full with 1,024 unreferenced sounds. This one makes it purge 1,023 of them and
    // spare number 7, which was preloaded with keep.
    ASSERT_NE(cache.Get(name(GxSoundCache::kMaxEntries)), nullptr);
    EXPECT_EQ(cache.GetCount(), 2u) << "the kept one and the new one";
    EXPECT_TRUE(cache.Contains(name(7)));
}

TEST_F(SoundCacheTest, LastUseTimesFollowTheClock) {
    WriteSound("a.wav", 10);
    // The clock is set in microseconds and the cache answers in milliseconds: 5,000,000 becomes
    // 5000.
    clock.SetUs(5'000'000);
    cache.Get(u"a.wav");
    EXPECT_EQ(cache.GetLastUseTime(u"A.wav"), 5000u);
    clock.AdvanceMs(250);
    cache.Get(u"a.wav");
    EXPECT_EQ(cache.GetLastUseTime(std::string("a.wav")), 5250u);
    clock.AdvanceMs(250);
    cache.ReleaseByName(u"a.wav");
    EXPECT_EQ(cache.GetLastUseTime(u"a.wav"), 5250u) << "a release is not a use";
    EXPECT_EQ(cache.GetLastUseTime(u"b.wav"), 0u);
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(cache.GetLastUseTime(u"a.wav"), 0u);
}
