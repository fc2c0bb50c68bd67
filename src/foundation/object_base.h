// The small bases the engine's objects rest on:
//   GxObjectNotCopyable            - forbids copying
//   GxMutex, GxMutexScopedLock     - the re-entrant lock and its scope guard
//   GxObjectRefCountNotAutoDelete  - a reference count whose owner decides when to delete
#pragma once

#include <cstdint>
#include <mutex>

class GxObjectNotCopyable {
public:
    GxObjectNotCopyable() = default;
    virtual ~GxObjectNotCopyable() = default;
    GxObjectNotCopyable(const GxObjectNotCopyable&) = delete;
    GxObjectNotCopyable& operator=(const GxObjectNotCopyable&) = delete;
};

// Re-entrant: the holder may lock again and must unlock as often. Several
// operations call other locked operations of the same object.
class GxMutex : public GxObjectNotCopyable {
public:
    void Lock() { m_Mutex.lock(); }
    void Unlock() { m_Mutex.unlock(); }
    bool TryLock() { return m_Mutex.try_lock(); }

private:
    std::recursive_mutex m_Mutex;
};

class GxMutexScopedLock : public GxObjectNotCopyable {
public:
    explicit GxMutexScopedLock(GxMutex& mutex) : m_Mutex(&mutex) { m_Mutex->Lock(); }
    explicit GxMutexScopedLock(GxMutex* mutex) : m_Mutex(mutex) { m_Mutex->Lock(); }
    ~GxMutexScopedLock() override { m_Mutex->Unlock(); }

private:
    GxMutex* m_Mutex;
};

// Counts references but never deletes itself: the factory or pool that owns the
// object looks at the count and deletes it. The count has no lock of its own.
class GxObjectRefCountNotAutoDelete {
public:
    GxObjectRefCountNotAutoDelete() = default;
    virtual ~GxObjectRefCountNotAutoDelete() { ReleaseAll(); }
    GxObjectRefCountNotAutoDelete(const GxObjectRefCountNotAutoDelete&) = delete;
    GxObjectRefCountNotAutoDelete& operator=(const GxObjectRefCountNotAutoDelete&) = delete;

    virtual void AddRef() { ++m_RefCount; }
    virtual int32_t GetRefCount() const { return m_RefCount; }
    virtual void Release() {
        if (m_RefCount > 0) --m_RefCount;
    }
    virtual void ReleaseAll() {
        while (m_RefCount > 0) Release();
    }

private:
    int32_t m_RefCount = 1;
};
