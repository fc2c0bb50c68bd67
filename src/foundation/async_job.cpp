/*
 * Runs queued jobs on worker threads, first in, first out. AddJob appends an element and sets an
 * event; a worker takes the element, runs the job without the manager's lock, marks the element
 * finished and then tells the job. The queue and its index are guarded by m_Mutex, each job's
 * flags by the job's own mutex. Where both are needed the manager's lock is taken first, so job
 * code must not call the manager while holding m_JobMutex. Jobs are not owned: an owner calls
 * CancelJob before deleting one that may still be queued or running.
 */
#include "foundation/async_job.h"

#include "foundation/format.h"
#include "foundation/log.h"
#include "platform/sys/clock.h"

namespace {

// The pause between two looks in CancelJob; idle workers wait on the event instead. The longer one
// below is for WaitAllJobs.
constexpr uint32_t kWorkerPollMs = 2;
constexpr uint32_t kDrainPollMs = 10;

}  // namespace

// ---- GxAsyncJobBase ----

bool GxAsyncJobBase::IsRunning() {
    GxMutexScopedLock lock(m_JobMutex);
    return m_Running;
}

bool GxAsyncJobBase::IsFinished() {
    GxMutexScopedLock lock(m_JobMutex);
    return m_Finished;
}

bool GxAsyncJobBase::IsCancelled() {
    GxMutexScopedLock lock(m_JobMutex);
    return m_Cancelled;
}

bool GxAsyncJobBase::IsDone() {
    GxMutexScopedLock lock(m_JobMutex);
    return m_Finished || m_Cancelled;
}

uint32_t GxAsyncJobBase::GetFinishTime() {
    return m_FinishTime;
}

void GxAsyncJobBase::Reset() {
    GxMutexScopedLock lock(m_JobMutex);
    // AddJob calls this, so a job that was finished or cancelled can be queued again with clean
    // flags.
    m_Running = m_Finished = m_Cancelled = false;
    m_FinishTime = 0;
}

void GxAsyncJobBase::OnFinished(GxAsyncJobManage*) {
    GxMutexScopedLock lock(m_JobMutex);
    // Both flags change under one lock, so no other thread finds the job neither running nor
    // finished in between.
    m_Running = false;
    m_Finished = true;
    m_FinishTime = GxSysTimeMs();
}

void GxAsyncJobBase::Cancel(GxAsyncJobManage*) {
    GxMutexScopedLock lock(m_JobMutex);
    // Only sets the flag. The manager calls it for jobs no worker has taken, so there is no work
    // to interrupt.
    m_Cancelled = true;
}

void GxAsyncJobBase::OnStarted() {
    GxMutexScopedLock lock(m_JobMutex);
    m_Running = true;
}

// ---- GxAsyncWorker ----

uint32_t GxAsyncWorker::GxAsyncWorkerMain(GxThread* thread, uintptr_t managerValue) {
    auto* manager = reinterpret_cast<GxAsyncJobManage*>(managerValue);
    while (!thread->IsStopRequested()) {
        GxAsyncJobElement* element = manager->TakeJob();
        if (element && element->m_Job) {
            // Copied because MarkFinished clears the element's pointer and lets any thread remove
            // the element, which must not be used after that call.
            GxAsyncJobBase* job = element->m_Job;
            job->OnStarted();
            job->Execute(thread, manager);
            manager->MarkFinished(element);
            job->OnFinished(manager);
            thread->CountJob();
            // The job may be gone now (its owner waits only up to here).
            manager->CallJobFinishedHook();
        } else if (!thread->IsStopRequested()) {
            // Waiting, not polling: an idle program wakes no worker. A stop
            // request sets the signal after the flag, both under the lock
            // TakeJob clears it under: a stop that came before the clear is
            // seen by the look above, one after it ends the wait.
            manager->WaitForJob(kGxSysWaitInfinite);
        }
    }
    return 0;
}

// ---- GxAsyncJobManage ----

GxAsyncJobManage::~GxAsyncJobManage() {
    DestroyThreads();
}

void GxAsyncJobManage::CreateThread(int32_t count, bool stopped) {
    // Returns before DestroyThreads, so a bad count leaves the existing workers running.
    if (count <= 0) {
        GxPrintDebug(u"GxAsyncJobManage::CreateThread スレッド数に0は設定できません\n");
        return;
    }
    // Called before the lock is taken, since it joins workers that may need the lock to finish.
    DestroyThreads();
    GxMutexScopedLock lock(m_Mutex);
    // When true, the threads start but TakeJob hands them nothing.
    m_Stopped = stopped;
    m_WorkerCount = count;
    for (int32_t i = 0; i < count; ++i) {
        m_Threads.push_back(std::make_unique<GxThread>());
        m_Workers.push_back(std::make_unique<GxAsyncWorker>());
    }
    for (int32_t i = 0; i < count; ++i) {
        auto* delegate =
            new GxThreadDelegate<GxAsyncWorker>(m_Workers[i].get(), &GxAsyncWorker::GxAsyncWorkerMain);
        m_Threads[i]->Start(GxFormatString(u"AsyncWorker%d", i), delegate);
        m_Threads[i]->Resume(reinterpret_cast<uintptr_t>(this));
    }
}

bool GxAsyncJobManage::AddJob(GxAsyncJobBase* job) {
    GxMutexScopedLock lock(m_Mutex);
    RemoveFinishedJobs();
    // A null job still prunes the queue and counts as success.
    if (!job) return true;
    job->Reset();
    GxAsyncJobElement element;
    element.m_JobName = job->GetJobName();
    element.m_Job = job;
    m_Queue.push_back(std::move(element));
    ++m_AddedCount;
    m_JobAdded.Set();
    return true;
}

GxAsyncJobElement* GxAsyncJobManage::TakeJob() {
    GxMutexScopedLock lock(m_Mutex);
    RemoveFinishedJobs();
    while (!m_Stopped && static_cast<size_t>(m_TakeIndex) < m_Queue.size()) {
        GxAsyncJobElement& element = m_Queue[static_cast<size_t>(m_TakeIndex)];
        // m_TakeIndex is how many elements at the front were handed out. With A running and B, C
        // waiting it is 1; taking B makes it 2.
        ++m_TakeIndex;
        if (element.IsDone()) continue;
        // The pointer stays valid without the lock: a deque keeps other elements in place on
        // push_back and pop_front, and this one isn't removed until it is done.
        return &element;
    }
    // Cleared under the lock AddJob sets it under: no job added after this is missed.
    m_JobAdded.Clear();
    return nullptr;
}

void GxAsyncJobManage::WaitForJob(uint32_t timeoutMs) {
    GxSysWaitEvent(m_JobAdded, timeoutMs);
}

void GxAsyncJobManage::MarkFinished(GxAsyncJobElement* element) {
    GxMutexScopedLock lock(m_Mutex);
    element->m_Finished = true;
    element->m_Job = nullptr;
}

void GxAsyncJobManage::CancelPendingJobs() {
    GxMutexScopedLock lock(m_Mutex);
    // Starts at the take index, so jobs already with a worker run to their end.
    for (size_t i = static_cast<size_t>(m_TakeIndex); i < m_Queue.size(); ++i) {
        GxAsyncJobElement& element = m_Queue[i];
        if (element.m_Cancelled || !element.m_Job) continue;
        element.m_Job->Cancel(this);
        element.m_Job = nullptr;
        element.m_Cancelled = true;
    }
    RemoveFinishedJobs();
}

// The caller must hold m_Mutex, also while it uses the result. taken is written only when an
// element is found.
GxAsyncJobElement* GxAsyncJobManage::FindElement(GxAsyncJobBase* job, bool* taken) {
    for (size_t i = 0; i < m_Queue.size(); ++i) {
        GxAsyncJobElement& element = m_Queue[i];
        if (element.m_Job != job || element.IsDone()) continue;
        *taken = i < static_cast<size_t>(m_TakeIndex);
        return &element;
    }
    return nullptr;
}

bool GxAsyncJobManage::CancelJob(GxAsyncJobBase* job) {
    if (!job) return false;
    bool found = false;
    // A waiting job is cancelled at once; a taken one is polled, with the lock released before
    // each sleep because the worker needs it in MarkFinished. A job must not call this on itself,
    // as it would wait for its own end.
    for (;;) {
        {
            GxMutexScopedLock lock(m_Mutex);
            bool taken = false;
            GxAsyncJobElement* element = FindElement(job, &taken);
            if (!element) break;
            found = true;
            if (!taken) {
                job->Cancel(this);
                element->m_Job = nullptr;
                element->m_Cancelled = true;
                RemoveFinishedJobs();
                return true;
            }
        }
        GxSysSleepMs(kWorkerPollMs);
    }
    // A worker marks the element before the job's own OnFinished: wait for that too.
    while (job->IsRunning()) {
        found = true;
        GxSysSleepMs(kWorkerPollMs);
    }
    return found;
}

bool GxAsyncJobManage::HasJob(GxAsyncJobBase* job) {
    GxMutexScopedLock lock(m_Mutex);
    bool taken = false;
    return job && (FindElement(job, &taken) != nullptr || job->IsRunning());
}

void GxAsyncJobManage::RemoveFinishedJobs() {
    GxMutexScopedLock lock(m_Mutex);
    // Only the front is removed, so a finished job behind a running one stays queued. Each removal
    // moves the index along: with A done, B running, C waiting, index 2 becomes 1 and still means
    // C.
    while (!m_Queue.empty() && m_Queue.front().IsDone()) {
        m_Queue.pop_front();
        if (m_TakeIndex > 0) --m_TakeIndex;
    }
}

bool GxAsyncJobManage::HasJobs() {
    GxMutexScopedLock lock(m_Mutex);
    return !m_Queue.empty();
}

void GxAsyncJobManage::WaitAllJobs() {
    // Polls without holding the lock while it sleeps: the workers need it to
    // take and mark jobs.
    for (;;) {
        {
            GxMutexScopedLock lock(m_Mutex);
            RemoveFinishedJobs();
            if (m_Queue.empty()) return;
        }
        GxSysSleepMs(kDrainPollMs);
    }
}

void GxAsyncJobManage::StopWorkers() {
    std::vector<GxThread*> threads;
    {
        GxMutexScopedLock lock(m_Mutex);
        for (auto& t : m_Threads) {
            // The flag is looked at between jobs, so a job in progress completes before its thread
            // ends.
            t->RequestStop();
            threads.push_back(t.get());
        }
        m_JobAdded.Set();
    }
    // Joined without the lock, which a worker may be waiting for.
    for (GxThread* t : threads) t->Wait();
}

void GxAsyncJobManage::DestroyThreads() {
    bool haveWorkers;
    {
        GxMutexScopedLock lock(m_Mutex);
        // Without workers nothing would drain the queue, so the waiting is skipped and the queue
        // is just cleared below.
        haveWorkers = !m_Threads.empty();
    }
    if (haveWorkers) {
        CancelPendingJobs();  // also every job of stopped workers, which would never drain
        WaitAllJobs();
        StopWorkers();
    }
    std::vector<std::unique_ptr<GxThread>> threads;
    std::vector<std::unique_ptr<GxAsyncWorker>> workers;
    {
        GxMutexScopedLock lock(m_Mutex);
        threads.swap(m_Threads);
        workers.swap(m_Workers);
        m_WorkerCount = 0;
        m_Queue.clear();
        m_TakeIndex = 0;
        m_Stopped = true;
    }
    // Done explicitly because locals die in reverse order, which would destroy the workers before
    // the threads that run on them.
    threads.clear();  // each closes (joins) its thread outside the lock
}

int32_t GxAsyncJobManage::GetAddedJobCount() {
    GxMutexScopedLock lock(m_Mutex);
    return m_AddedCount;
}

int32_t GxAsyncJobManage::GetDoneJobCount() {
    GxMutexScopedLock lock(m_Mutex);
    int32_t sum = 0;
    // Counts only the present workers, so the sum starts again from 0 after CreateThread while
    // m_AddedCount goes on.
    for (auto& t : m_Threads) sum += t->GetJobCount();
    return sum;
}

void GxAsyncJobManage::ResetJobCounters() {
    GxMutexScopedLock lock(m_Mutex);
    m_AddedCount = 0;
    for (auto& t : m_Threads) t->ResetJobCount();
}

int32_t GxAsyncJobManage::GetWorkerCount() {
    GxMutexScopedLock lock(m_Mutex);
    return m_WorkerCount;
}
