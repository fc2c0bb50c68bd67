// Sharing textures by name:
//   GxResourceFactory<T>  - the mechanism: a list of owned objects in creation
//                           order, found by name (case ignored), counted by
//                           their holders and deleted when the last one gives
//                           its reference back through the factory
//   GxTextureFactory      - textures (kinds 1 file, 2 empty, 3 render target,
//                           5 and 6 text textures once registered, 7 movie)
//   GxTextureFlexFactory  - flex textures (kinds 1 file, 2 empty)
// The factory's lock is taken before an object's. An object whose background
// load has not finished is never deleted under its job: released to 0 it
// leaves the lookup and is deleted once its job is done (or by Clear, which
// waits for a running job).
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "foundation/log.h"
#include "foundation/object_base.h"
#include "foundation/string_util.h"
#include "graphics/texture.h"
#include "graphics/texture_flex.h"

template <typename T>
class GxResourceFactory {
public:
    // kind is the factory's name in its messages ("GxTextureFactory"), noun
    // what it holds ("texture").
    explicit GxResourceFactory(const char16_t* kind, const char16_t* noun = u"texture")
        : m_Kind(kind), m_Noun(noun) {}
    virtual ~GxResourceFactory() { Clear(); }
    GxResourceFactory(const GxResourceFactory&) = delete;
    GxResourceFactory& operator=(const GxResourceFactory&) = delete;

    // No reference added.
    T* Find(const GxWString& name) {
        GxMutexScopedLock lock(m_Mutex);
        return FindUnlocked(name);
    }
    void Release(T* object) {
        GxMutexScopedLock lock(m_Mutex);
        for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it) {
            if (it->get() == object) return ReleaseAt(it);
        }
        GxPrintSlightError(u"Warning/%s You tried to release the %s does not exist(0x%x)\n", m_Kind, m_Noun,
                           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object)));
    }
    void Release(const GxWString& name) {
        GxMutexScopedLock lock(m_Mutex);
        for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it) {
            if (GxStringCompareNoCase((*it)->GetName(), name) == 0) return ReleaseAt(it);
        }
        GxPrintSlightError(u"Warning/%s You tried to release the %s does not exist(%s)\n", m_Kind, m_Noun,
                           name);
    }
    // Deletes every object whatever its count (waiting for a running load).
    void Clear() {
        GxMutexScopedLock lock(m_Mutex);
        for (auto& object : m_Objects) WaitForJob(*object);
        for (auto& object : m_Abandoned) WaitForJob(*object);
        m_Objects.clear();
        m_Abandoned.clear();
    }
    int32_t GetCount() {
        GxMutexScopedLock lock(m_Mutex);
        return static_cast<int32_t>(m_Objects.size());
    }
    // Every listed object in list order (under the lock).
    template <typename Visit>
    void ForEach(Visit&& visit) {
        GxMutexScopedLock lock(m_Mutex);
        for (auto& object : m_Objects) visit(*object);
    }
    // Objects released while their load was pending and not deleted yet.
    int32_t GetAbandonedCount() {
        GxMutexScopedLock lock(m_Mutex);
        DeleteFinishedAbandoned();
        return static_cast<int32_t>(m_Abandoned.size());
    }
    void Dump() {
        GxMutexScopedLock lock(m_Mutex);
        GxPrintDebug(u"---%s dump start---\n", m_Kind);
        GxPrintDebug(u"total %d textures\n", static_cast<int32_t>(m_Objects.size()));
        for (auto& object : m_Objects) GxPrintDebug(u"%s\n", object->GetName());
        GxPrintDebug(u"---%s dump end---\n", m_Kind);
    }

protected:
    // The listed object of the name with one more reference, or the result of
    // make (appended when not null).
    T* FindOrAdd(const GxWString& name, const std::function<std::unique_ptr<T>()>& make) {
        GxMutexScopedLock lock(m_Mutex);
        DeleteFinishedAbandoned();
        if (T* found = FindUnlocked(name)) {
            found->AddRef();
            return found;
        }
        std::unique_ptr<T> made = make();
        if (!made) return nullptr;
        m_Objects.push_back(std::move(made));
        return m_Objects.back().get();
    }

private:
    T* FindUnlocked(const GxWString& name) {
        for (auto& object : m_Objects) {
            if (GxStringCompareNoCase(object->GetName(), name) == 0) return object.get();
        }
        return nullptr;
    }
    // A load prepared for a job that has not finished: named, nothing created
    // yet, not failed.
    static bool IsLoading(T& object) {
        return object.HasName() && !object.IsDone() && !object.HasTexture() && !object.IsLoadFailed();
    }
    static void WaitForJob(T& object) {
        // A running job holds the object's lock for its whole load.
        GxMutexScopedLock wait(object.GetMutex());
    }
    void ReleaseAt(typename std::list<std::unique_ptr<T>>::iterator it) {
        T& object = **it;
        const bool pending = IsLoading(object);
        object.Release();
        if (object.GetRefCount() > 0) return;
        if (pending || object.IsRunning()) {
            m_Abandoned.push_back(std::move(*it));
        }
        m_Objects.erase(it);
    }
    void DeleteFinishedAbandoned() {
        m_Abandoned.remove_if([](const std::unique_ptr<T>& object) { return object->IsDone(); });
    }

    const char16_t* m_Kind;
    const char16_t* m_Noun;
    GxMutex m_Mutex;
    std::list<std::unique_ptr<T>> m_Objects;
    std::list<std::unique_ptr<T>> m_Abandoned;
};

enum GxTextureKind : int32_t {
    GXTEX_FILE = 1,
    GXTEX_EMPTY = 2,
    GXTEX_RENDERTARGET = 3,
    GXTEX_TEXT = 5,
    GXTEX_TEXTEX = 6,
    GXTEX_MOVIE = 7,
};

class GxTextureFactory : public GxResourceFactory<GxTexture> {
public:
    // Makes a texture of a kind that this library cannot name itself (the text
    // textures): an empty object to create with the given arguments.
    using KindMaker = std::function<std::unique_ptr<GxTexture>(
        const GxWString& name, uint32_t width, uint32_t height, uint32_t mipLevels, GxGpuFormat format)>;

    GxTextureFactory() : GxResourceFactory(u"GxTextureFactory") {}

    // spare: accepted and not used. Textures from files get colour key 0.
    virtual GxTexture* Create(const GxWString& name, int32_t kind, uint32_t width, uint32_t height,
                              uint32_t mipLevels, GxGpuFormat format, int32_t spare, bool stretch);
    // Kind 1 is listed at once with no reference and its load parameters set;
    // the caller adds its job to a job manager. Other kinds as Create.
    virtual GxTexture* CreateAsync(const GxWString& name, int32_t kind, uint32_t width, uint32_t height,
                                   uint32_t mipLevels, GxGpuFormat format, int32_t spare, bool stretch);
    void SetKindMaker(int32_t kind, KindMaker maker);

private:
    std::unique_ptr<GxTexture> Make(const GxWString& name, int32_t kind, uint32_t width, uint32_t height,
                                    uint32_t mipLevels, GxGpuFormat format, bool stretch);

    KindMaker m_Makers[8];
};

class GxTextureFlexFactory : public GxResourceFactory<GxTextureFlex> {
public:
    GxTextureFlexFactory() : GxResourceFactory(u"GxTextureFlexFactory") {}

    // Kind 1 file, 2 empty; others null.
    virtual GxTextureFlex* Create(const GxWString& name, int32_t kind, uint32_t width, uint32_t height,
                                  GxGpuFormat format);
    virtual GxTextureFlex* CreateAsync(const GxWString& name, int32_t kind, uint32_t width, uint32_t height,
                                       GxGpuFormat format);
};

GxTextureFactory& GxGetTextureFactory();
GxTextureFlexFactory& GxGetTextureFlexFactory();
