/*
 * Runs a body on a std::thread that first waits at a gate, which Create closes, Resume opens and
 * Join cancels if it is still closed.
 */
#include "platform/sys/thread.h"

#include <system_error>

GxSysThread::~GxSysThread() {
    Join();
}

bool GxSysThread::Create(std::function<void()> body) {
    // A thread that has ended stays joinable, so Join must come before another Create.
    if (m_Thread.joinable()) return false;
    {
        std::lock_guard<std::mutex> lock(m_GateMutex);
        m_Gate = Gate::Closed;
    }
    try {
        m_Thread = std::thread([this, body = std::move(body)] {
            {
                std::unique_lock<std::mutex> lock(m_GateMutex);
                // The condition is tested before waiting, so a Resume that comes before the thread
                // gets here is not lost.
                m_GateCv.wait(lock, [this] { return m_Gate != Gate::Closed; });
                if (m_Gate == Gate::Cancel) return;
            }
            body();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool GxSysThread::Resume() {
    if (!m_Thread.joinable()) return false;
    std::lock_guard<std::mutex> lock(m_GateMutex);
    if (m_Gate != Gate::Closed) return false;
    m_Gate = Gate::Run;
    m_GateCv.notify_all();
    return true;
}

bool GxSysThread::Join() {
    if (!m_Thread.joinable()) return false;
    if (CalledFromOwnThread()) return false;  // a thread cannot wait for itself
    {
        std::lock_guard<std::mutex> lock(m_GateMutex);
        if (m_Gate == Gate::Closed) {
            m_Gate = Gate::Cancel;
            m_GateCv.notify_all();
        }
    }
    // The gate's lock is released by now; the thread needs it to leave its wait.
    m_Thread.join();
    return true;
}
