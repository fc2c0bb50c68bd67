// Shared assets: pictures, animation projects and models that scenes load in
// the background and keep while the player moves between the scenes that use
// them.
//   GxSharedAssetBase           - one asset: lower-cased name, state, ready count,
//                                 fade ratio; its state advances only in Update
//   GxSharedAssetTexture        - a texture of the texture factory
//   GxSharedResourceMakerBase   - how a library above the core makes, prepares,
//                                 tests and destroys its loadable objects
//   GxSharedAssetResource       - an asset over such an object, owned outright:
//   GxSharedAssetNcProject      - a layered animation project
//   GxSharedAssetModel          - a 3D model
//   GxSharedAssetMakers         - the makers the program lends
//   GxSharedScope               - assets by name, kept for the scenes it lists
//   GxSharedAssetManage         - the job queue with its two workers, and the scopes
// Everything here belongs to the main thread; only the loads run on the workers.
// Nothing is deleted while a worker may touch it: an asset's release cancels
// its waiting load or waits for the running one first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "foundation/async_job.h"
#include "platform/sys/wide_string.h"

class GxTexture;

enum GxSharedAssetState : int32_t {
    kGxSharedAssetIdle = 0,
    kGxSharedAssetLoading = 1,
    kGxSharedAssetReady = 2,
    kGxSharedAssetCancelled = 3,
    kGxSharedAssetFailed = 4,
};

class GxSharedAssetBase {
public:
    // Updates after the asset became ready until the fade ratio reaches 1.
    static constexpr uint64_t kFadeSteps = 30;

    GxSharedAssetBase(GxWString name, GxAsyncJobManage* jobs) : m_Name(std::move(name)), m_Jobs(jobs) {}
    // The derived destructors release the resource.
    virtual ~GxSharedAssetBase() = default;
    GxSharedAssetBase(const GxSharedAssetBase&) = delete;
    GxSharedAssetBase& operator=(const GxSharedAssetBase&) = delete;

    // Gives the resource back (after cancelling or awaiting its load); state 0.
    virtual void Release() = 0;
    // Takes over the load's progress: called once per logic step.
    virtual void Update();
    virtual int32_t GetState() const { return m_State; }
    virtual bool IsReady() const { return m_State == kGxSharedAssetReady; }
    // 0 until ready, then 1/30 per update up to 1.
    virtual float GetFadeRatio() const;
    // Nothing more happens to it by itself: no load to take over, no fade-in
    // left. (A ready asset only counts its updates on.)
    bool IsSettled();
    // The updates a sleeping loop skipped.
    void OnStepsSlept(int32_t steps) {
        if (m_State == kGxSharedAssetReady) m_ReadyCount += static_cast<uint64_t>(steps);
    }

    const GxWString& GetName() const { return m_Name; }
    uint64_t GetReadyCount() const { return m_ReadyCount; }

protected:
    // The job that loads the resource; null while nothing is held.
    virtual GxAsyncJobBase* GetLoadJob() = 0;
    // The resource's own failure test, asked while its job has not finished.
    virtual bool HasLoadFailed() = 0;
    // State 1, the load queued, one Update.
    void StartLoad();
    void ResetState();

    GxWString m_Name;
    GxAsyncJobManage* m_Jobs;
    int32_t m_State = kGxSharedAssetIdle;
    uint64_t m_ReadyCount = 0;
};

// A texture of the texture factory, holding one reference of it for as long as
// the asset holds the texture. The load runs as the asset's own job, which
// leaves the texture's count as it found it, so two assets (or any other
// holder) may share one texture by name.
class GxSharedAssetTexture final : public GxSharedAssetBase {
public:
    using GxSharedAssetBase::GxSharedAssetBase;
    ~GxSharedAssetTexture() override { Release(); }

    // The file as the caller named it (case kept) with 1 or 2 mip levels. A
    // texture that another holder has loaded already needs no job.
    void Load(const GxWString& file, uint32_t mipLevels);
    void Release() override;
    // Null while nothing is held; the picture is there once IsReady (and the
    // file could be read).
    GxTexture* GetTexture() const { return m_Texture; }

protected:
    GxAsyncJobBase* GetLoadJob() override { return m_Texture ? &m_LoadJob : nullptr; }
    bool HasLoadFailed() override;

private:
    class LoadJob final : public GxAsyncJobBase {
    public:
        GxTexture* m_Texture = nullptr;
        bool m_Reload = false;  // the texture's load parameters are set again first
        GxWString m_File;
        GxWString GetJobName() override { return m_File; }
        void Execute(GxThread* worker, GxAsyncJobManage* manager) override;
    };

    GxTexture* m_Texture = nullptr;
    LoadJob m_LoadJob;
};

// What the core needs of a loadable object of a library above it: the object
// is a job of the queue (its GxAsyncJobBase part), and only the maker and the
// code of that library know its type (a GxNcProjectAsyncEx, a GxPmeModelAsync)
// and reach it with a static_cast.
class GxSharedResourceMakerBase {
public:
    virtual ~GxSharedResourceMakerBase() = default;
    // A new object with its load request (the name as the caller passed it and
    // the two paths, which the library interprets); null when none can be made.
    virtual GxAsyncJobBase* Create(const GxWString& name, const GxWString& path1, const GxWString& path2) = 0;
    // The same request again on an object Create made (job state and failure reset).
    virtual void Prepare(GxAsyncJobBase* object, const GxWString& name, const GxWString& path1,
                         const GxWString& path2) = 0;
    virtual bool HasLoadFailed(GxAsyncJobBase* object) = 0;
    virtual void Destroy(GxAsyncJobBase* object) = 0;
};

struct GxSharedAssetMakers {
    GxSharedResourceMakerBase* m_NcProjects = nullptr;  // null: projects stay idle
    GxSharedResourceMakerBase* m_Models = nullptr;      // null: models stay idle
};

// An asset over such an object, owned outright.
class GxSharedAssetResource : public GxSharedAssetBase {
public:
    GxSharedAssetResource(GxWString name, GxAsyncJobManage* jobs, GxSharedResourceMakerBase* maker)
        : GxSharedAssetBase(std::move(name), jobs), m_Maker(maker) {}
    ~GxSharedAssetResource() override { GxSharedAssetResource::Release(); }

    // A new object on the first call and after a release, else the same
    // request again on the held one.
    void Load(const GxWString& name, const GxWString& path1, const GxWString& path2);
    void Release() override;
    // The object as its job; null while nothing is held.
    GxAsyncJobBase* GetResource() const { return m_Object; }

protected:
    GxAsyncJobBase* GetLoadJob() override { return m_Object; }
    bool HasLoadFailed() override { return m_Object && m_Maker->HasLoadFailed(m_Object); }

private:
    GxSharedResourceMakerBase* m_Maker;
    GxAsyncJobBase* m_Object = nullptr;
};

// A layered animation project: the resource is a GxNcProjectAsyncEx.
class GxSharedAssetNcProject final : public GxSharedAssetResource {
public:
    using GxSharedAssetResource::GxSharedAssetResource;
};

// A 3D model: the resource is a GxPmeModelAsync.
class GxSharedAssetModel final : public GxSharedAssetResource {
public:
    using GxSharedAssetResource::GxSharedAssetResource;
};

class GxSharedScope {
public:
    GxSharedScope(GxAsyncJobManage* jobs, const GxSharedAssetMakers& makers)
        : m_Jobs(jobs), m_Makers(makers) {}
    // ReleaseAll.
    virtual ~GxSharedScope();
    GxSharedScope(const GxSharedScope&) = delete;
    GxSharedScope& operator=(const GxSharedScope&) = delete;

    // The scenes (TaskNames, exact) for which the assets stay.
    void AddSequenceName(const GxWString& name) { m_SequenceNames.insert(name); }
    bool HasSequenceName(const GxWString& name) const { return m_SequenceNames.count(name) != 0; }

    // The asset of the name (A-Z lowered), made and queued on first use; an
    // idle or cancelled one is queued again, any other left as it is.
    GxSharedAssetTexture* LoadTexture(const GxWString& name, uint32_t mipLevels);
    GxSharedAssetTexture* FindTexture(const GxWString& name) const;
    // False when there is none.
    bool ReleaseTexture(const GxWString& name);
    void ReleaseAllTextures();
    GxSharedAssetNcProject* LoadNcProject(const GxWString& name, const GxWString& secondPath);
    GxSharedAssetNcProject* FindNcProject(const GxWString& name) const;
    GxSharedAssetModel* LoadModel(const GxWString& name, const GxWString& firstPath,
                                  const GxWString& secondPath);
    GxSharedAssetModel* FindModel(const GxWString& name) const;
    // Textures, then projects, then models.
    virtual void ReleaseAll();
    // Update of every asset: textures, projects, models, each in name order.
    void UpdateAssets();
    bool IsSettled() const;
    void OnStepsSlept(int32_t steps);

    size_t GetAssetCount() const { return m_Textures.size() + m_NcProjects.size() + m_Models.size(); }

private:
    GxAsyncJobManage* m_Jobs;
    GxSharedAssetMakers m_Makers;
    std::set<GxWString> m_SequenceNames;
    std::map<GxWString, std::unique_ptr<GxSharedAssetTexture>> m_Textures;
    std::map<GxWString, std::unique_ptr<GxSharedAssetNcProject>> m_NcProjects;
    std::map<GxWString, std::unique_ptr<GxSharedAssetModel>> m_Models;
};

class GxSharedAssetManage {
public:
    // Scope numbers the set-up and the modules use.
    static constexpr int32_t kScopeEngine = 0;  // emptied only at shut-down
    static constexpr int32_t kScopeScene = 1;   // emptied at every main scene change
    static constexpr int32_t kScopeSystem = 2;  // the system scenes
    static constexpr int32_t kInitialScopes = 6;

    // The queue stopped, without workers; 6 empty scope places.
    explicit GxSharedAssetManage(const GxSharedAssetMakers& makers = {});
    // The workers go (waiting loads cancelled, running ones awaited), then the scopes.
    virtual ~GxSharedAssetManage();
    GxSharedAssetManage(const GxSharedAssetManage&) = delete;
    GxSharedAssetManage& operator=(const GxSharedAssetManage&) = delete;

    GxAsyncJobManage& GetJobManage() { return m_JobManage; }
    // A new empty scope at the index (a scope there before is deleted with its
    // assets); the places grow as needed. Null for a negative index.
    GxSharedScope* CreateScope(int32_t index);
    // Null for an index never created.
    GxSharedScope* GetScope(int32_t index) const;
    int32_t GetScopeCount() const { return static_cast<int32_t>(m_Scopes.size()); }

    // A main scene change to the scene: waiting loads are cancelled, running
    // ones awaited, and every scope from 1 on that does not list the scene is emptied.
    void ReleaseUnusedScopes(const GxWString& sequenceName);
    void UpdateAssets();
    // No asset of any scope changes by itself (GxSharedAssetBase::IsSettled).
    bool IsSettled() const;
    void OnStepsSlept(int32_t steps);
    // Waiting loads cancelled, running ones awaited, every scope emptied.
    void Flush();

private:
    GxAsyncJobManage m_JobManage;
    GxSharedAssetMakers m_Makers;
    std::vector<std::unique_ptr<GxSharedScope>> m_Scopes;
};
