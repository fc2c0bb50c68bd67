// Events that threads wait on: auto-reset (one waiter takes each signal) or
// manual-reset (signalled until reset), and waits for one event or for any of
// several with a time-out. Set may be called from any thread, also from a sound
// callback, and never blocks for long.
//   GxSysEvent, GxSysWaitEvent, GxSysWaitAnyEvent
#pragma once

#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

// A time-out that never ends.
inline constexpr uint32_t kGxSysWaitInfinite = 0xFFFFFFFFu;
// What a wait returns when its time ran out.
inline constexpr int32_t kGxSysWaitTimeout = -1;

class GxSysEvent {
public:
    enum class Reset { Auto, Manual };
    explicit GxSysEvent(Reset reset = Reset::Auto, bool signalled = false);
    ~GxSysEvent();
    GxSysEvent(const GxSysEvent&) = delete;
    GxSysEvent& operator=(const GxSysEvent&) = delete;

    // Auto-reset: wakes one waiting thread, or stays signalled until a thread
    // waits. Manual-reset: wakes every waiter and stays signalled.
    void Set();
    void Clear();
    bool IsSet() const;

    // Blocks until no signal is pending and some thread waits on the event, i.e.
    // every signal given so far has been taken and its taker waits again. Lets a
    // test that drives a producer by hand know that the consumer thread has done
    // its work. False when that did not happen within the time-out.
    bool WaitUntilDrained(uint32_t timeoutMs);

private:
    struct Waiter;
    friend int32_t GxSysWaitAnyEvent(std::initializer_list<GxSysEvent*> events, uint32_t timeoutMs);

    struct Registration {
        Waiter* waiter;
        int32_t index;  // the event's place in that waiter's list
    };

    const bool m_Manual;
    mutable std::mutex m_Mutex;
    std::condition_variable m_StateChanged;  // for WaitUntilDrained
    bool m_Signalled;
    std::vector<Registration> m_Waiters;
};

// Waits for one event; true when it was signalled, false on time-out.
bool GxSysWaitEvent(GxSysEvent& event, uint32_t timeoutMs);
// Waits until any of the events is signalled and returns its index in the list
// (the first signalled one when several are), or kGxSysWaitTimeout. An
// auto-reset event is reset only for the one that is returned. The time-out is
// real time: waits are not driven by the injectable clock.
int32_t GxSysWaitAnyEvent(std::initializer_list<GxSysEvent*> events, uint32_t timeoutMs);
