// Background loading: objects that can load on a worker derive from
// GxAsyncJobBase; GxAsyncJobManage is a first-in-first-out queue served by
// worker threads that poll it every 2 ms.
//   GxAsyncJobBase, GxAsyncJobElement, GxAsyncWorker, GxAsyncJobManage
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "foundation/object_base.h"
#include "foundation/thread.h"
#include "platform/sys/event.h"
#include "platform/sys/wide_string.h"

class GxAsyncJobManage;

class GxAsyncJobBase {
public:
    GxAsyncJobBase() = default;
    virtual ~GxAsyncJobBase() = default;
    GxAsyncJobBase(const GxAsyncJobBase&) = delete;
    GxAsyncJobBase& operator=(const GxAsyncJobBase&) = delete;

    virtual bool IsRunning();
    virtual bool IsFinished();
    virtual bool IsCancelled();
    virtual bool IsDone();
    virtual uint32_t GetFinishTime();
    virtual void Reset();
    virtual GxWString GetJobName() { return {}; }
    // The job's work: the normal synchronous load, run on a worker thread.
    virtual void Execute(GxThread* worker, GxAsyncJobManage* manager) = 0;
    virtual void OnFinished(GxAsyncJobManage* manager);
    virtual void Cancel(GxAsyncJobManage* manager);
    virtual void OnStarted();

protected:
    GxMutex m_JobMutex;

private:
    bool m_Running = false;
    bool m_Finished = false;
    bool m_Cancelled = false;
    uint32_t m_FinishTime = 0;
};

struct GxAsyncJobElement {
    GxWString m_JobName;
    GxAsyncJobBase* m_Job = nullptr;  // not owned; cleared once run or cancelled
    bool m_Finished = false;
    bool m_Cancelled = false;

    virtual ~GxAsyncJobElement() = default;
    virtual bool IsDone() const { return m_Finished || m_Cancelled; }
};

// The object whose member function is a worker's loop.
class GxAsyncWorker {
public:
    uint32_t GxAsyncWorkerMain(GxThread* thread, uintptr_t manager);
};

class GxAsyncJobManage {
public:
    GxAsyncJobManage() = default;
    virtual ~GxAsyncJobManage();
    GxAsyncJobManage(const GxAsyncJobManage&) = delete;
    GxAsyncJobManage& operator=(const GxAsyncJobManage&) = delete;

    void CreateThread(int32_t count, bool stopped);
    bool AddJob(GxAsyncJobBase* job);
    GxAsyncJobElement* TakeJob();
    // What an idle worker does after TakeJob found nothing: waits until a job
    // is added or a stop is asked for, at most timeoutMs.
    void WaitForJob(uint32_t timeoutMs);
    void CancelPendingJobs();
    // One job: cancelled when it waits in the queue, waited for when a worker
    // runs it (up to the end of its OnFinished). Afterwards no worker touches
    // it, so its owner may delete it. False when the job was in neither state.
    bool CancelJob(GxAsyncJobBase* job);
    // Whether the job waits in the queue or a worker runs it.
    bool HasJob(GxAsyncJobBase* job);
    void RemoveFinishedJobs();
    bool HasJobs();
    void WaitAllJobs();
    void StopWorkers();
    void DestroyThreads();
    int32_t GetAddedJobCount();
    int32_t GetDoneJobCount();
    void ResetJobCounters();

    // Workers mark the element they ran through this, under the manager's lock.
    void MarkFinished(GxAsyncJobElement* element);
    int32_t GetWorkerCount();
    // Called on the worker after each job it finished (after the job's
    // OnFinished): lets the owner wake a main loop that sleeps while nothing
    // it knows of changes, so what the load brought is drawn at once.
    void SetJobFinishedHook(void (*hook)()) { m_JobFinishedHook.store(hook); }
    void CallJobFinishedHook() const {
        if (void (*hook)() = m_JobFinishedHook.load()) hook();
    }

private:
    // The element that holds the job (waiting or taken), or null.
    GxAsyncJobElement* FindElement(GxAsyncJobBase* job, bool* taken);

    GxMutex m_Mutex;
    int32_t m_WorkerCount = 0;
    std::vector<std::unique_ptr<GxThread>> m_Threads;
    std::vector<std::unique_ptr<GxAsyncWorker>> m_Workers;
    std::deque<GxAsyncJobElement> m_Queue;  // elements stay in place while others come and go
    int32_t m_TakeIndex = 0;
    int32_t m_AddedCount = 0;
    bool m_Stopped = true;
    // Set when a job is added (and to wake the workers to stop); cleared when
    // a worker finds nothing to take.
    GxSysEvent m_JobAdded{GxSysEvent::Reset::Manual};
    std::atomic<void (*)()> m_JobFinishedHook{nullptr};
};
