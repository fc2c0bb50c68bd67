/*
 * Drives GxThread through its life: started suspended, resumed, stopped on request, closed or
 * waited for without ever running, and started again. Body is the delegate's target and tells the
 * test through a condition variable that it ran, so no test depends on sleeping. The last test
 * covers the mutex and the reference counter from the object base.
 */
#include "foundation/thread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A delegate target that reports it ran and then either returns or loops
// until a stop is requested.
class Body {
public:
    explicit Body(bool untilStopped) : m_UntilStopped(untilStopped) {}
    // Runs on the thread under test. The returned 7 is what GetExitCode gives later.
    uint32_t Run(GxThread* thread, uintptr_t parameter) {
        {
            // The parameter and the flag change under one lock, so a test that has passed WaitRan
            // sees the parameter too.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Parameter = parameter;
            m_Ran = true;
        }
        m_Cv.notify_all();
        while (m_UntilStopped && !thread->IsStopRequested()) std::this_thread::yield();
        return 7;
    }
    void WaitRan() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // The predicate covers a body that ran before the wait began. On a thread that is never
        // resumed this would block forever.
        m_Cv.wait(lock, [&] { return m_Ran; });
    }
    bool Ran() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Ran;
    }
    uintptr_t Parameter() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Parameter;
    }

private:
    bool m_UntilStopped;
    std::mutex m_Mutex;
    std::condition_variable m_Cv;
    bool m_Ran = false;
    uintptr_t m_Parameter = 0;
};

// A successful Start takes ownership of the result; after a refusal the caller must free it. The
// delegate keeps a plain pointer to the body, so each test declares its Body before the thread and
// it is destroyed later.
GxThreadDelegateBase* DelegateFor(Body& body) {
    return new GxThreadDelegate<Body>(&body, &Body::Run);
}

TEST(GxThreadTest, StartsSuspendedAndRunsOnResume) {
    Body body(false);
    GxThread thread;
    ASSERT_TRUE(thread.Start(u"T", DelegateFor(body)));
    EXPECT_TRUE(thread.IsRunning());  // created, not yet resumed, counts as running
    EXPECT_FALSE(body.Ran());
    // One thread at a time: the refused delegate stays the caller's (freed here).
    std::unique_ptr<GxThreadDelegateBase> refused(DelegateFor(body));
    EXPECT_FALSE(thread.Start(u"T2", refused.get()));
    EXPECT_EQ(thread.GetName(), u"T");
    EXPECT_TRUE(thread.Resume(42));
    // False whether the thread still runs or has already returned, and the parameter stays 42.
    EXPECT_FALSE(thread.Resume(43));
    body.WaitRan();
    EXPECT_EQ(body.Parameter(), 42u);
    // The result is not checked, because the thread may have ended before the call, which gives
    // false.
    thread.Wait();
    EXPECT_TRUE(thread.IsEnded());
    EXPECT_FALSE(thread.IsStopped());
    EXPECT_EQ(thread.GetExitCode(), 7u);
    // The delegate returned: nothing left to stop or wait for.
    thread.RequestStop();
    EXPECT_FALSE(thread.IsStopRequested());
    EXPECT_FALSE(thread.Wait());
}

TEST(GxThreadTest, StopOnRequest) {
    Body body(true);
    GxThread thread;
    ASSERT_TRUE(thread.Start(u"Worker", DelegateFor(body)));
    ASSERT_TRUE(thread.Resume(0));
    body.WaitRan();
    thread.RequestStop();
    // Wait reports false when the thread ended before the call: either is fine here.
    thread.Wait();
    // On return the thread turns the pending request into the stopped state, so the request is
    // cleared and IsEnded stays false.
    EXPECT_TRUE(thread.IsStopped());
    EXPECT_FALSE(thread.IsStopRequested());
    EXPECT_FALSE(thread.IsEnded());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetName(), u"Worker");
}

TEST(GxThreadTest, ClosingANeverResumedThreadDoesNotRunIt) {
    Body body(false);
    {
        // The inner scope makes the destructor close a thread that is still suspended.
        GxThread thread;
        ASSERT_TRUE(thread.Start(u"T", DelegateFor(body)));
    }
    EXPECT_FALSE(body.Ran());
    GxThread idle;
    EXPECT_FALSE(idle.Resume(1));
    EXPECT_FALSE(idle.Wait());
}

TEST(GxThreadTest, WaitingOnANeverResumedThreadEndsItWithoutRunningIt) {
    Body body(false);
    GxThread thread;
    ASSERT_TRUE(thread.Start(u"T", DelegateFor(body)));
    EXPECT_TRUE(thread.Wait());
    // Entry never ran to clear the running state here; Wait does it after the join.
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(body.Ran());
    EXPECT_FALSE(thread.Wait());  // nothing left to wait for
    // The object takes a new thread afterwards.
    ASSERT_TRUE(thread.Start(u"T2", DelegateFor(body)));
    ASSERT_TRUE(thread.Resume(5));
    body.WaitRan();
    thread.Wait();
    EXPECT_EQ(body.Parameter(), 5u);
}

TEST(GxObjectBaseTest, MutexIsReentrantAndRefCountNeverDeletes) {
    GxMutex mutex;
    mutex.Lock();
    mutex.Lock();
    mutex.Unlock();
    mutex.Unlock();
    bool acquired = false;
    // Needs a second thread: the mutex is reentrant, so its owner would get it even with an unlock
    // missing.
    std::thread other([&] {
        acquired = mutex.TryLock();
        if (acquired) mutex.Unlock();
    });
    other.join();
    EXPECT_TRUE(acquired);

    // Counts from 1 to 2, then three releases: the last finds 0 and leaves it there.
    GxObjectRefCountNotAutoDelete counted;
    EXPECT_EQ(counted.GetRefCount(), 1);
    counted.AddRef();
    counted.Release();
    counted.Release();
    counted.Release();
    EXPECT_EQ(counted.GetRefCount(), 0);
    counted.AddRef();
    counted.AddRef();
    counted.ReleaseAll();
    EXPECT_EQ(counted.GetRefCount(), 0);
}

}  // namespace
