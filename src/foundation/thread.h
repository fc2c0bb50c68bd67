// GxThread runs a member function of another object on its own thread, with
// cooperative stop requests. Used by the asynchronous job workers.
//   GxThreadDelegateBase, GxThreadDelegate<T>, GxThread
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/object_base.h"
#include "platform/sys/thread.h"
#include "platform/sys/wide_string.h"

class GxThread;

class GxThreadDelegateBase {
public:
    virtual ~GxThreadDelegateBase() = default;
    virtual uint32_t Invoke(GxThread* thread, uintptr_t parameter) = 0;
};

template <typename T>
class GxThreadDelegate : public GxThreadDelegateBase {
public:
    using Method = uint32_t (T::*)(GxThread*, uintptr_t);
    GxThreadDelegate() = default;
    GxThreadDelegate(T* object, Method method) : m_Object(object), m_Method(method) {}

    uint32_t Invoke(GxThread* thread, uintptr_t parameter) override {
        return (m_Object && m_Method) ? (m_Object->*m_Method)(thread, parameter) : 0;
    }
    virtual void Set(T* object, Method method) {
        m_Object = object;
        m_Method = method;
    }

private:
    T* m_Object = nullptr;
    Method m_Method = nullptr;
};

class GxThread {
public:
    GxThread() = default;
    virtual ~GxThread();
    GxThread(const GxThread&) = delete;
    GxThread& operator=(const GxThread&) = delete;

    // Joins a thread that still exists (the owner is expected to have stopped
    // it), then forgets the delegate, the parameter, the flags and the counters.
    virtual void Close();
    // Creates the thread suspended and takes ownership of the delegate. False
    // when a thread already exists: nothing changes and the delegate stays
    // with the caller, who frees it.
    virtual bool Start(const GxWString& name, GxThreadDelegateBase* delegate);
    virtual bool Resume(uintptr_t parameter);
    // Blocks until the thread has ended; a thread that was never resumed ends
    // without running. False at once when no thread is running.
    virtual bool Wait();
    virtual void RequestStop();

    bool IsRunning();
    bool IsStopRequested();
    bool IsEnded();
    bool IsStopped();
    uint32_t GetExitCode();
    const GxWString& GetName() const { return m_Name; }

    void CountJob();
    int32_t GetJobCount();
    void ResetJobCount();

private:
    void Entry();

    GxMutex m_Mutex;
    GxSysThread m_System;
    bool m_Alive = false;  // a thread exists and its delegate has not returned
    GxWString m_Name;
    std::unique_ptr<GxThreadDelegateBase> m_Delegate;
    uintptr_t m_Parameter = 0;
    bool m_Ended = false;
    bool m_StopRequested = false;
    bool m_Stopped = false;
    uint32_t m_ExitCode = 0;
    int32_t m_JobCount = 0;
};
