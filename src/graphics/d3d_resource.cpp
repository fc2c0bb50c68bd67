/*
 * Counts the references to gpu resources and keeps a registry through which they are told of a
 * device loss, summed up and reported at exit. The base class guards its name, type, count and
 * failure flag with the job mutex, and the Release that brings the count to 0 also resets the job
 * state. The registry's device and memory walks run over a copy of its set. Its report closes it
 * for good, after which registering and unregistering do nothing.
 */
#include "graphics/d3d_resource.h"

#include "foundation/log.h"
#include "foundation/string_util.h"

namespace {

// Indexed by the GxObjectType value, so the order must follow the enum: entry 4 is the render
// target.
constexpr const char16_t* kObjectTypeNames[] = {
    u"OBJTYPE_NONE",         u"OBJTYPE_TEXTURE",      u"OBJTYPE_FLEXTEXTURE", u"OBJTYPE_BUFFEREDTEXTURE",
    u"OBJTYPE_RENDERTARGET", u"OBJTYPE_DEPTHSTENCIL", u"OBJTYPE_SURFACE",     u"OBJTYPE_SWAPCHAIN",
    u"OBJTYPE_MESH",         u"OBJTYPE_SHADEREFFECT", u"OBJTYPE_MODEL",       u"OBJTYPE_RESERVED_2",
    u"OBJTYPE_RESERVED_3",   u"OBJTYPE_IMAGEDATA",
};

}  // namespace

const char16_t* GxGetObjectTypeName(int32_t type) {
    if (type < 0 || type >= static_cast<int32_t>(std::size(kObjectTypeNames))) return u"";
    return kObjectTypeNames[type];
}

// ---------------------------------------------------------------------------
// GxD3DResourceBase

GxD3DResourceBase::GxD3DResourceBase() {
    // The registry is made before any resource, so that it outlives the ones
    // that are themselves static objects.
    GxGetD3DResourceManage();
    GxAsyncJobBase::Reset();
}

GxD3DResourceBase::~GxD3DResourceBase() {
    // A derived class has already released its objects; this only settles the
    // count of a resource that never held any.
    GxMutexScopedLock lock(m_JobMutex);
    m_RefCount = 0;
}

void GxD3DResourceBase::ClearState() {
    m_RefCount = 0;
    m_LoadFailed = false;
}

void GxD3DResourceBase::AddRef() {
    GxMutexScopedLock lock(m_JobMutex);
    ++m_RefCount;
}

void GxD3DResourceBase::DecRef() {
    GxMutexScopedLock lock(m_JobMutex);
    if (m_RefCount > 0) --m_RefCount;
}

int32_t GxD3DResourceBase::GetRefCount() {
    GxMutexScopedLock lock(m_JobMutex);
    return m_RefCount;
}

void GxD3DResourceBase::Release() {
    GxMutexScopedLock lock(m_JobMutex);
    if (m_RefCount <= 0) return;
    // A count of 2 drops to 1 and nothing else changes; from 1 it reaches 0, and the job state and
    // failure flag are reset too.
    if (--m_RefCount == 0) {
        GxAsyncJobBase::Reset();
        m_LoadFailed = false;
    }
}

// Calls the virtual Release once per reference, so a derived override sees the last one. Those
// calls lock the same mutex again on this thread, so it must be re-entrant, and an override must
// lower the count or the loop does not end.
void GxD3DResourceBase::ReleaseAll() {
    GxMutexScopedLock lock(m_JobMutex);
    while (GetRefCount() > 0) Release();
}

GxWString GxD3DResourceBase::GetName() {
    GxMutexScopedLock lock(m_JobMutex);
    return m_Name;
}

void GxD3DResourceBase::SetName(const GxWString& name) {
    GxMutexScopedLock lock(m_JobMutex);
    m_Name = GxStringToLower(name);
}

bool GxD3DResourceBase::IsLoadFailed() {
    GxMutexScopedLock lock(m_JobMutex);
    return m_LoadFailed;
}

void GxD3DResourceBase::SetLoadFailed(bool failed) {
    GxMutexScopedLock lock(m_JobMutex);
    m_LoadFailed = failed;
}

int32_t GxD3DResourceBase::GetObjectType() {
    GxMutexScopedLock lock(m_JobMutex);
    return m_ObjectType;
}

void GxD3DResourceBase::Execute(GxThread*, GxAsyncJobManage*) {}

// ---------------------------------------------------------------------------
// GxD3DResourceManage

GxD3DResourceManage::~GxD3DResourceManage() {
    ReportLeaks();
}

void GxD3DResourceManage::Register(GxD3DResourceBase* resource) {
    GxMutexScopedLock lock(m_Mutex);
    if (m_Closed || !resource) return;
    // The set holds each pointer once, so a resource registered twice still needs only one
    // Unregister.
    m_Resources.insert(resource);
}

bool GxD3DResourceManage::Unregister(GxD3DResourceBase* resource) {
    GxMutexScopedLock lock(m_Mutex);
    if (m_Closed) return false;
    return m_Resources.erase(resource) != 0;
}

std::vector<GxD3DResourceBase*> GxD3DResourceManage::Snapshot() {
    GxMutexScopedLock lock(m_Mutex);
    return {m_Resources.begin(), m_Resources.end()};
}

void GxD3DResourceManage::OnLostDevice() {
    for (GxD3DResourceBase* resource : Snapshot()) {
        // An earlier hook in this walk may have unregistered a resource that is still in the copy;
        // it is skipped. A resource registered during the walk is not visited.
        if (IsRegistered(resource)) resource->OnLostDevice();
    }
}

void GxD3DResourceManage::OnResetDevice() {
    for (GxD3DResourceBase* resource : Snapshot()) {
        if (IsRegistered(resource)) resource->OnResetDevice();
    }
}

uint64_t GxD3DResourceManage::GetTotalMemorySize() {
    uint64_t total = 0;
    for (GxD3DResourceBase* resource : Snapshot()) {
        if (IsRegistered(resource)) total += resource->GetMemorySize();
    }
    return total;
}

void GxD3DResourceManage::ReportLeaks() {
    GxMutexScopedLock lock(m_Mutex);
    for (GxD3DResourceBase* resource : m_Resources) {
        // The address is cut to its low 32 bits to fit %x.
        GxPrintSlightError(u"Warning/未解放のまま終了したリソースがあります 0x%x [%s:%s]\n",
                           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(resource)),
                           GxGetObjectTypeName(resource->GetObjectType()), resource->GetName());
    }
    // A second report, such as the destructor's after an explicit one, finds an empty set and
    // prints nothing.
    m_Closed = true;
    m_Resources.clear();
}

bool GxD3DResourceManage::IsRegistered(GxD3DResourceBase* resource) {
    GxMutexScopedLock lock(m_Mutex);
    return m_Resources.count(resource) != 0;
}

size_t GxD3DResourceManage::GetCount() {
    GxMutexScopedLock lock(m_Mutex);
    return m_Resources.size();
}

GxD3DResourceManage& GxGetD3DResourceManage() {
    // Made on the first call and destroyed at exit, where its destructor runs the report.
    static GxD3DResourceManage registry;
    return registry;
}
