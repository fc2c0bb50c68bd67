// Shared assets: the state machine over fake loads, scopes thinned by scene
// name, releases that wait for the loads, and textures shared through the
// texture factory.
#include "core/shared_asset.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/text_convert.h"
#include "graphics/image_file.h"
#include "graphics/texture.h"
#include "graphics/texture_factory.h"
#include "platform/sys/clock.h"
#include "platform/window/message_pump.h"
#include "support/core/core_test_fixture.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

// Holds loads inside Execute until the test lets them go.
class GxTestGate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Cv.notify_all();
    }
    void Close() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = false;
    }
    void Pass() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        ++m_Waiting;
        m_Cv.notify_all();
        m_Cv.wait(lock, [&] { return m_Open; });
    }
    // Until n loads have reached the gate.
    void WaitForWaiting(int n) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Cv.wait(lock, [&] { return m_Waiting >= n; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Cv;
    bool m_Open = false;
    int m_Waiting = 0;
};

class GxFakeLoad final : public GxAsyncJobBase {
public:
    GxFakeLoad(GxTestGate* gate, std::vector<std::string>& journal) : m_Gate(gate), m_Journal(journal) {}
    void Execute(GxThread*, GxAsyncJobManage*) override {
        if (m_Gate) m_Gate->Pass();
        ++m_Runs;
    }
    GxTestGate* m_Gate;
    std::vector<std::string>& m_Journal;
    std::string m_Request;
    bool m_Failed = false;
    int m_Runs = 0;
};

// Makes fake loads, each gated when the test gives a gate, and notes every call.
class GxFakeMaker final : public GxSharedResourceMakerBase {
public:
    GxTestGate* m_Gate = nullptr;
    std::vector<std::string> m_Journal;
    std::vector<GxFakeLoad*> m_Made;

    GxAsyncJobBase* Create(const GxWString& name, const GxWString& path1, const GxWString& path2) override {
        auto* load = new GxFakeLoad(m_Gate, m_Journal);
        m_Made.push_back(load);
        load->m_Request = Request(name, path1, path2);
        m_Journal.push_back("Create " + load->m_Request);
        return load;
    }
    void Prepare(GxAsyncJobBase* object, const GxWString& name, const GxWString& path1,
                 const GxWString& path2) override {
        m_Journal.push_back("Prepare " + Request(name, path1, path2));
        Load(object).m_Failed = false;
    }
    bool HasLoadFailed(GxAsyncJobBase* object) override { return Load(object).m_Failed; }
    void Destroy(GxAsyncJobBase* object) override {
        // Never under a worker: the load has ended or never started.
        m_Journal.push_back(std::string("Destroy ") + (object->IsRunning() ? "while running" : "") +
                            Load(object).m_Request);
        std::erase(m_Made, object);
        delete static_cast<GxFakeLoad*>(object);
    }

private:
    static std::string Request(const GxWString& name, const GxWString& path1, const GxWString& path2) {
        return GxWideToUtf8(name + u"|" + path1 + u"|" + path2);
    }
    static GxFakeLoad& Load(GxAsyncJobBase* object) { return *static_cast<GxFakeLoad*>(object); }
};

struct GxSharedAssetWorld {
    GxFakeMaker projects;
    GxFakeMaker models;
    GxSharedAssetManage manager{GxSharedAssetMakers{&projects, &models}};

    explicit GxSharedAssetWorld(int32_t workers = 1) {
        if (workers > 0) manager.GetJobManage().CreateThread(workers, false);
    }
    void WaitForLoads() { manager.GetJobManage().WaitAllJobs(); }
};

TEST(GxSharedAssetTest, ALoadBecomesReadyAndFadesInOverThirtyUpdates) {
    GxSharedAssetWorld world;
    GxTestGate gate;
    world.projects.m_Gate = &gate;
    GxSharedScope* scope = world.manager.CreateScope(0);
    GxSharedAssetNcProject* asset = scope->LoadNcProject(u"gnc/Title.gnc", u"gnc/gis/");
    EXPECT_EQ(world.projects.m_Journal, std::vector<std::string>{"Create gnc/Title.gnc||gnc/gis/"});
    EXPECT_EQ(asset->GetName(), u"gnc/title.gnc");
    EXPECT_EQ(asset->GetState(), kGxSharedAssetLoading);
    EXPECT_EQ(asset->GetFadeRatio(), 0.0f);

    // The same name in other letters is the same asset; it is neither queued
    // again nor changed while its load runs.
    gate.WaitForWaiting(1);
    EXPECT_EQ(scope->LoadNcProject(u"GNC/TITLE.GNC", u"other/"), asset);
    EXPECT_EQ(scope->FindNcProject(u"gnc/TITLE.gnc"), asset);
    EXPECT_EQ(world.manager.GetJobManage().GetAddedJobCount(), 1);
    world.manager.UpdateAssets();
    EXPECT_EQ(asset->GetState(), kGxSharedAssetLoading);
    EXPECT_EQ(asset->GetReadyCount(), 0u);

    // Nothing moves between updates: the finished load is taken over by the next one.
    gate.Open();
    world.WaitForLoads();
    EXPECT_EQ(asset->GetState(), kGxSharedAssetLoading);
    world.manager.UpdateAssets();
    EXPECT_TRUE(asset->IsReady());
    EXPECT_EQ(asset->GetReadyCount(), 1u);
    EXPECT_FLOAT_EQ(asset->GetFadeRatio(), 1.0f / 30.0f);
    for (int i = 0; i < 28; ++i) world.manager.UpdateAssets();
    EXPECT_LT(asset->GetFadeRatio(), 1.0f);
    world.manager.UpdateAssets();
    EXPECT_EQ(asset->GetFadeRatio(), 1.0f);
    world.manager.UpdateAssets();
    EXPECT_EQ(asset->GetReadyCount(), 31u);
    EXPECT_EQ(asset->GetFadeRatio(), 1.0f);
    // Ready is left alone by a further load.
    scope->LoadNcProject(u"gnc/title.gnc", u"gnc/gis/");
    EXPECT_EQ(world.manager.GetJobManage().GetAddedJobCount(), 1);
}

// A load the screen does not wait on as an asset (the card back) may end
// while the loop sleeps until input: its end wakes the loop, after the load
// is done, so the next frame draws what it brought.
TEST(GxSharedAssetTest, AFinishedLoadWakesTheSleepingLoopAfterItIsDone) {
    ASSERT_TRUE(GxSysClockIsReal());
    GxSharedAssetWorld world;
    GxTestGate gate;
    std::vector<std::string> journal;
    GxFakeLoad load(&gate, journal);
    GxSysMessagePump& pump = GxSysGetMessagePump();
    world.manager.GetJobManage().AddJob(&load);
    gate.WaitForWaiting(1);
    for (int i = 0; i < 8 && pump.WaitForWaiting(0); ++i) {
    }
    EXPECT_FALSE(pump.WaitForWaiting(0)) << "no wake while the load runs";
    gate.Open();
    EXPECT_TRUE(pump.WaitForWaiting(60'000)) << "the load's end woke the wait";
    EXPECT_TRUE(load.IsFinished());
    EXPECT_EQ(load.m_Runs, 1);
    world.WaitForLoads();
}

TEST(GxSharedAssetTest, ACancelledLoadIsQueuedAgainByTheNextLoadOfItsName) {
    GxSharedAssetWorld world;
    GxTestGate gate;
    world.models.m_Gate = &gate;
    GxSharedScope* scope = world.manager.CreateScope(4);
    scope->AddSequenceName(u"SeqVosBattle");
    // The single worker holds the first model; the second waits in the queue.
    GxSharedAssetModel* running = scope->LoadModel(u"models/a.pme", u"models/", u"models/textures/");
    gate.WaitForWaiting(1);
    GxSharedAssetModel* waiting = scope->LoadModel(u"models/b.pme", u"models/", u"models/textures/");

    // A change to a scene the scope lists cancels what waits and keeps both assets.
    // The gate opens only once the second load has left the queue: opened
    // sooner, the worker could take it before the cancel and finish it.
    GxAsyncJobBase* queued = waiting->GetResource();
    GxAsyncJobManage& jobs = world.manager.GetJobManage();
    std::thread opener([&] {
        while (jobs.HasJob(queued)) std::this_thread::yield();
        gate.Open();
    });
    world.manager.ReleaseUnusedScopes(u"SeqVosBattle");
    opener.join();
    world.manager.UpdateAssets();
    EXPECT_EQ(running->GetState(), kGxSharedAssetReady);
    EXPECT_EQ(waiting->GetState(), kGxSharedAssetCancelled);
    world.manager.UpdateAssets();
    EXPECT_EQ(waiting->GetState(), kGxSharedAssetCancelled) << "a cancelled asset stays so";
    EXPECT_EQ(waiting->GetFadeRatio(), 0.0f);

    // The gate holds the load again: a worker woken at once must not finish it before the check.
    gate.Close();
    EXPECT_EQ(scope->LoadModel(u"models/B.pme", u"models/", u"models/textures/"), waiting);
    EXPECT_EQ(world.models.m_Journal.back(), "Prepare models/B.pme|models/|models/textures/");
    EXPECT_EQ(waiting->GetState(), kGxSharedAssetLoading);
    gate.Open();
    world.WaitForLoads();
    world.manager.UpdateAssets();
    EXPECT_EQ(waiting->GetState(), kGxSharedAssetReady);
    EXPECT_EQ(static_cast<GxFakeLoad*>(waiting->GetResource())->m_Runs, 1);
}

TEST(GxSharedAssetTest, AFailureBeforeTheEndOfTheLoadStaysFailed) {
    GxSharedAssetWorld world(0);  // no workers: the load never runs
    GxSharedScope* scope = world.manager.CreateScope(1);
    GxSharedAssetNcProject* asset = scope->LoadNcProject(u"a.gnc", u"");
    static_cast<GxFakeLoad*>(asset->GetResource())->m_Failed = true;
    world.manager.UpdateAssets();
    EXPECT_EQ(asset->GetState(), kGxSharedAssetFailed);
    EXPECT_EQ(asset->GetReadyCount(), 0u);
    world.manager.UpdateAssets();
    EXPECT_EQ(asset->GetState(), kGxSharedAssetFailed);

    // A release returns any state to idle; without a maker nothing ever loads.
    asset->Release();
    EXPECT_EQ(asset->GetState(), kGxSharedAssetIdle);
    EXPECT_EQ(asset->GetResource(), nullptr);
    GxSharedAssetManage bare;
    GxSharedAssetNcProject* none = bare.CreateScope(0)->LoadNcProject(u"a.gnc", u"");
    EXPECT_EQ(none->GetState(), kGxSharedAssetIdle);
    EXPECT_EQ(none->GetResource(), nullptr);
}

TEST(GxSharedAssetTest, AMainSceneChangeEmptiesEveryScopeThatDoesNotListTheScene) {
    GxSharedAssetWorld world;
    struct ScopeNames {
        int32_t index;
        std::vector<const char16_t*> names;
    };
    const ScopeNames kScopes[] = {
        {0, {}},
        {1, {}},
        {2, {u"SeqBoot", u"SeqTitle", u"SeqConfig"}},
        {3, {u"SeqConfig", u"SeqSave", u"SeqVynMain"}},
        {4, {u"SeqVosBattle", u"SeqConfig"}},
        {5, {u"SeqVosDungeon", u"SeqConfig"}},
    };
    const auto fill = [&] {
        for (const ScopeNames& s : kScopes) {
            GxSharedScope* scope = world.manager.GetScope(s.index);
            if (!scope) scope = world.manager.CreateScope(s.index);
            for (const char16_t* name : s.names) scope->AddSequenceName(name);
            scope->LoadNcProject(u"p" + GxUtf8ToWide(std::to_string(s.index)), u"");
        }
        world.WaitForLoads();
    };
    const auto kept = [&] {
        std::string out;
        for (const ScopeNames& s : kScopes)
            out += world.manager.GetScope(s.index)->GetAssetCount() ? "1" : "0";
        return out;
    };
    struct Case {
        const char16_t* scene;
        const char* kept;
    };
    const Case kCases[] = {
        {u"SeqConfig", "101111"},   // every named scope lists it; scope 1 names none
        {u"SeqVynMain", "100100"},  //
        {u"SeqUnknown", "100000"},  // scope 0 only goes at shut-down
        {u"seqconfig", "100000"},   // names are exact
    };
    for (const Case& c : kCases) {
        fill();
        world.manager.ReleaseUnusedScopes(c.scene);
        EXPECT_EQ(kept(), c.kept) << GxWideToUtf8(c.scene);
    }
    fill();
    world.manager.Flush();
    EXPECT_EQ(kept(), "000000");
    EXPECT_TRUE(world.projects.m_Made.empty()) << "every project was destroyed";

    // A scope made again at an index gives up the old one's assets first.
    world.manager.GetScope(3)->LoadNcProject(u"old", u"");
    GxSharedScope* fresh = world.manager.CreateScope(3);
    EXPECT_EQ(world.projects.m_Journal.back(), "Destroy old||");
    EXPECT_EQ(fresh->GetAssetCount(), 0u);
    EXPECT_FALSE(fresh->HasSequenceName(u"SeqConfig"));
    // Places grow with null scopes; an index never made holds none.
    EXPECT_NE(world.manager.CreateScope(9), nullptr);
    EXPECT_EQ(world.manager.GetScopeCount(), 10);
    EXPECT_EQ(world.manager.GetScope(7), nullptr);
    EXPECT_EQ(world.manager.GetScope(-1), nullptr);
}

TEST(GxSharedAssetTest, NoAssetIsFreedWhileItsLoadRuns) {
    GxSharedAssetWorld world;
    GxTestGate gate;
    world.projects.m_Gate = &gate;
    GxSharedScope* scope = world.manager.CreateScope(1);
    scope->LoadNcProject(u"a.gnc", u"");
    scope->LoadNcProject(u"b.gnc", u"");
    gate.WaitForWaiting(1);
    // The release of the running one waits for its end; the waiting one leaves the queue.
    std::thread opener([&] { gate.Open(); });
    scope->ReleaseAll();
    opener.join();
    EXPECT_EQ(world.projects.m_Journal, (std::vector<std::string>{"Create a.gnc||", "Create b.gnc||",
                                                                  "Destroy a.gnc||", "Destroy b.gnc||"}));

    // The same for a whole scope replaced while its load runs, and for the manager's end.
    GxTestGate second;
    world.projects.m_Gate = &second;
    world.manager.CreateScope(2)->LoadNcProject(u"c.gnc", u"");
    second.WaitForWaiting(1);
    std::thread secondOpener([&] { second.Open(); });
    world.manager.CreateScope(2);
    secondOpener.join();
    EXPECT_EQ(world.projects.m_Journal.back(), "Destroy c.gnc||");
}

TEST(GxSharedAssetTest, OnlyTheMainSceneChangeThinsTheScopes) {
    GxFakeMaker projects;  // lent to the core: it outlives it
    GxBareCore t;
    GxCoreServices services;
    services.m_SharedAssetMakers.m_NcProjects = &projects;
    t.core.SetServices(services);
    GxSharedAssetManage* manager = t.core.CreateSharedAssetManage();
    manager->CreateScope(1)->LoadNcProject(u"a.gnc", u"");
    GxSharedScope* system = manager->CreateScope(2);
    system->AddSequenceName(u"SeqTitle");
    system->LoadNcProject(u"b.gnc", u"");
    auto* title = new GxListenerScene(t.Manager().GetRootTask(), u"SeqTitle", t.journal);
    auto* other = new GxListenerScene(t.Manager().GetRootTask(), u"SeqOther", t.journal);

    ASSERT_TRUE(t.Manager().ChangeSequence(1, other, 0, 0));
    t.Manager().ApplyPendingSequences();
    EXPECT_EQ(manager->GetScope(1)->GetAssetCount(), 1u) << "worker 1 leaves the scopes alone";

    ASSERT_TRUE(t.Manager().ChangeSequence(0, title, 0, 0));
    t.Manager().ApplyPendingSequences();
    EXPECT_EQ(manager->GetScope(1)->GetAssetCount(), 0u);
    EXPECT_EQ(manager->GetScope(2)->GetAssetCount(), 1u);
}

class GxSharedTextureTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        m_Manager.GetJobManage().CreateThread(2, false);
    }
    void TearDown() override {
        m_Manager.Flush();
        GxGetTextureFactory().Clear();
        GxGraphicsDeviceFixture::TearDown();
    }
    GxWString Png(const char* name, uint32_t argb) {
        const GxWString path = m_Folder.Join(GxUtf8ToWide(name));
        const std::vector<uint32_t> pixels(4, argb);
        EXPECT_EQ(GxSavePngFile(path, 2, 2, pixels.data()), 1);
        return path;
    }
    void Settle() {
        m_Manager.GetJobManage().WaitAllJobs();
        m_Manager.UpdateAssets();
    }
    GxSharedAssetManage m_Manager;
};

TEST_F(GxSharedTextureTest, ScopesShareATextureAndGiveBackOneReferenceEach) {
    const GxWString path = Png("bg.png", 0xFF336699);
    GxSharedScope* first = m_Manager.CreateScope(1);
    GxSharedScope* second = m_Manager.CreateScope(2);
    GxSharedAssetTexture* a = first->LoadTexture(path, 1);
    GxSharedAssetTexture* b = second->LoadTexture(m_Folder.Join(u"BG.PNG"), 2);
    Settle();
    ASSERT_TRUE(a->IsReady());
    ASSERT_TRUE(b->IsReady());
    ASSERT_EQ(a->GetTexture(), b->GetTexture());
    GxTexture* texture = a->GetTexture();
    EXPECT_TRUE(texture->HasTexture());
    EXPECT_EQ(texture->GetRefCount(), 2) << "one reference per asset, whichever loads ran";
    EXPECT_EQ(texture->GetMipLevels(), 1u) << "the first load's parameters";

    // A loaded texture needs no job: a third holder is ready at its first update.
    const int32_t added = m_Manager.GetJobManage().GetAddedJobCount();
    GxSharedAssetTexture* c = m_Manager.CreateScope(3)->LoadTexture(path, 1);
    EXPECT_EQ(m_Manager.GetJobManage().GetAddedJobCount(), added);
    EXPECT_TRUE(c->IsReady());
    EXPECT_EQ(texture->GetRefCount(), 3);

    EXPECT_FALSE(first->ReleaseTexture(u"other.png"));
    EXPECT_TRUE(first->ReleaseTexture(path));
    EXPECT_EQ(first->FindTexture(path), nullptr);
    EXPECT_EQ(texture->GetRefCount(), 2);
    m_Manager.CreateScope(3);
    second->ReleaseAllTextures();
    EXPECT_EQ(GxGetTextureFactory().GetCount(), 0);
    EXPECT_EQ(GxGetTextureFactory().GetAbandonedCount(), 0);
}

TEST_F(GxSharedTextureTest, AMissingFileEndsReadyWithoutAPictureAndACancelledOneLoadsAgain) {
    GxSharedScope* scope = m_Manager.CreateScope(1);
    GxSharedAssetTexture* missing = scope->LoadTexture(m_Folder.Join(u"none.png"), 1);
    Settle();
    EXPECT_TRUE(missing->IsReady()) << "a failed load still finishes its job";
    EXPECT_FALSE(missing->GetTexture()->HasTexture());
    EXPECT_EQ(missing->GetTexture()->GetRefCount(), 1);

    // A load cancelled before it ran, then asked again.
    const GxWString path = Png("late.png", 0xFFFFFFFF);
    m_Manager.GetJobManage().StopWorkers();
    GxSharedAssetTexture* late = scope->LoadTexture(path, 1);
    m_Manager.GetJobManage().CancelPendingJobs();
    m_Manager.UpdateAssets();
    EXPECT_EQ(late->GetState(), kGxSharedAssetCancelled);
    m_Manager.GetJobManage().CreateThread(1, false);
    EXPECT_EQ(scope->LoadTexture(path, 1), late);
    Settle();
    ASSERT_TRUE(late->IsReady());
    EXPECT_TRUE(late->GetTexture()->HasTexture());
    EXPECT_EQ(late->GetTexture()->GetRefCount(), 1);
    scope->ReleaseAll();
    EXPECT_EQ(GxGetTextureFactory().GetCount(), 0);
}

}  // namespace
