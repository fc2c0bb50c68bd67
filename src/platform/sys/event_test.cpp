/*
 * Covers single and combined waits on one thread with time-outs of 0 or 1 ms, so a wrong result
 * fails instead of hanging. One test adds a real consumer thread and uses WaitUntilDrained to keep
 * step with it.
 */
#include "platform/sys/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(SysEventTest, AutoResetGivesEachSignalToOneWait) {
    GxSysEvent event;
    EXPECT_FALSE(GxSysWaitEvent(event, 0));
    event.Set();
    event.Set();  // signals do not add up
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(GxSysWaitEvent(event, 0));
    EXPECT_FALSE(event.IsSet());
    // Unlike a time-out of 0, 1 ms makes the wait register and sleep before it gives up.
    EXPECT_FALSE(GxSysWaitEvent(event, 1));
}

TEST(SysEventTest, ManualResetStaysSignalledUntilCleared) {
    GxSysEvent event(GxSysEvent::Reset::Manual, true);
    EXPECT_TRUE(GxSysWaitEvent(event, 0));
    EXPECT_TRUE(GxSysWaitEvent(event, 0));
    event.Clear();
    EXPECT_FALSE(GxSysWaitEvent(event, 0));
}

TEST(SysEventTest, WaitAnyReturnsTheSignalledIndexAndResetsOnlyThatOne) {
    GxSysEvent a, b;
    EXPECT_EQ(GxSysWaitAnyEvent({&a, &b}, 0), kGxSysWaitTimeout);
    b.Set();
    EXPECT_EQ(GxSysWaitAnyEvent({&a, &b}, 0), 1);
    a.Set();
    b.Set();
    EXPECT_EQ(GxSysWaitAnyEvent({&a, &b}, 0), 0) << "the first signalled one";
    EXPECT_TRUE(b.IsSet()) << "the other keeps its signal";
    EXPECT_EQ(GxSysWaitAnyEvent({&a, &b}, 0), 1);
}

TEST(SysEventTest, SetFromAnotherThreadWakesTheWaiterOnce) {
    GxSysEvent quit, work;
    std::atomic<int> served{0};
    std::thread consumer([&] {
        for (;;) {
            int32_t which = GxSysWaitAnyEvent({&quit, &work}, kGxSysWaitInfinite);
            // The quit event has index 0, so its signal ends the loop.
            if (which != 1) return;
            ++served;
        }
    });
    for (int i = 0; i < 50; ++i) {
        work.Set();
        // Without this pause two signals could merge into one. The consumer counts before it waits
        // again, so once drained the count is exact.
        ASSERT_TRUE(work.WaitUntilDrained(5000)) << "the consumer takes every signal and waits again";
        EXPECT_EQ(served.load(), i + 1);
    }
    quit.Set();
    consumer.join();
    EXPECT_FALSE(quit.IsSet()) << "the quit signal was taken by the consumer";
}

TEST(SysEventTest, DrainedNeedsAWaiter) {
    GxSysEvent event;
    EXPECT_FALSE(event.WaitUntilDrained(1)) << "nobody waits";
}
