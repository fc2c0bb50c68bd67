/*
 * Checks the file cache on an instance of its own, not the engine's, and the reference count of
 * GxBinBuffer. The cache tests share a fixture with a budget of 1000 bytes, a file limit of 600
 * and a fake clock. Time moves only when it is advanced by hand, so which entry is least recently
 * used is exact and evictions can be checked to the byte.
 */
#include "foundation/file_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/platform/fake_clock.h"

namespace {

GxBinBuffer Bytes(uint32_t size, uint8_t fill = 0x5A) {
    GxBinBuffer b(size);
    if (size > 0) std::memset(b.GetData(), fill, size);
    return b;
}

class GxFileCacheTest : public ::testing::Test {
protected:
    // A new cache has capacity 0, file limit 0 and is disabled, so Add refuses files until these
    // are set.
    void SetUp() override {
        cache.SetCapacity(1000);
        cache.SetMaxFileSize(600);
        cache.SetEnabled(true);
    }
    // Adds a file at the current fake time, then lets 10 ms pass.
    void AddAt(const GxWString& key, uint32_t size, uint64_t stamp = 1) {
        ASSERT_TRUE(cache.Add(key, Bytes(size), stamp));
        clock.AdvanceMs(10);
    }
    // Each hit counts as a use, so a call changes what the next eviction takes; only copies with
    // time stamp 1 are found.
    std::vector<GxWString> Keys() {
        std::vector<GxWString> keys;
        for (const GxWString k : {u"a", u"b", u"c", u"d", u"e", u"f", u"g"}) {
            if (cache.Find(k, 1)) keys.push_back(k);
        }
        return keys;
    }

    GxFakeClock clock;
    GxFileCache cache;
};

TEST_F(GxFileCacheTest, EvictsLeastRecentlyUsedUntilAQuarterIsFree) {
    AddAt(u"a", 200);
    AddAt(u"b", 200);
    AddAt(u"c", 200);
    AddAt(u"d", 200);
    ASSERT_NE(cache.Find(u"a", 1), nullptr);  // a is used again: b is now the oldest
    clock.AdvanceMs(10);
    // 800 + 300 > 1000: frees max(300, 250) = 300, oldest first: b, then c.
    ASSERT_TRUE(cache.Add(u"e", Bytes(300), 1));
    // Whole files go: 400 bytes leave for a request of 300, and 800 - 400 + 300 = 700.
    EXPECT_EQ(cache.GetTotalSize(), 700u);
    EXPECT_EQ(cache.GetCount(), 3u);
    EXPECT_EQ(cache.Find(u"b", 1), nullptr);
    EXPECT_EQ(cache.Find(u"c", 1), nullptr);
    EXPECT_NE(cache.Find(u"d", 1), nullptr);
}

TEST_F(GxFileCacheTest, EqualTimesEvictInKeyOrderAndSmallRequestsStillFreeAQuarter) {
    cache.SetCapacity(400);
    ASSERT_TRUE(cache.Add(u"c", Bytes(100), 1));
    ASSERT_TRUE(cache.Add(u"a", Bytes(100), 1));
    ASSERT_TRUE(cache.Add(u"b", Bytes(100), 1));
    ASSERT_TRUE(cache.Add(u"d", Bytes(100), 1));
    // All used at the same time; a 1-byte file needs room: a quarter (100) goes, "a" first.
    ASSERT_TRUE(cache.Add(u"e", Bytes(1), 1));
    EXPECT_EQ(Keys(), (std::vector<GxWString>{u"b", u"c", u"d", u"e"}));
    // 400 - 100 + 1: the quarter is freed although a single byte was needed.
    EXPECT_EQ(cache.GetTotalSize(), 301u);
}

TEST_F(GxFileCacheTest, FileLimitCapacityAndSwitch) {
    cache.SetCapacity(314572800);
    cache.SetMaxFileSize(1572864);
    EXPECT_TRUE(cache.Add(u"limit", Bytes(1572864), 1));
    EXPECT_FALSE(cache.Add(u"over", Bytes(1572865), 1));
    EXPECT_EQ(cache.GetTotalSize(), 1572864u);

    // The file limit is raised above the capacity, so it is the capacity that refuses the 4001
    // bytes below.
    cache.SetMaxFileSize(5000);
    cache.SetCapacity(4000);
    EXPECT_FALSE(cache.Add(u"limit", Bytes(4001), 1));  // larger than the whole cache
    EXPECT_EQ(cache.Find(u"limit", 1), nullptr);        // and the older copy went anyway
    EXPECT_EQ(cache.GetTotalSize(), 0u);

    ASSERT_TRUE(cache.Add(u"kept", Bytes(10), 1));
    cache.SetEnabled(false);
    EXPECT_EQ(cache.Find(u"kept", 1), nullptr);
    EXPECT_FALSE(cache.Add(u"new", Bytes(10), 1));
    // Disabling hides the stored files without dropping them, while an Add made meanwhile stores
    // nothing.
    cache.SetEnabled(true);
    EXPECT_NE(cache.Find(u"kept", 1), nullptr);
    EXPECT_EQ(cache.Find(u"new", 1), nullptr);
}

TEST_F(GxFileCacheTest, AChangedTimeStampIsAMissAndTheNextAddReplacesIt) {
    ASSERT_TRUE(cache.Add(u"f", Bytes(10, 1), 100));
    EXPECT_EQ(cache.Find(u"f", 101), nullptr);
    EXPECT_EQ(cache.GetCount(), 1u);  // a stale copy stays until replaced
    ASSERT_TRUE(cache.Add(u"f", Bytes(20, 2), 101));
    GxFileCacheBuffer* hit = cache.Find(u"f", 101);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetSize(), 20u);
    EXPECT_EQ(hit->GetData()[0], 2);
    // 20, not 30: the replaced copy's 10 bytes leave the total.
    EXPECT_EQ(cache.GetTotalSize(), 20u);
    cache.Clear();
    EXPECT_EQ(cache.GetTotalSize(), 0u);
    EXPECT_EQ(cache.Find(u"f", 101), nullptr);
}

TEST(GxBinBufferTest, AllocateZeroFillsAndReleaseFreesAtZero) {
    GxBinBuffer b;
    EXPECT_EQ(b.GetFirstByte(), 0);
    uint8_t* p = b.Allocate(4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p), 4), std::string(4, '\0'));
    p[0] = 9;
    EXPECT_EQ(b.GetFirstByte(), 9);
    // The count goes 1, 2, 1 here, so the data stays; the next Release brings 0 and frees it.
    b.AddRef();
    b.Release();
    EXPECT_EQ(b.GetSize(), 4u);
    b.Release();
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetSize(), 0u);
    b.Release();  // at 0 nothing happens
    EXPECT_EQ(b.GetRefCount(), 0);
}

}  // namespace
