// Reference counting of gpu objects, with Direct3D's rules: a new object has
// one reference, AddRef and Release return the new count, and the last
// Release frees the object. Counts are atomic so that job workers may hold and
// give back references while the render thread draws.
//
//   GxGpuRefCounted - the counted base of textures, surfaces and swap chains
//   GxGpuRef<T>     - a holder that gives its reference back when it goes away
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

class GxGpuRefCounted {
public:
    GxGpuRefCounted(const GxGpuRefCounted&) = delete;
    GxGpuRefCounted& operator=(const GxGpuRefCounted&) = delete;

    virtual uint32_t AddRef();
    // At 0 nothing happens and 0 is returned: a surplus release never frees twice.
    virtual uint32_t Release();
    // For tests and leak reports; the value may change at once on other threads.
    virtual uint32_t GetRefCount() const { return m_RefCount.load(); }

protected:
    GxGpuRefCounted() = default;
    virtual ~GxGpuRefCounted() = default;
    // Runs once when the count reaches 0; deletes the object unless overridden.
    virtual void OnFinalRelease() { delete this; }

private:
    std::atomic<uint32_t> m_RefCount{1};
};

// Holds one reference. Adopt() takes over a reference the caller already owns
// (a fresh object, or one handed out by a Get call); the constructor from a
// raw pointer adds a reference of its own.
template <typename T>
class GxGpuRef {
public:
    GxGpuRef() = default;
    explicit GxGpuRef(T* object) : m_Object(object) {
        if (m_Object) m_Object->AddRef();
    }
    GxGpuRef(const GxGpuRef& other) : GxGpuRef(other.m_Object) {}
    GxGpuRef(GxGpuRef&& other) noexcept : m_Object(std::exchange(other.m_Object, nullptr)) {}
    ~GxGpuRef() { Reset(); }
    GxGpuRef& operator=(GxGpuRef other) noexcept {
        std::swap(m_Object, other.m_Object);
        return *this;
    }

    static GxGpuRef Adopt(T* object) {
        GxGpuRef ref;
        ref.m_Object = object;
        return ref;
    }
    void Reset() {
        if (m_Object) std::exchange(m_Object, nullptr)->Release();
    }
    // Gives the reference away without releasing it.
    T* Detach() { return std::exchange(m_Object, nullptr); }
    // For out parameters: drops what is held and returns the slot to fill.
    T** Out() {
        Reset();
        return &m_Object;
    }

    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }

private:
    T* m_Object = nullptr;
};
