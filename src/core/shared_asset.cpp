/*
 * Loads named assets on worker threads and lets the main thread follow each one through a small
 * state machine. A scope's load call finds or makes the asset under its lower-cased name and
 * queues a job if one is needed. The job never writes the asset's state: Update reads the job's
 * progress on the main thread, and once the asset is ready its count of updates drives the
 * fade-in. Updates, settled tests and slept steps pass from the manager through its scopes to
 * their assets. A release cancels the job before the resource is given up.
 */
#include "core/shared_asset.h"

#include <algorithm>

#include "foundation/string_util.h"
#include "graphics/texture.h"
#include "graphics/texture_factory.h"
#include "platform/window/message_pump.h"

namespace {

// Asks the texture while no load holds its lock; false while one does, so the
// main thread never waits for a load.
template <typename Ask>
bool AskUnlessLoading(GxTexture* texture, Ask ask) {
    GxMutex& mutex = texture->GetMutex();
    // False thus means either no or not known yet, so a caller must be able to live with a late
    // yes: Update asks for failure again at the next step, and Load just queues its job.
    if (!mutex.TryLock()) return false;
    const bool answer = ask(*texture);
    mutex.Unlock();
    return answer;
}

template <typename Asset>
Asset* FindIn(const std::map<GxWString, std::unique_ptr<Asset>>& assets, const GxWString& name) {
    const auto it = assets.find(GxStringToLower(name));
    return it == assets.end() ? nullptr : it->second.get();
}

// The asset of the lower-cased name, made by make when there is none.
template <typename Asset, typename Make>
Asset* FindOrMake(std::map<GxWString, std::unique_ptr<Asset>>& assets, const GxWString& name, Make make,
                  bool* made) {
    // The lowered key serves both the search and the new asset's name, so "Title.png" and
    // "TITLE.PNG" give one asset.
    const GxWString key = GxStringToLower(name);
    auto it = assets.find(key);
    *made = it == assets.end();
    if (*made) it = assets.emplace(key, make(key)).first;
    return it->second.get();
}

// A failed asset is not tried again: its load calls return it unchanged until it has been released
// and is made anew. An asset left idle because nothing could be created is tried at each call.
bool NeedsLoad(const GxSharedAssetBase& asset, bool made) {
    return made || asset.GetState() == kGxSharedAssetIdle || asset.GetState() == kGxSharedAssetCancelled;
}

template <typename Map>
void UpdateEach(Map& assets) {
    for (auto& entry : assets) entry.second->Update();
}

template <typename Map>
bool AllSettled(const Map& assets) {
    // An empty map counts as settled. The map is const, but the assets behind its pointers are
    // not, which allows the call of the non-const IsSettled.
    for (const auto& entry : assets) {
        if (!entry.second->IsSettled()) return false;
    }
    return true;
}

template <typename Map>
void SleptEach(Map& assets, int32_t steps) {
    for (auto& entry : assets) entry.second->OnStepsSlept(steps);
}

// Each asset in name order (its release cancels or awaits its load), then the map.
template <typename Map>
void DeleteEach(Map& assets) {
    for (auto& entry : assets) entry.second.reset();
    assets.clear();
}

}  // namespace

// ---- GxSharedAssetBase ----

void GxSharedAssetBase::Update() {
    // Without a job nothing is held, so the asset falls back to idle with a count of 0, whatever
    // its state was.
    GxAsyncJobBase* job = GetLoadJob();
    if (!job) return ResetState();
    // Cancelled, failed and ready are left only through a new load or a release; the job is not
    // asked again in these states.
    switch (m_State) {
        case kGxSharedAssetCancelled:
        case kGxSharedAssetFailed:
            return;
        case kGxSharedAssetReady:
            ++m_ReadyCount;
            return;
        default:
            break;
    }
    // Finished is asked first, so a finished job makes the asset ready whatever the failure test
    // would say. The count starts at 1 in this same update, giving a first fade ratio of 1/30.
    if (job->IsFinished()) {
        m_State = kGxSharedAssetReady;
        ++m_ReadyCount;
    } else if (job->IsCancelled()) {
        m_State = kGxSharedAssetCancelled;
        m_ReadyCount = 0;
    } else if (HasLoadFailed()) {
        m_State = kGxSharedAssetFailed;
        m_ReadyCount = 0;
    } else {
        m_ReadyCount = 0;
        // A queued load stays Loading while its job waits or runs.
        if (m_State != kGxSharedAssetLoading) m_State = kGxSharedAssetIdle;
    }
}

bool GxSharedAssetBase::IsSettled() {
    GxAsyncJobBase* job = GetLoadJob();
    // A missing job is treated as idle, since the next Update would reset the state anyway.
    switch (job ? m_State : kGxSharedAssetIdle) {
        case kGxSharedAssetCancelled:
        case kGxSharedAssetFailed:
            return true;
        case kGxSharedAssetReady:
            // At a count of 29 one more update still changes the fade ratio; from 30 on it stays
            // at 1.
            return m_ReadyCount >= kFadeSteps;
        case kGxSharedAssetIdle:
            // Idle with a job: settled unless the job (or its failure) would move it on.
            return !job || (!job->IsFinished() && !job->IsCancelled() && !HasLoadFailed());
        default:
            return false;
    }
}

float GxSharedAssetBase::GetFadeRatio() const {
    if (!IsReady()) return 0.0f;
    // The count runs on past 30, so it is capped before the division: 15 gives 0.5, 45 gives 1.
    return static_cast<float>(std::min(m_ReadyCount, kFadeSteps)) / static_cast<float>(kFadeSteps);
}

// Needs a resource already held, as the job is queued without a null test. The state must be
// Loading before Update runs, because Update returns early for a cancelled asset.
void GxSharedAssetBase::StartLoad() {
    m_State = kGxSharedAssetLoading;
    m_Jobs->AddJob(GetLoadJob());
    Update();
}

void GxSharedAssetBase::ResetState() {
    m_State = kGxSharedAssetIdle;
    m_ReadyCount = 0;
}

// ---- GxSharedAssetTexture ----

void GxSharedAssetTexture::LoadJob::Execute(GxThread* worker, GxAsyncJobManage* manager) {
    // Under the texture's lock from the parameters to the count: the
    // texture's load adds a reference of its own, which the asset already holds.
    GxMutexScopedLock lock(m_Texture->GetMutex());
    // On a repeated load only the file name is new; the other parameters are read back from the
    // texture itself.
    if (m_Reload) {
        m_Texture->SetAsyncParams(m_File, m_Texture->GetFormat(), m_Texture->GetMipLevels(),
                                  m_Texture->GetColorKey(), m_Texture->IsStretched());
    }
    // The queue knows only this job, so the texture's own job steps are called by hand around its
    // load. With the asset as sole holder the reference count goes from 1 to 2 in the load and
    // back to 1.
    m_Texture->OnStarted();
    m_Texture->Execute(worker, manager);
    if (m_Texture->HasTexture()) m_Texture->DecRef();
    m_Texture->OnFinished(manager);
}

void GxSharedAssetTexture::Load(const GxWString& file, uint32_t mipLevels) {
    GxTextureFactory& factory = GxGetTextureFactory();
    // Must be read before the creation below, which would make every load look like a repeated
    // one.
    m_LoadJob.m_Reload = m_Texture != nullptr;
    if (!m_Texture) {
        m_Texture = factory.CreateAsync(file, GXTEX_FILE, 0, 0, mipLevels, GxGpuFormat::Unknown, 1, true);
        if (!m_Texture) return Update();
        // A texture new to the factory comes without a reference: the asset takes its own now.
        if (m_Texture->GetRefCount() == 0) m_Texture->AddRef();
    }
    // Execute reads these fields on a worker, so they have to be set before the job is queued.
    m_LoadJob.m_Texture = m_Texture;
    m_LoadJob.m_File = file;
    if (AskUnlessLoading(m_Texture, [](GxTexture& t) { return t.HasTexture(); })) {
        // Another holder has loaded it: nothing to queue.
        m_State = kGxSharedAssetLoading;
        // The job is marked finished without ever being queued, and Update then turns the asset
        // ready within this call. The Loading state set above is needed here too, for an asset
        // that was cancelled before.
        m_LoadJob.Reset();
        m_LoadJob.OnFinished(nullptr);
        return Update();
    }
    StartLoad();
}

// Uses the texture without a null test: Update and IsSettled ask only after GetLoadJob has
// returned a job, which means a texture is held.
bool GxSharedAssetTexture::HasLoadFailed() {
    return AskUnlessLoading(m_Texture, [](GxTexture& t) { return t.IsLoadFailed(); });
}

void GxSharedAssetTexture::Release() {
    // The null test makes a second call harmless, as when the destructor follows an explicit
    // release.
    if (m_Texture) {
        m_Jobs->CancelJob(&m_LoadJob);
        // A texture that no load will touch any more leaves the factory at a count of 0 at once.
        if (!m_Texture->IsDone()) m_Texture->Cancel(nullptr);
        // Gives back the one reference the asset took; a texture with other holders stays with
        // them.
        GxGetTextureFactory().Release(m_Texture);
        m_Texture = nullptr;
        m_LoadJob.m_Texture = nullptr;
    }
    ResetState();
}

// ---- GxSharedAssetResource ----

void GxSharedAssetResource::Load(const GxWString& name, const GxWString& path1, const GxWString& path2) {
    if (!m_Maker) return Update();
    if (m_Object) {
        // The held object is used again rather than replaced, so GetResource keeps returning the
        // same pointer across a repeated load.
        m_Maker->Prepare(m_Object, name, path1, path2);
    } else {
        m_Object = m_Maker->Create(name, path1, path2);
    }
    // When the maker returns null the asset stays idle, and the next load call tries to create the
    // object again.
    if (!m_Object) return Update();
    StartLoad();
}

void GxSharedAssetResource::Release() {
    if (m_Object) {
        m_Jobs->CancelJob(m_Object);
        // The maker cannot be null here, since Load creates an object only through one.
        m_Maker->Destroy(m_Object);
        m_Object = nullptr;
    }
    ResetState();
}

// ---- GxSharedScope ----

GxSharedScope::~GxSharedScope() {
    // Named with its class because a virtual call in a destructor would not reach an override of a
    // derived class anyway.
    GxSharedScope::ReleaseAll();
}

GxSharedAssetTexture* GxSharedScope::LoadTexture(const GxWString& name, uint32_t mipLevels) {
    bool made = false;
    GxSharedAssetTexture* asset = FindOrMake(
        m_Textures, name,
        [this](const GxWString& key) { return std::make_unique<GxSharedAssetTexture>(key, m_Jobs); }, &made);
    // The asset gets the name as the caller spelled it, not the lowered key. The mip levels count
    // only when the texture is first created: a later call with another number returns the asset
    // unchanged.
    if (NeedsLoad(*asset, made)) asset->Load(name, mipLevels);
    return asset;
}

GxSharedAssetTexture* GxSharedScope::FindTexture(const GxWString& name) const {
    return FindIn(m_Textures, name);
}

// Pointers to this asset handed out earlier by LoadTexture or FindTexture are dead after a
// successful call.
bool GxSharedScope::ReleaseTexture(const GxWString& name) {
    // The asset's release cancels or awaits its load before the texture goes.
    return m_Textures.erase(GxStringToLower(name)) != 0;
}

void GxSharedScope::ReleaseAllTextures() {
    DeleteEach(m_Textures);
}

GxSharedAssetNcProject* GxSharedScope::LoadNcProject(const GxWString& name, const GxWString& secondPath) {
    bool made = false;
    GxSharedAssetNcProject* asset = FindOrMake(
        m_NcProjects, name,
        [this](const GxWString& key) {
            return std::make_unique<GxSharedAssetNcProject>(key, m_Jobs, m_Makers.m_NcProjects);
        },
        &made);
    // A project has no first path and passes an empty one, while a model passes both.
    if (NeedsLoad(*asset, made)) asset->Load(name, GxWString(), secondPath);
    return asset;
}

GxSharedAssetNcProject* GxSharedScope::FindNcProject(const GxWString& name) const {
    return FindIn(m_NcProjects, name);
}

GxSharedAssetModel* GxSharedScope::LoadModel(const GxWString& name, const GxWString& firstPath,
                                             const GxWString& secondPath) {
    bool made = false;
    GxSharedAssetModel* asset = FindOrMake(
        m_Models, name,
        [this](const GxWString& key) {
            return std::make_unique<GxSharedAssetModel>(key, m_Jobs, m_Makers.m_Models);
        },
        &made);
    if (NeedsLoad(*asset, made)) asset->Load(name, firstPath, secondPath);
    return asset;
}

GxSharedAssetModel* GxSharedScope::FindModel(const GxWString& name) const {
    return FindIn(m_Models, name);
}

// Deletes the assets but keeps the scope and its sequence names, so later load calls fill it
// again.
void GxSharedScope::ReleaseAll() {
    DeleteEach(m_Textures);
    DeleteEach(m_NcProjects);
    DeleteEach(m_Models);
}

void GxSharedScope::UpdateAssets() {
    UpdateEach(m_Textures);
    UpdateEach(m_NcProjects);
    UpdateEach(m_Models);
}

bool GxSharedScope::IsSettled() const {
    return AllSettled(m_Textures) && AllSettled(m_NcProjects) && AllSettled(m_Models);
}

// Only for steps that ran no UpdateAssets, or they would count twice. A ready asset at 10 that
// slept 25 steps goes to 35 and is fully faded in.
void GxSharedScope::OnStepsSlept(int32_t steps) {
    SleptEach(m_Textures, steps);
    SleptEach(m_NcProjects, steps);
    SleptEach(m_Models, steps);
}

// ---- GxSharedAssetManage ----

GxSharedAssetManage::GxSharedAssetManage(const GxSharedAssetMakers& makers)
    : m_Makers(makers), m_Scopes(kInitialScopes) {
    // A load that ends while the loop sleeps (a picture the screen drew
    // without, waiting for it) wakes the loop, so its next frame shows it.
    m_JobManage.SetJobFinishedHook(&GxSysWakeMessagePump);
}

GxSharedAssetManage::~GxSharedAssetManage() {
    // The workers go first, so no load runs while the assets are deleted. The queue object itself
    // must outlive the scopes, because each release still calls CancelJob on it; as the first
    // member it is destroyed last.
    m_JobManage.DestroyThreads();
    m_Scopes.clear();
}

GxSharedScope* GxSharedAssetManage::CreateScope(int32_t index) {
    if (index < 0) return nullptr;
    const auto place = static_cast<size_t>(index);
    // Index 9 with 6 places grows the list to 10 and leaves 6 to 8 null, which is why the loops
    // over the scopes test each place. Growing moves only the owning pointers, so scopes handed
    // out before stay where they are.
    if (place >= m_Scopes.size()) m_Scopes.resize(place + 1);
    m_Scopes[place].reset();  // the old scope's assets go first
    m_Scopes[place] = std::make_unique<GxSharedScope>(&m_JobManage, m_Makers);
    return m_Scopes[place].get();
}

GxSharedScope* GxSharedAssetManage::GetScope(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Scopes.size()) return nullptr;
    return m_Scopes[static_cast<size_t>(index)].get();
}

void GxSharedAssetManage::ReleaseUnusedScopes(const GxWString& sequenceName) {
    // This stops the loads of scopes that are kept as well. A kept asset whose job reports the
    // cancellation turns Cancelled at its next Update, and a later load call queues it again.
    m_JobManage.CancelPendingJobs();
    m_JobManage.WaitAllJobs();
    for (size_t i = 1; i < m_Scopes.size(); ++i) {
        GxSharedScope* scope = m_Scopes[i].get();
        // A scope that lists no scene at all is emptied at every call.
        if (scope && !scope->HasSequenceName(sequenceName)) scope->ReleaseAll();
    }
}

void GxSharedAssetManage::UpdateAssets() {
    for (auto& scope : m_Scopes) {
        if (scope) scope->UpdateAssets();
    }
}

bool GxSharedAssetManage::IsSettled() const {
    for (const auto& scope : m_Scopes) {
        if (scope && !scope->IsSettled()) return false;
    }
    return true;
}

void GxSharedAssetManage::OnStepsSlept(int32_t steps) {
    for (auto& scope : m_Scopes) {
        if (scope) scope->OnStepsSlept(steps);
    }
}

// Unlike ReleaseUnusedScopes this empties scope 0 too. The scopes and the workers stay, so loading
// can go on afterwards.
void GxSharedAssetManage::Flush() {
    m_JobManage.CancelPendingJobs();
    m_JobManage.WaitAllJobs();
    for (auto& scope : m_Scopes) {
        if (scope) scope->ReleaseAll();
    }
}
