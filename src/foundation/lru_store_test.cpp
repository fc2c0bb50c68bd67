/*
 * Checks GxLruStore with move-only values, so that each value has a single owner: the store or the
 * caller it was handed back to. The tests follow byte totals, the order of eviction and the values
 * returned by Put, SetCapacity and TakeAll.
 */
#include "foundation/lru_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Store = GxLruStore<std::string, std::unique_ptr<int>>;

// Unwraps the pointers in their given order, so comparisons cover the order of eviction as well. A
// null pointer shows as -1, a value no test stores.
std::vector<int> Values(const std::vector<std::unique_ptr<int>>& values) {
    std::vector<int> out;
    for (const auto& value : values) out.push_back(value ? *value : -1);
    return out;
}

TEST(LruStoreTest, TakingGivesBackWhatWasPutAndLeavesTheStore) {
    Store store(100);
    EXPECT_TRUE(store.Put("a", std::make_unique<int>(1), 40).empty());
    EXPECT_TRUE(store.Put("b", std::make_unique<int>(2), 30).empty());
    EXPECT_EQ(store.GetBytes(), 70u);

    std::optional<std::unique_ptr<int>> a = store.Take("a");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(**a, 1);
    EXPECT_FALSE(store.Take("a").has_value()) << "taken once";
    EXPECT_FALSE(store.Take("c").has_value());
    EXPECT_EQ(store.GetBytes(), 30u);
    EXPECT_EQ(store.GetCount(), 1u);
}

// Over the capacity the least recently stored leave first; a value taken and
// stored again counts as new.
TEST(LruStoreTest, OverTheCapacityTheOldestLeaveAndComeBackToTheCaller) {
    Store store(100);
    EXPECT_TRUE(store.Put("a", std::make_unique<int>(1), 40).empty());
    EXPECT_TRUE(store.Put("b", std::make_unique<int>(2), 30).empty());
    EXPECT_TRUE(store.Put("c", std::make_unique<int>(3), 30).empty()) << "exactly full stays";
    // Taking a lowers the total to 60; storing it again brings back 100 and makes the order,
    // oldest first, b, c, a.
    std::optional<std::unique_ptr<int>> a = store.Take("a");
    EXPECT_TRUE(store.Put("a", std::move(*a), 40).empty());

    // b and c are now the oldest: 100 + 50 needs both gone.
    EXPECT_EQ(Values(store.Put("d", std::make_unique<int>(4), 50)), (std::vector<int>{2, 3}));
    // From 150, dropping b leaves 120 and dropping c leaves 90, which fits: a with 40 and d with
    // 50.
    EXPECT_EQ(store.GetBytes(), 90u);
    EXPECT_FALSE(store.Take("b").has_value());
    EXPECT_TRUE(store.Take("a").has_value());
}

TEST(LruStoreTest, EdgesOfPuttingAndResizing) {
    struct Case {
        const char* name;
        uint64_t capacity;
        uint64_t bytes;             // of the second put under the same key
        std::vector<int> returned;  // by that put
        uint64_t held;              // bytes held after it
    };
    const Case cases[] = {
        {"the same key replaces, the old value returned", 100, 10, {1}, 10},
        {"larger than the capacity: returned at once, the old too", 100, 101, {1, 2}, 0},
        {"no capacity keeps nothing", 0, 0, {2}, 0},  // not even an empty value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store(c.capacity);
        // With capacity 0 the first put is handed straight back, so the second finds no old value
        // to return.
        const bool kept = store.Put("k", std::make_unique<int>(1), 1).empty();
        EXPECT_EQ(kept, c.capacity > 0);
        // The old value leaves before the size check, so a value of 101 bytes empties the store
        // and comes back after it.
        EXPECT_EQ(Values(store.Put("k", std::make_unique<int>(2), c.bytes)), c.returned);
        EXPECT_EQ(store.GetBytes(), c.held);
        EXPECT_EQ(store.GetCount(), c.held > 0 ? 1u : 0u);
    }

    Store store(100);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(store.Put(std::to_string(i), std::make_unique<int>(i), 25).empty());
    // Four entries of 25 make 100; the two oldest must go to reach 50.
    EXPECT_EQ(Values(store.SetCapacity(50)), (std::vector<int>{0, 1}));
    EXPECT_EQ(Values(store.TakeAll()), (std::vector<int>{2, 3}));
    EXPECT_EQ(store.GetBytes(), 0u);
    EXPECT_EQ(store.GetCount(), 0u);
}

}  // namespace
