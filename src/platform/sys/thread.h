// A native thread that is created suspended and starts running its body only
// when resumed. The owner always joins it: a thread never releases itself.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class GxSysThread {
public:
    GxSysThread() = default;
    ~GxSysThread();
    GxSysThread(const GxSysThread&) = delete;
    GxSysThread& operator=(const GxSysThread&) = delete;

    // Creates the thread, suspended. False when a thread already exists or the
    // system refuses one.
    bool Create(std::function<void()> body);
    // Lets a suspended thread run its body. False when there is no thread or it
    // was already resumed.
    bool Resume();
    // Blocks until the thread has ended and releases it. A thread that was never
    // resumed ends without running its body. False when there was no thread.
    bool Join();
    bool Exists() const { return m_Thread.joinable(); }
    bool CalledFromOwnThread() const { return m_Thread.get_id() == std::this_thread::get_id(); }

private:
    enum class Gate { Closed, Run, Cancel };
    std::thread m_Thread;
    std::mutex m_GateMutex;
    std::condition_variable m_GateCv;
    Gate m_Gate = Gate::Closed;
};
