// Projects shared by name, and projects loaded in the background:
//   GxNcProjectFactory  - loads a project on first request and hands out further
//                         references to the same object; one global factory
//                         (GxNcGetProjectFactory); tests may build their own
//   GxNcProjectAsyncEx  - a project that is also a job of the job queue: the shared
//                         asset that owns it stores a request and queues it, and a
//                         job worker runs the normal load
// Lock order: the project factory's mutex before the image-set factory's.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "anim2d/nc_project.h"
#include "foundation/async_job.h"
#include "foundation/object_base.h"
#include "platform/sys/wide_string.h"

class GxNcProjectFactory {
public:
    GxNcProjectFactory() = default;
    // ReleaseAll.
    virtual ~GxNcProjectFactory();
    GxNcProjectFactory(const GxNcProjectFactory&) = delete;
    GxNcProjectFactory& operator=(const GxNcProjectFactory&) = delete;

    // The project of the lower-cased name with one reference more; loaded on first
    // request and registered whether or not the load succeeded (a failed load is
    // an empty project, so every motion lookup on it gives null). Never null.
    virtual GxNcProjectEx* GetProject(const GxWString& name, const GxWString& imageSetFolder,
                                      bool loadTextures);
    virtual GxNcProjectEx* Find(const GxWString& name);
    // One reference back; at 0 the project is deleted.
    virtual void Release(GxNcProjectEx* project);
    virtual void ReleaseByName(const GxWString& name);
    virtual void ReleaseAll();
    // One "Object Not Released" error per registered project, in name order.
    virtual void ReportNotReleased();

private:
    void ReleaseEntry(std::map<GxWString, std::unique_ptr<GxNcProjectEx>>::iterator entry);

    GxMutex m_Mutex;
    std::map<GxWString, std::unique_ptr<GxNcProjectEx>> m_Projects;  // by lower-cased name
};

GxNcProjectFactory& GxNcGetProjectFactory();

class GxNcProjectAsyncEx : public GxNcProjectEx, public GxAsyncJobBase {
public:
    GxNcProjectAsyncEx() = default;

    // The synchronous form: a completed job afterwards, failed or not.
    bool Load(const GxWString& path, const GxWString& imageSetFolder, bool loadTextures) override;
    // Resets the job state and the failed flag and stores the request.
    virtual void SetLoadRequest(const GxWString& path, const GxWString& imageSetFolder, bool loadTextures);
    virtual bool HasFailed();
    virtual bool HasLoadRequest();
    virtual void SetFailed(bool failed);

    // The request path.
    GxWString GetJobName() override;
    // Runs the stored request on a job worker.
    void Execute(GxThread* worker, GxAsyncJobManage* manager) override;

private:
    bool m_Failed = false;  // guarded by the job mutex
    GxWString m_RequestPath;
    GxWString m_RequestImageSetFolder;
    bool m_RequestLoadTextures = false;
};
