/*
 * Exercises the pixel store through its public calls: mapped and heap allocation, adoption,
 * freeing and the changes between them. Residency is asked of the kernel, since reading the bytes
 * cannot tell an untouched page from a cleared one.
 */
#include "platform/gpu/gpu_pixel_store.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// How many pages of the store the system has committed.
size_t ResidentPages(const GxGpuPixelStore& store) {
    // mincore needs a page-aligned address, which a mapped store has and a heap one need not, so
    // this suits large stores only.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((store.size() + page - 1) / page);
    EXPECT_EQ(mincore(const_cast<uint8_t*>(store.data()), store.size(), resident.data()), 0);
    // Only the lowest bit of each mincore byte is defined.
    return static_cast<size_t>(
        std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

}  // namespace

TEST(GxGpuPixelStoreTest, ALargeStoreIsZeroAndCostsNoMemoryUntilWritten) {
    GxGpuPixelStore store;
    // 2 MiB, past the 1 MiB from which stores are mapped.
    store.Allocate(size_t{1024} * 512 * 4);
    ASSERT_FALSE(store.empty());
    EXPECT_EQ(ResidentPages(store), 0u) << "a render target's memory copy nobody read back";
    store.data()[store.size() / 2] = 7;
    EXPECT_EQ(ResidentPages(store), 1u);
    // Comes last because it reads every page, which could disturb the residency counts above.
    EXPECT_EQ(std::count(store.data(), store.data() + store.size(), 0), static_cast<long>(store.size() - 1));
}

TEST(GxGpuPixelStoreTest, SmallStoresAreZeroAndEveryAllocationStartsAfresh) {
    GxGpuPixelStore store;
    EXPECT_TRUE(store.empty());
    // Heap, mapped, heap again: each step also frees the other kind, and the 0xAB fill would
    // expose leftover bytes.
    for (size_t bytes : {size_t{64}, size_t{4} << 20, size_t{256}}) {
        store.Allocate(bytes);
        ASSERT_EQ(store.size(), bytes);
        EXPECT_TRUE(std::all_of(store.data(), store.data() + bytes, [](uint8_t b) { return b == 0; }))
            << bytes;
        std::fill(store.data(), store.data() + bytes, uint8_t{0xAB});
    }
    store.Free();
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.data(), nullptr);
    store.Allocate(0);
    EXPECT_TRUE(store.empty());
}

TEST(GxGpuPixelStoreTest, AdoptedPixelsAreTheStoreUntilFreedOrReplaced) {
    GxGpuPixelStore store;
    std::vector<uint32_t> pixels{0x11223344u, 0x55667788u, 0x99AABBCCu};
    // Taken before the move, to prove that the store holds the same memory and not a copy.
    const uint32_t* memory = pixels.data();
    store.Adopt(std::move(pixels));
    EXPECT_TRUE(pixels.empty());
    ASSERT_EQ(store.size(), 12u);
    EXPECT_EQ(static_cast<const void*>(store.data()), static_cast<const void*>(memory));
    // Byte 4 is the lowest byte of the second pixel, 0x55667788, on a little-endian machine.
    EXPECT_EQ(store.data()[4], 0x88) << "the pixels' bytes in memory order";
    // An allocation after an adoption starts afresh, and an empty adoption leaves no store.
    store.Allocate(64);
    ASSERT_EQ(store.size(), 64u);
    EXPECT_TRUE(std::all_of(store.data(), store.data() + 64, [](uint8_t b) { return b == 0; }));
    store.Adopt(std::vector<uint32_t>());
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.data(), nullptr);
}
