/*
 * Keeps one project per lower-cased name and counts its users, and lets a project load run as a
 * job. A request adds a reference to the registered object or loads a new one with the mutex held,
 * so a second thread asking for the same name waits and then finds the finished project. A release
 * drops one reference and erases the entry at zero, which deletes the project. The job form does
 * not touch the map: it stores a request, and Execute runs the plain load and records whether it
 * failed.
 */
#include "anim2d/nc_project_factory.h"

#include <algorithm>

#include "foundation/log.h"
#include "foundation/string_util.h"

// ---- GxNcProjectFactory ----

GxNcProjectFactory::~GxNcProjectFactory() {
    ReleaseAll();
}

GxNcProjectEx* GxNcProjectFactory::GetProject(const GxWString& name, const GxWString& imageSetFolder,
                                              bool loadTextures) {
    GxMutexScopedLock lock(m_Mutex);
    // Find locks m_Mutex again on the same thread, so the mutex has to be re-entrant.
    if (GxNcProjectEx* found = Find(name)) {
        found->AddRef();
        return found;
    }
    GxWString key = GxStringToLower(name);
    auto project = std::make_unique<GxNcProjectEx>();
    // Load leaves the count at 1 even when it fails, so no AddRef follows here. The folder and the
    // texture flag matter only for this first request.
    project->Load(key, imageSetFolder, loadTextures);
    GxNcProjectEx* result = project.get();
    m_Projects[key] = std::move(project);
    return result;
}

GxNcProjectEx* GxNcProjectFactory::Find(const GxWString& name) {
    GxMutexScopedLock lock(m_Mutex);
    auto entry = m_Projects.find(GxStringToLower(name));
    return entry == m_Projects.end() ? nullptr : entry->second.get();
}

// The caller holds m_Mutex. After the call the iterator and the project pointer may be dead, so
// neither may be used again.
void GxNcProjectFactory::ReleaseEntry(std::map<GxWString, std::unique_ptr<GxNcProjectEx>>::iterator entry) {
    GxNcProjectEx* project = entry->second.get();
    project->Release();
    if (project->GetRefCount() == 0) m_Projects.erase(entry);
}

void GxNcProjectFactory::Release(GxNcProjectEx* project) {
    if (!project) return;
    GxMutexScopedLock lock(m_Mutex);
    // Searched by address, because the key is the requested name while m_ProjectName comes from
    // the file.
    auto entry = std::find_if(m_Projects.begin(), m_Projects.end(),
                              [project](const auto& e) { return e.second.get() == project; });
    if (entry == m_Projects.end()) {
        GxPrintSlightError(u"Warning/GxNcProjectFactory You tried to release the object does not exist(%s)\n",
                           project->m_ProjectName);
        return;
    }
    ReleaseEntry(entry);
}

void GxNcProjectFactory::ReleaseByName(const GxWString& name) {
    GxMutexScopedLock lock(m_Mutex);
    auto entry = m_Projects.find(GxStringToLower(name));
    if (entry == m_Projects.end()) {
        GxPrintSlightError(u"Warning/GxNcProjectFactory You tried to release the object does not exist(%s)\n",
                           name);
        return;
    }
    ReleaseEntry(entry);
}

void GxNcProjectFactory::ReleaseAll() {
    GxMutexScopedLock lock(m_Mutex);
    for (auto& entry : m_Projects) entry.second->ReleaseAll();
    // Deletes each project whatever its count was, so pointers handed out earlier end here.
    m_Projects.clear();
}

void GxNcProjectFactory::ReportNotReleased() {
    GxMutexScopedLock lock(m_Mutex);
    for (const auto& entry : m_Projects) {
        GxPrintError(u"Warning/GxNcProjectFactory Object Not Released(%s)\n", entry.first);
    }
}

GxNcProjectFactory& GxNcGetProjectFactory() {
    // Never destroyed, like the image-set factory it leads to; the core's shut-down empties it.
    static auto* factory = new GxNcProjectFactory();
    return *factory;
}

// ---- GxNcProjectAsyncEx ----

bool GxNcProjectAsyncEx::Load(const GxWString& path, const GxWString& imageSetFolder, bool loadTextures) {
    Reset();
    SetFailed(false);
    // The qualified name is needed: a plain Load would call this override again without end.
    bool loaded = GxNcProjectEx::Load(path, imageSetFolder, loadTextures);
    SetFailed(!loaded);
    if (loaded) OnFinished(nullptr);
    return loaded;
}

void GxNcProjectAsyncEx::SetLoadRequest(const GxWString& path, const GxWString& imageSetFolder,
                                        bool loadTextures) {
    Reset();
    SetFailed(false);
    m_RequestPath = path;
    m_RequestImageSetFolder = imageSetFolder;
    m_RequestLoadTextures = loadTextures;
}

bool GxNcProjectAsyncEx::HasFailed() {
    GxMutexScopedLock lock(m_JobMutex);
    return m_Failed;
}

bool GxNcProjectAsyncEx::HasLoadRequest() {
    // The path doubles as the marker. It is not cleared by Execute, so this stays true after the
    // job has run.
    return !m_RequestPath.empty();
}

void GxNcProjectAsyncEx::SetFailed(bool failed) {
    GxMutexScopedLock lock(m_JobMutex);
    m_Failed = failed;
}

GxWString GxNcProjectAsyncEx::GetJobName() {
    return m_RequestPath;
}

void GxNcProjectAsyncEx::Execute(GxThread*, GxAsyncJobManage*) {
    // Calls the base load, since this class's own Load would reset the job state in the middle of
    // the run. The request is read without a lock and must be set before the job is queued.
    SetFailed(!GxNcProjectEx::Load(m_RequestPath, m_RequestImageSetFolder, m_RequestLoadTextures));
}
