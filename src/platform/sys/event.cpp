/*
 * Events keep a list of the threads waiting on them, and each waiting thread has one record on its
 * own stack, shared by all the events it waits for. A wait first looks for a signal already
 * pending; failing that it registers its record with each event, sleeps on the record, and
 * unregisters before it returns. Set hands the signal straight to a registered waiter, or stores
 * it when there is none to take it. Locks are taken in one order throughout: event mutexes first,
 * then the waiter's.
 */
#include "platform/sys/event.h"

#include <algorithm>
#include <chrono>

// One thread's wait. An event that wakes the waiter writes its index into
// `fired` under both its own lock and the waiter's; the first one wins.
struct GxSysEvent::Waiter {
    std::mutex mutex;
    std::condition_variable wake;
    int32_t fired = kGxSysWaitTimeout;
};

GxSysEvent::GxSysEvent(Reset reset, bool signalled)
    : m_Manual(reset == Reset::Manual), m_Signalled(signalled) {}

GxSysEvent::~GxSysEvent() = default;

void GxSysEvent::Set() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Manual) m_Signalled = true;
    for (const Registration& r : m_Waiters) {
        // The event's mutex is still held here, and a waiter needs it to unregister, so the record
        // cannot vanish before the notification is done.
        std::lock_guard<std::mutex> waiterLock(r.waiter->mutex);
        if (r.waiter->fired != kGxSysWaitTimeout) continue;  // already woken by another event
        r.waiter->fired = r.index;
        r.waiter->wake.notify_one();
        if (!m_Manual) {
            m_StateChanged.notify_all();
            return;  // the signal is taken
        }
    }
    // No waiter took the signal, so it stays for the next wait. A second Set before that changes
    // nothing.
    if (!m_Manual) m_Signalled = true;
}

void GxSysEvent::Clear() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Signalled = false;
    m_StateChanged.notify_all();
}

bool GxSysEvent::IsSet() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Signalled;
}

bool GxSysEvent::WaitUntilDrained(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    auto drained = [this] {
        if (m_Signalled) return false;
        // A waiter that has fired stays registered until its thread runs again, so only one that
        // has not fired counts as waiting.
        for (const Registration& r : m_Waiters) {
            std::lock_guard<std::mutex> waiterLock(r.waiter->mutex);
            if (r.waiter->fired == kGxSysWaitTimeout) return true;
        }
        return false;
    };
    if (timeoutMs == kGxSysWaitInfinite) {
        m_StateChanged.wait(lock, drained);
        return true;
    }
    return m_StateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), drained);
}

namespace {

// Locks a set of event mutexes in address order, so two threads waiting on the
// same pair can never deadlock.
class EventSetLock {
public:
    explicit EventSetLock(std::vector<std::mutex*> mutexes) : m_Mutexes(std::move(mutexes)) {
        std::sort(m_Mutexes.begin(), m_Mutexes.end());
        // The same event may be listed twice; locking its mutex twice from one thread would be
        // undefined.
        m_Mutexes.erase(std::unique(m_Mutexes.begin(), m_Mutexes.end()), m_Mutexes.end());
        Lock();
    }
    ~EventSetLock() {
        if (m_Locked) Unlock();
    }
    void Lock() {
        for (std::mutex* m : m_Mutexes) m->lock();
        m_Locked = true;
    }
    void Unlock() {
        for (auto it = m_Mutexes.rbegin(); it != m_Mutexes.rend(); ++it) (*it)->unlock();
        m_Locked = false;
    }

private:
    std::vector<std::mutex*> m_Mutexes;
    bool m_Locked = false;
};

}  // namespace

int32_t GxSysWaitAnyEvent(std::initializer_list<GxSysEvent*> events, uint32_t timeoutMs) {
    const std::vector<GxSysEvent*> list(events);
    if (list.empty()) return kGxSysWaitTimeout;
    std::vector<std::mutex*> mutexes;
    for (GxSysEvent* e : list) mutexes.push_back(&e->m_Mutex);
    EventSetLock lock(std::move(mutexes));

    // The lowest index wins when several are signalled, and only that event is consumed.
    for (size_t i = 0; i < list.size(); ++i) {
        GxSysEvent* e = list[i];
        if (!e->m_Signalled) continue;
        if (!e->m_Manual) {
            e->m_Signalled = false;
            e->m_StateChanged.notify_all();
        }
        return static_cast<int32_t>(i);
    }
    if (timeoutMs == 0) return kGxSysWaitTimeout;

    GxSysEvent::Waiter waiter;
    // All the events are still locked since the check above, so no Set can slip in between the
    // check and the registration and be missed.
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->m_Waiters.push_back({&waiter, static_cast<int32_t>(i)});
        list[i]->m_StateChanged.notify_all();
    }
    // Set needs these mutexes, so they must be free while this thread sleeps.
    lock.Unlock();
    {
        std::unique_lock<std::mutex> waiterLock(waiter.mutex);
        // Testing the field covers a Set that came before the sleep began as well as a spurious
        // wake-up.
        auto woken = [&waiter] { return waiter.fired != kGxSysWaitTimeout; };
        if (timeoutMs == kGxSysWaitInfinite) {
            waiter.wake.wait(waiterLock, woken);
        } else {
            waiter.wake.wait_for(waiterLock, std::chrono::milliseconds(timeoutMs), woken);
        }
    }
    // The record is about to go out of scope, so every event must forget it first. Once all are
    // locked again no Set can change the result.
    lock.Lock();
    for (GxSysEvent* e : list) {
        auto& w = e->m_Waiters;
        w.erase(std::remove_if(w.begin(), w.end(),
                               [&waiter](const GxSysEvent::Registration& r) { return r.waiter == &waiter; }),
                w.end());
    }
    // A signal given after the time ran out but before the waiter left is kept.
    std::lock_guard<std::mutex> waiterLock(waiter.mutex);
    return waiter.fired;
}

bool GxSysWaitEvent(GxSysEvent& event, uint32_t timeoutMs) {
    return GxSysWaitAnyEvent({&event}, timeoutMs) == 0;
}
