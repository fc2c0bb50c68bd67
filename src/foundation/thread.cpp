#include "foundation/thread.h"

GxThread::~GxThread() {
    Close();
}

void GxThread::Close() {
    // The owner joins; a finished thread never releases itself, so a waiter
    // can never meet a released handle.
    if (!m_System.CalledFromOwnThread()) m_System.Join();
    GxMutexScopedLock lock(m_Mutex);
    m_Alive = false;
    m_Delegate.reset();
    m_Parameter = 0;
    m_Ended = m_StopRequested = m_Stopped = false;
    m_ExitCode = 0;
    m_JobCount = 0;
}

bool GxThread::Start(const GxWString& name, GxThreadDelegateBase* delegate) {
    GxMutexScopedLock lock(m_Mutex);
    if (m_System.Exists()) {
        // Refused: the delegate stays its caller's.
        if (m_Alive) return false;
        // The previous thread has ended but was never joined: reap it first.
        m_System.Join();
    }
    m_Delegate.reset(delegate);
    m_Name = name;
    m_Parameter = 0;
    m_Ended = m_StopRequested = m_Stopped = false;
    m_ExitCode = 0;
    m_JobCount = 0;
    m_Alive = m_System.Create([this] { Entry(); });
    return m_Alive;
}

bool GxThread::Resume(uintptr_t parameter) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Alive) return false;
    // A thread that already runs has read its parameter: keep what it saw.
    uintptr_t previous = m_Parameter;
    m_Parameter = parameter;
    if (m_System.Resume()) return true;
    m_Parameter = previous;
    return false;
}

void GxThread::Entry() {
    GxThreadDelegateBase* delegate;
    uintptr_t parameter;
    {
        GxMutexScopedLock lock(m_Mutex);
        delegate = m_Delegate.get();
        parameter = m_Parameter;
    }
    uint32_t result = delegate ? delegate->Invoke(this, parameter) : 0;
    GxMutexScopedLock lock(m_Mutex);
    if (m_StopRequested) {
        m_StopRequested = false;
        m_Stopped = true;
    } else {
        m_Ended = true;
    }
    m_ExitCode = result;
    m_Alive = false;
}

bool GxThread::Wait() {
    {
        GxMutexScopedLock lock(m_Mutex);
        if (!m_System.Exists()) return false;
        if (!m_Alive) {
            m_System.Join();  // already ended: reap it without reporting a wait
            return false;
        }
    }
    // Joined without the mutex: the ending thread needs it to finish.
    if (!m_System.Join()) return false;
    // A thread that was never resumed ends without running its delegate, so
    // nothing else marks it as gone.
    GxMutexScopedLock lock(m_Mutex);
    m_Alive = false;
    return true;
}

void GxThread::RequestStop() {
    GxMutexScopedLock lock(m_Mutex);
    if (m_Alive) m_StopRequested = true;
}

bool GxThread::IsRunning() {
    GxMutexScopedLock lock(m_Mutex);
    return m_Alive;
}

bool GxThread::IsStopRequested() {
    GxMutexScopedLock lock(m_Mutex);
    return m_StopRequested;
}

bool GxThread::IsEnded() {
    GxMutexScopedLock lock(m_Mutex);
    return m_Ended;
}

bool GxThread::IsStopped() {
    GxMutexScopedLock lock(m_Mutex);
    return m_Stopped;
}

uint32_t GxThread::GetExitCode() {
    GxMutexScopedLock lock(m_Mutex);
    return m_ExitCode;
}

void GxThread::CountJob() {
    GxMutexScopedLock lock(m_Mutex);
    ++m_JobCount;
}

int32_t GxThread::GetJobCount() {
    GxMutexScopedLock lock(m_Mutex);
    return m_JobCount;
}

void GxThread::ResetJobCount() {
    GxMutexScopedLock lock(m_Mutex);
    m_JobCount = 0;
}
