/*
 * Drives GxAsyncJobManage with real worker threads and checks which jobs run, wait, finish or get
 * cancelled. A GatedJob reports its start to a Journal shared with the test, then, if gated,
 * blocks in Execute until the test opens its id. That fixes the timing: the test waits for the
 * starts it expects, checks the state while the workers are held, then opens the gates and lets
 * the manager drain. A gate left closed would block the manager's waiting calls.
 */
#include "foundation/async_job.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Records the order in which jobs start and lets the test hold them inside
// Execute until it opens their gate.
class Journal {
public:
    void Started(int id) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Started.push_back(id);
        // notify_all, because WaitStarted and WaitOpen share this condition variable with
        // different predicates; waking a single thread could pick one whose condition is still
        // false.
        m_Cv.notify_all();
    }
    void WaitStarted(size_t count) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Cv.wait(lock, [&] { return m_Started.size() >= count; });
    }
    void Open(int id) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Ids are kept for good, so a gate opened before its job reaches WaitOpen still lets it
        // through.
        m_Open.push_back(id);
        m_Cv.notify_all();
    }
    void WaitOpen(int id) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Cv.wait(lock, [&] { return std::find(m_Open.begin(), m_Open.end(), id) != m_Open.end(); });
    }
    std::vector<int> StartedOrder() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A copy taken under the lock, since workers may append while the test looks at it.
        return m_Started;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Cv;
    std::vector<int> m_Started;
    std::vector<int> m_Open;
};

class GatedJob : public GxAsyncJobBase {
public:
    GatedJob(Journal& journal, int id, bool gated) : m_Journal(journal), m_Id(id), m_Gated(gated) {}
    void Execute(GxThread*, GxAsyncJobManage*) override {
        m_Journal.Started(m_Id);
        if (m_Gated) m_Journal.WaitOpen(m_Id);
        // A plain int written on a worker; the tests read it after WaitAllJobs or CancelJob has
        // returned.
        ++m_Runs;
    }
    int Runs() const { return m_Runs; }

private:
    Journal& m_Journal;
    int m_Id;
    bool m_Gated;
    int m_Runs = 0;
};

TEST(GxAsyncJobManageTest, TwoWorkersRunJobsInOrderAndTheThirdWaits) {
    Journal journal;
    // Declared before the manager, so they are destroyed after it and the addresses it was given
    // stay valid.
    GatedJob a(journal, 1, true), b(journal, 2, true), c(journal, 3, false);
    GxAsyncJobManage manager;
    manager.CreateThread(2, false);
    manager.AddJob(&a);
    manager.AddJob(&b);
    manager.AddJob(&c);
    journal.WaitStarted(2);
    auto first = journal.StartedOrder();
    ASSERT_EQ(first.size(), 2u);
    // Either worker may log first, so the pair is sorted by min and max: 2, 1 and 1, 2 both
    // compare equal to 1, 2.
    EXPECT_EQ((std::vector<int>{std::min(first[0], first[1]), std::max(first[0], first[1])}),
              (std::vector<int>{1, 2}));
    EXPECT_FALSE(c.IsRunning() || c.IsDone());  // both workers are busy
    EXPECT_EQ(manager.GetAddedJobCount(), 3);

    journal.Open(1);
    journal.Open(2);
    manager.WaitAllJobs();
    EXPECT_TRUE(a.IsFinished() && b.IsFinished() && c.IsFinished());
    // Job 3 needs a worker freed by an opened gate, so its start is logged last.
    EXPECT_EQ(journal.StartedOrder().back(), 3);
    EXPECT_FALSE(manager.HasJobs());
    EXPECT_EQ(manager.GetDoneJobCount(), 3);
    EXPECT_NE(c.GetFinishTime(), 0u);

    manager.ResetJobCounters();
    EXPECT_EQ(manager.GetDoneJobCount(), 0);
    EXPECT_EQ(manager.GetAddedJobCount(), 0);

    // The same job object added again is reset and runs again.
    manager.AddJob(&c);
    manager.WaitAllJobs();
    EXPECT_EQ(c.Runs(), 2);
    EXPECT_EQ(manager.GetDoneJobCount(), 1);
}

TEST(GxAsyncJobManageTest, CancelLeavesTheRunningJobAlone) {
    Journal journal;
    GatedJob running(journal, 1, true), p1(journal, 2, false), p2(journal, 3, false);
    GxAsyncJobManage manager;
    manager.CreateThread(1, false);
    manager.AddJob(&running);
    // With the one worker held inside job 1, the two jobs added next must stay queued, so the
    // cancel finds them pending.
    journal.WaitStarted(1);
    manager.AddJob(&p1);
    manager.AddJob(&p2);
    manager.CancelPendingJobs();
    EXPECT_TRUE(p1.IsCancelled() && p1.IsDone() && !p1.IsFinished());
    EXPECT_TRUE(p2.IsCancelled() && p2.IsDone() && !p2.IsFinished());
    EXPECT_TRUE(running.IsRunning());

    journal.Open(1);
    manager.WaitAllJobs();
    EXPECT_TRUE(running.IsFinished());
    EXPECT_EQ(p1.Runs() + p2.Runs(), 0);
    EXPECT_EQ(manager.GetDoneJobCount(), 1);  // cancelled jobs don't count
}

TEST(GxAsyncJobManageTest, WithoutWorkersJobsWait) {
    Journal journal;
    GatedJob job(journal, 1, false);
    GxAsyncJobManage manager;
    manager.AddJob(&job);
    manager.AddJob(nullptr);  // adds nothing
    EXPECT_TRUE(manager.HasJobs());
    EXPECT_EQ(manager.GetAddedJobCount(), 1);
    // With no worker, TakeJob hands out nothing though one job is queued.
    EXPECT_EQ(manager.TakeJob(), nullptr);
    EXPECT_FALSE(job.IsDone());

    manager.CreateThread(0, false);  // refused; nothing changes
    EXPECT_EQ(manager.GetWorkerCount(), 0);
    EXPECT_TRUE(manager.HasJobs());
}

TEST(GxAsyncJobManageTest, StoppedWorkersAndDestructionDoNotDeadlock) {
    Journal journal;
    GatedJob queued(journal, 1, false);
    {
        GxAsyncJobManage manager;
        manager.CreateThread(2, true);  // workers exist but are handed nothing
        manager.AddJob(&queued);
        EXPECT_TRUE(manager.HasJobs());
    }  // destruction cancels the waiting job and joins the workers
    EXPECT_TRUE(queued.IsCancelled());

    GatedJob slow(journal, 2, true);
    GxAsyncJobManage manager;
    manager.CreateThread(2, false);
    manager.AddJob(&slow);
    // The shared journal has no starts yet, as queued was cancelled unrun, so a count of 1 means
    // slow is running.
    journal.WaitStarted(1);
    // Opened before DestroyThreads, which blocks this thread until the job ends; with a closed
    // gate nobody would be left to open it.
    journal.Open(2);
    manager.DestroyThreads();  // waits for the running job, then stops the workers
    EXPECT_TRUE(slow.IsFinished());
    EXPECT_EQ(manager.GetWorkerCount(), 0);
    EXPECT_FALSE(manager.HasJobs());
}

TEST(GxAsyncJobManageTest, CancellingOneJobDropsItWhileItWaitsAndWaitsForItWhileItRuns) {
    Journal journal;
    GatedJob running(journal, 1, true), waiting(journal, 2, false), other(journal, 3, false);
    GxAsyncJobManage manager;
    manager.CreateThread(1, false);
    manager.AddJob(&running);
    manager.AddJob(&waiting);
    manager.AddJob(&other);
    journal.WaitStarted(1);
    EXPECT_TRUE(manager.HasJob(&running));
    EXPECT_TRUE(manager.HasJob(&waiting));

    // The waiting job leaves the queue at once; the others stay.
    EXPECT_TRUE(manager.CancelJob(&waiting));
    EXPECT_TRUE(waiting.IsCancelled());
    EXPECT_FALSE(manager.HasJob(&waiting));
    EXPECT_TRUE(manager.HasJob(&other));

    // The running one is waited for: the call returns only after its end.
    std::thread opener([&] { journal.Open(1); });
    // This blocks the test thread, so the gate is opened from opener. The job was already running,
    // hence it ends as finished, with one run.
    EXPECT_TRUE(manager.CancelJob(&running));
    opener.join();
    EXPECT_TRUE(running.IsFinished());
    EXPECT_FALSE(running.IsRunning());
    EXPECT_EQ(running.Runs(), 1);

    manager.WaitAllJobs();
    EXPECT_EQ(other.Runs(), 1);
    EXPECT_EQ(waiting.Runs(), 0);
    // A job that is neither waiting nor running: nothing to do.
    EXPECT_FALSE(manager.CancelJob(&other));
    EXPECT_FALSE(manager.HasJob(&other));
    EXPECT_FALSE(manager.CancelJob(nullptr));
}

}  // namespace
