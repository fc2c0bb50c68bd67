// The scene renderer: which bucket a lump lands in, order within buckets,
// culling, masks, the two bucket sets, and which shared parameters a bucket
// drawing sets how often. A probe packet between the model packets records
// what the packets before it wrote to the effect pool.
#include "model3d/pme_scene_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/camera.h"
#include "graphics/render_state.h"
#include "graphics/shader_effect.h"
#include "graphics/shader_factory.h"
#include "model3d/pme_material.h"
#include "model3d/pme_mesh_renderable.h"
#include "model3d/pme_snapshot.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

// A model of one GPU mesh part with one lump per given material index,
// its materials renderable with the given render orders.
struct SceneModel {
    GxPmeModel model;
    GxPmeMeshRenderable* mesh = nullptr;

    SceneModel(const GxWString& shaderFolder, const std::vector<int32_t>& renderOrders,
               const std::vector<int32_t>& lumpMaterials, bool skinned = false) {
        model.Create(u"m");
        mesh = static_cast<GxPmeMeshRenderable*>(model.GetPartsSet()->AddMeshPart(nullptr, u"body", true));
        mesh->m_BoundSphere_Radius = 1.0f;
        mesh->CreateLumps(static_cast<int32_t>(lumpMaterials.size()));
        for (size_t i = 0; i < lumpMaterials.size(); ++i) {
            GxPmeLumpRenderable& lump = *mesh->GetLump(static_cast<int32_t>(i));
            EXPECT_TRUE(lump.Create(1, 3, 3, GXVERTEX_POSITION, 0, 0, u"body"));
            lump.SetMaterial(u"mat", lumpMaterials[i], 0);
        }
        for (int32_t order : renderOrders) {
            auto* material =
                static_cast<GxPmeMaterialRenderable*>(model.GetMaterialSet()->AddMaterial(u"mat", true));
            material->m_RenderOrder = order;
            EXPECT_TRUE(material->LoadShader(shaderFolder, skinned));
        }
    }
    ~SceneModel() {
        for (auto& m : model.GetMaterialSet()->m_Materials) m->ReleaseAll();
    }
};

// A posed instance of a model at a position, with technique `technique` for all materials.
struct SceneRendererInstance {
    GxPmeModelSnapShot snap;

    SceneRendererInstance(const GxPmeModelBase& model, const GxVector3& at, int32_t technique = 1) {
        GxMatrix world;
        world.SetTranslationXYZ(at.x, at.y, at.z);
        snap.SetupStatic(&model, &world);
        snap.SetMaterialsOf(&model, 0);
        snap.SetTechniqueIndexAll(technique);
    }
    void Submit(GxPmeSceneRenderer& r, int32_t bucketType = -1, uint32_t mask = 0, bool lightsOff = false) {
        snap.SubmitAll(r, lightsOff, 1.0f, nullptr, nullptr, false, bucketType, 0, mask);
    }
};

// The pool parameters whose writes the probe records.
const char* const kWatched[] = {"CameraPos",       "FogParam",       "GroundToSkyDir", "DirLightDir",
                                "PointLightColor", "SpotLightColor", "MatBones",       "MaterialAlpha",
                                "LocalCenter",     "MatWorld"};

// Between model packets: notes which watched parameters were written since
// the last probe, then marks them all again.
class Probe : public GxRenderPacketBase {
public:
    explicit Probe(std::vector<std::string>* log) : m_Log(log) {}
    void Draw(int32_t, GxSortedRenderer*) override {
        std::string written;
        for (const char* name : kWatched) {
            uint32_t word = 0;
            if (!GxGetShaderEffectPool()->GetValue(name, &word, sizeof word) || word != kMark)
                written += std::string(written.empty() ? "" : " ") + name;
            GxGetShaderEffectPool()->SetValue(name, &kMark, sizeof kMark);
        }
        m_Log->push_back(written);
    }
    static void MarkAll() {
        for (const char* name : kWatched) GxGetShaderEffectPool()->SetValue(name, &kMark, sizeof kMark);
    }
    static constexpr uint32_t kMark = 0x7FBADBAD;

private:
    std::vector<std::string>* m_Log;
};

class PmeSceneRendererTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(StartWithModelEffects());
        GxCamera& camera = GxGraphics::GetCamera();
        camera.LookAt(GxVector3(0, 0, 0), GxVector3(0, 0, 1), GxVector3(0, 1, 0));
        camera.SetPerspective(1.0f, 1.0f, 0.1f, 100.0f);
        camera.Update();
        GxGraphics::GetLightTable().m_PointLightCount = 0;
        ASSERT_EQ(kGxGpuOk, GxGraphics::Device()->BeginScene());
    }
    void TearDown() override {
        GxGraphics::Device()->EndScene();
        GxShaderTerm();
        GxGraphicsDeviceFixture::TearDown();
    }
    GxWString Fx() { return m_Folder.Join(u"fx") + u"/"; }

    // The part and lump of each model packet of a bucket, in list order.
    static std::vector<std::pair<const GxPmeModelSnapShot*, int32_t>> Contents(GxPmeSortedPacketList* list) {
        std::vector<std::pair<const GxPmeModelSnapShot*, int32_t>> out;
        for (GxSortedElement* e = list->First(); e; e = list->Next(*e)) {
            auto* p = static_cast<GxPmeRenderPacket*>(e->m_Packet);
            out.emplace_back(p->m_Snapshot, p->m_LumpIndex);
        }
        return out;
    }
    // Adds a probe at the end of a bucket.
    void AddProbe(GxPmeSceneRenderer& r, int32_t bucket) {
        m_Probes.push_back(std::make_unique<Probe>(&m_Log));
        m_Probes.back()->m_Mask = ~0u;  // drawn whatever the mask
        r.GetBucket(bucket)->Add(m_Probes.back().get(), 1);
    }

    std::vector<std::string> m_Log;
    std::vector<std::unique_ptr<Probe>> m_Probes;
};

TEST(PmeSceneBuckets, BucketFromTypeAndRenderOrder) {
    struct Case {
        int32_t type, order, bucket;
    } cases[] = {
        {-1, -1, 6},  {-1, 0, 5}, {-1, 1, 6},  {-1, 2, 7},  {-1, 3, 8},  {-1, 11, 16},
        {-1, 12, 17}, {0, 3, 0},  {1, -1, 2},  {1, 0, 1},   {1, 15, 16}, {9, 0, 9},
        {9, 3, 12},   {9, 8, 17}, {13, 0, 13}, {13, 3, 13}, {5, 2, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GxPmeBucketFor(c.type, c.order), c.bucket) << "type " << c.type << " order " << c.order;
}

TEST_F(PmeSceneRendererTest, LumpsLandInTheirBucketsAndTooLargeAnOrderIsDropped) {
    // Materials with orders -1, 0, 3 and 12; one lump each.
    SceneModel m(Fx(), {-1, 0, 3, 12}, {0, 1, 2, 3});
    SceneRendererInstance a(m.model, GxVector3(0, 0, 5));
    GxPmeSceneRenderer r;
    GxTestLogCapture log;
    a.Submit(r);
    EXPECT_EQ(r.GetBucket(6)->GetCount(), 1);  // -1 counts as 1
    EXPECT_EQ(r.GetBucket(5)->GetCount(), 1);
    EXPECT_EQ(r.GetBucket(8)->GetCount(), 1);
    EXPECT_TRUE(log.HasSlightError(u"no bucket 17"));
    int32_t total = 0;
    for (int32_t b = 0; b < kGxPmeBucketCount; ++b) total += r.GetBucket(b)->GetCount();
    EXPECT_EQ(total, 3);
    r.ClearCurrent();

    a.Submit(r, 0);
    EXPECT_EQ(r.GetBucket(0)->GetCount(), 4);  // type 0 takes every order
    r.ClearCurrent();
    a.Submit(r, 13);
    EXPECT_EQ(r.GetBucket(13)->GetCount(), 4);
    r.ClearCurrent();
    a.Submit(r, 1);
    EXPECT_EQ(r.GetBucket(2)->GetCount(), 1);
    EXPECT_EQ(r.GetBucket(1)->GetCount(), 1);
    EXPECT_EQ(r.GetBucket(4)->GetCount(), 1);
    EXPECT_EQ(r.GetBucket(13)->GetCount(), 1);  // order 12
    r.ClearCurrent();
    a.Submit(r, 9);
    EXPECT_EQ(r.GetBucket(10)->GetCount(), 1);
    EXPECT_EQ(r.GetBucket(9)->GetCount(), 1);
    EXPECT_EQ(r.GetBucket(12)->GetCount(), 1);
    r.ClearAll();

    // A lump whose material has no renderable, or whose index has no state, submits nothing.
    m.model.GetMaterial(0)->ReleaseAll();
    m.mesh->GetLump(1)->m_MaterialIndex = 9;
    SceneRendererInstance b(m.model, GxVector3(0, 0, 5));
    b.Submit(r);
    EXPECT_EQ(r.GetBucket(6)->GetCount(), 0);
    EXPECT_EQ(r.GetBucket(5)->GetCount(), 0);
    EXPECT_EQ(r.GetBucket(8)->GetCount(), 1);
    r.ClearAll();  // the packets go with b
}

TEST_F(PmeSceneRendererTest, OnlyTranslucentPacketsGoBackToFront) {
    SceneModel glass(Fx(), {3}, {0});
    SceneModel solid(Fx(), {0}, {0});
    SceneRendererInstance near(glass.model, GxVector3(0, 0, 5)), farA(glass.model, GxVector3(0, 0, 10)),
        farB(glass.model, GxVector3(0, 10, 0.0001f) /* also 10 away */);
    SceneRendererInstance s5(solid.model, GxVector3(0, 0, 5)), s10(solid.model, GxVector3(0, 0, 10));
    GxPmeSceneRenderer r;
    r.SetFrustumCulling(false);
    near.Submit(r);
    farA.Submit(r);
    farB.Submit(r);
    s5.Submit(r);
    s10.Submit(r);
    const auto translucent = Contents(r.GetBucket(8));
    ASSERT_EQ(translucent.size(), 3u);
    EXPECT_EQ(translucent[0].first, &farA.snap);
    EXPECT_EQ(translucent[1].first, &farB.snap);
    EXPECT_EQ(translucent[2].first, &near.snap);
    const auto opaque = Contents(r.GetBucket(5));
    ASSERT_EQ(opaque.size(), 2u);
    EXPECT_EQ(opaque[0].first, &s5.snap);
    EXPECT_EQ(opaque[1].first, &s10.snap);
}

TEST_F(PmeSceneRendererTest, FrustumCullingAndSets) {
    SceneModel m(Fx(), {0}, {0});
    SceneRendererInstance behind(m.model, GxVector3(0, 0, -10));
    SceneRendererInstance ahead(m.model, GxVector3(0, 0, 10));
    GxPmeSceneRenderer r;
    EXPECT_TRUE(r.IsFrustumCulling());
    behind.Submit(r);
    ahead.Submit(r);
    EXPECT_EQ(r.GetBucket(5)->GetCount(), 1);
    r.ClearCurrent();
    r.SetFrustumCulling(false);
    behind.Submit(r);
    EXPECT_EQ(r.GetBucket(5)->GetCount(), 1);

    // ClearCurrent empties only the current set.
    r.SetCurrentSet(1);
    ahead.Submit(r);
    ahead.Submit(r, 13);
    r.SetCurrentSet(0);
    r.ClearCurrent();
    EXPECT_EQ(r.GetBucket(5)->GetCount(), 0);
    EXPECT_EQ(r.GetBucketOf(1, 5)->GetCount(), 1);
    EXPECT_EQ(r.GetBucketOf(1, 13)->GetCount(), 1);
    r.ClearAll();
    EXPECT_EQ(r.GetBucketOf(1, 5)->GetCount(), 0);
    EXPECT_EQ(r.GetBucketOf(1, 13)->GetCount(), 0);
}

TEST_F(PmeSceneRendererTest, SceneParametersOncePerBucketBonesPerPartMaterialPerState) {
    // Two instances, each one part with lumps of materials 0, 0, 1 (the
    // skinned effect, which has the bone palette).
    SceneModel m(Fx(), {0, 0}, {0, 0, 1}, true);
    SceneRendererInstance a(m.model, GxVector3(0, 0, 5)), b(m.model, GxVector3(0, 0, 6));
    GxGraphics::GetLightTable().AddPointLight(GxVector3(0, 0, 5), 3.0f, GxFColor(1, 0, 0, 1), 100.0f);
    GxPmeSceneRenderer r;
    // The submitted packets again, each followed by a probe.
    auto* list = r.GetBucket(5);
    a.Submit(r);
    b.Submit(r);
    std::vector<GxRenderPacketBase*> packets;
    for (GxSortedElement* e = list->First(); e; e = list->Next(*e)) packets.push_back(e->m_Packet);
    ASSERT_EQ(packets.size(), 6u);
    r.ClearCurrent();
    for (GxRenderPacketBase* p : packets) {
        list->Add(p, 1);
        AddProbe(r, 5);
    }
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        m_Log.clear();
        Probe::MarkAll();
        r.RenderBucket(5, 0);
        const std::vector<std::string> expected = {
            "CameraPos FogParam GroundToSkyDir DirLightDir PointLightColor SpotLightColor MatBones "
            "MaterialAlpha LocalCenter MatWorld",
            "LocalCenter MatWorld",                         // same part, same state
            "MaterialAlpha LocalCenter MatWorld",           // another state
            "MatBones MaterialAlpha LocalCenter MatWorld",  // another part and instance
            "LocalCenter MatWorld",
            "MaterialAlpha LocalCenter MatWorld",
        };
        EXPECT_EQ(m_Log, expected);  // the second drawing resets the light state
    }

    // Masks: 0 draws every packet, 2 only those whose mask has bit 1.
    packets[0]->m_Mask = 1;
    packets[3]->m_Mask = 3;
    for (int i : {1, 2, 4, 5}) packets[static_cast<size_t>(i)]->m_Mask = 4;
    m_Log.clear();
    r.RenderBucket(5, 2);
    int drawn = 0;
    for (const std::string& line : m_Log) drawn += line.find("LocalCenter") != std::string::npos;
    EXPECT_EQ(drawn, 1);
    r.ClearCurrent();
}

TEST_F(PmeSceneRendererTest, NoTechniqueDrawsNothingAndLightsOffGivesEmptyLights) {
    SceneModel m(Fx(), {0}, {0});
    SceneRendererInstance none(m.model, GxVector3(0, 0, 5), -1);
    SceneRendererInstance lit(m.model, GxVector3(0, 0, 6));
    GxGraphics::GetLightTable().AddPointLight(GxVector3(0, 0, 5), 3.0f, GxFColor(1, 0, 0, 1), 100.0f);
    GxPmeSceneRenderer r;
    none.Submit(r);
    AddProbe(r, 5);
    Probe::MarkAll();
    r.RenderBucket(5, 0);
    EXPECT_EQ(m_Log, std::vector<std::string>{""});
    EXPECT_EQ(r.GetLightState().m_LastMaterialState, nullptr);
    EXPECT_FALSE(r.GetLightState().m_CameraSet);
    r.ClearCurrent();

    // Lights off, then on, then off again for the same part: the arrays are
    // emptied, filled from the table, emptied again.
    auto firstPointColour = [] {
        GxVector4 colours[8];
        GxGetShaderEffectPool()->GetValue("PointLightColor", colours, sizeof colours);
        return colours[0];
    };
    std::vector<GxVector4> seen;
    class Reader : public GxRenderPacketBase {
    public:
        explicit Reader(std::function<void()> f) : m_F(std::move(f)) {}
        void Draw(int32_t, GxSortedRenderer*) override { m_F(); }
        std::function<void()> m_F;
    };
    Reader read([&] { seen.push_back(firstPointColour()); });
    lit.Submit(r, -1, 0, true);
    ASSERT_EQ(r.GetBucket(5)->GetCount(), 1);
    GxPmeRenderPacket on = lit.snap.GetPartSnapshot(1)->m_Packets[0];
    on.m_LocalLightsOff = false;
    GxPmeRenderPacket off = lit.snap.GetPartSnapshot(1)->m_Packets[0];
    r.GetBucket(5)->Add(&read, 1);
    r.GetBucket(5)->Add(&on, 1);
    r.GetBucket(5)->Add(&read, 1);
    r.GetBucket(5)->Add(&off, 1);
    r.GetBucket(5)->Add(&read, 1);
    r.RenderBucket(5, 0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].x, 0.0f);
    EXPECT_EQ(seen[1].x, 1.0f);
    EXPECT_FLOAT_EQ(seen[1].w, 0.5f);  // intensity / 200
    EXPECT_EQ(seen[2].x, 0.0f);
    r.ClearCurrent();
}

}  // namespace
