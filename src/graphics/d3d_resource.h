// The base of every object that owns gpu memory, and the registry that knows
// them all:
//   GxD3DResourceBase    - name, reference count, load-failed flag, object
//                          type, the lock and job state of a background load,
//                          and the two device-loss hooks
//   GxD3DResourceManage  - every resource holding device objects: dropped and
//                          rebuilt around a device reset, summed for the debug
//                          console, reported when still alive at exit
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "foundation/async_job.h"
#include "foundation/object_base.h"
#include "platform/sys/wide_string.h"

enum GxObjectType : int32_t {
    OBJTYPE_NONE = 0,
    OBJTYPE_TEXTURE = 1,
    OBJTYPE_FLEXTEXTURE = 2,
    OBJTYPE_BUFFEREDTEXTURE = 3,
    OBJTYPE_RENDERTARGET = 4,
    OBJTYPE_DEPTHSTENCIL = 5,
    OBJTYPE_SURFACE = 6,
    OBJTYPE_SWAPCHAIN = 7,
    OBJTYPE_MESH = 8,
    OBJTYPE_SHADEREFFECT = 9,
    OBJTYPE_MODEL = 10,
    OBJTYPE_RESERVED_2 = 11,
    OBJTYPE_RESERVED_3 = 12,
    OBJTYPE_IMAGEDATA = 13,
};

// "OBJTYPE_TEXTURE"...; "" outside 0..13.
const char16_t* GxGetObjectTypeName(int32_t type);

// Every operation takes the resource's lock (the job part's mutex) for its
// whole run. A Create of a derived class first calls ReleaseAll, stores its
// parameters, type and lower-cased name, asks the device for its objects and,
// on success, registers and takes the first reference (count 1). The last
// Release frees the device objects, clears the fields and unregisters.
class GxD3DResourceBase : public GxObjectNotCopyable, public GxAsyncJobBase {
public:
    GxD3DResourceBase();
    // Derived classes call ReleaseAll in their own destructors, while their
    // Release override still exists.
    ~GxD3DResourceBase() override;

    virtual void ClearState();  // count 0 and flag false, without the lock
    virtual void AddRef();
    // Count - 1 when above 0; never releases anything.
    virtual void DecRef();
    virtual int32_t GetRefCount();
    virtual void Release();
    virtual void ReleaseAll();
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}
    virtual uint64_t GetMemorySize() { return 0; }
    virtual GxWString GetName();
    virtual void SetName(const GxWString& name);  // stored lower-cased
    virtual bool IsLoadFailed();
    virtual void SetLoadFailed(bool failed);

    int32_t GetObjectType();
    GxMutex& GetMutex() { return m_JobMutex; }

    GxWString GetJobName() override { return GetName(); }
    // The synchronous load of the loadable kinds; nothing here.
    void Execute(GxThread* worker, GxAsyncJobManage* manager) override;

protected:
    // For derived classes, under the lock.
    void SetObjectType(int32_t type) { m_ObjectType = type; }
    void SetRefCountUnlocked(int32_t count) { m_RefCount = count; }

private:
    int32_t m_ObjectType = OBJTYPE_NONE;
    GxWString m_Name;
    int32_t m_RefCount = 0;
    bool m_LoadFailed = false;
};

class GxD3DResourceManage {
public:
    GxD3DResourceManage() = default;
    // Runs the leak report.
    virtual ~GxD3DResourceManage();
    GxD3DResourceManage(const GxD3DResourceManage&) = delete;
    GxD3DResourceManage& operator=(const GxD3DResourceManage&) = delete;

    void Register(GxD3DResourceBase* resource);
    // True when it was present; false and nothing changes once closed.
    bool Unregister(GxD3DResourceBase* resource);
    // Each walks a copy taken under the registry lock, so a worker may
    // register or unregister meanwhile; each resource takes its own lock.
    void OnLostDevice();
    void OnResetDevice();
    uint64_t GetTotalMemorySize();
    // "Warning/未解放のまま終了したリソースがあります ..." for every resource left,
    // in address order; then the registry is closed and emptied.
    void ReportLeaks();

    bool IsRegistered(GxD3DResourceBase* resource);
    size_t GetCount();

private:
    std::vector<GxD3DResourceBase*> Snapshot();

    GxMutex m_Mutex;
    std::set<GxD3DResourceBase*> m_Resources;
    bool m_Closed = false;
};

// The one registry of the run; it lives until the process ends and reports
// at GxReportResourceLeaks (the engine's shut-down) or at exit.
GxD3DResourceManage& GxGetD3DResourceManage();
