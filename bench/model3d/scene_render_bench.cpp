// A 3D scene frame as the board or the dungeon draws it: 50 instances of a
// skinned model (32 animated bones, one mesh of 4,000 triangles in four
// lumps, four materials of the lit default effect) on a 1280x720 device.
//   SceneCpu/1 - per frame: posing every instance, refreshing its material
//                states, choosing techniques, submitting, drawing buckets 5
//                to 8 and clearing them, down to the gpu layer (which keeps
//                the draws for the end of the frame); presenting, where the
//                software rasterizer runs, is left out of the time (target
//                under 2 ms), with the heap allocations of that work per frame
//                once warm ("allocs_per_frame", target 0); SceneCpu/0 the
//                posing, material states and techniques alone
//   SceneFrame - the same with presenting included: the whole frame on the
//                software rasterizer (reported)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "foundation/text_convert.h"
#include "graphics/bench_device.h"
#include "graphics/camera.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "graphics/shader_factory.h"
#include "model3d/pme_material.h"
#include "model3d/pme_mesh_renderable.h"
#include "model3d/pme_model.h"
#include "model3d/pme_scene_renderer.h"
#include "model3d/pme_snapshot.h"
#include "platform/gpu/gpu_render_states.h"
#include "support/allocation_count.h"

namespace {

constexpr int32_t kBones = 32;
constexpr int32_t kInstances = 50;
constexpr int32_t kLumps = 4;
constexpr int32_t kColumns = 25, kRows = 20;  // 1,000 triangles a lump

// Effect files the shader factory finds (their content is not read here).
GxWString ShaderFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gx_bench_scene_fx";
    std::filesystem::create_directories(folder);
    for (const char* name : {"gx_default.fx", "gx_default_skin.fx"}) std::ofstream(folder / name) << "effect";
    return GxUtf8ToWide(folder.string() + "/");
}

bool Build(GxPmeModel& model, const GxWString& fx) {
    model.Create(u"walker");
    GxPmePartsSet& parts = *model.GetPartsSet();
    parts.m_UseSkin = true;
    GxPmeMeshMemory memory;
    memory.m_Name = u"body";
    memory.m_VertexLayerFlags = GXVERTEX_POSITION | GXVERTEX_SKIN;
    memory.AllocLocalBoneTable(kBones);
    memory.CreateLumps(kLumps);
    for (int32_t l = 0; l < kLumps; ++l) {
        GxPmeLumpMemory& lump = *memory.GetLump(l);
        const int32_t vertices = (kColumns + 1) * (kRows + 1);
        if (!lump.Allocate(2 * kColumns * kRows, 6 * kColumns * kRows, vertices, 1, 1)) return false;
        lump.SetMaterial(u"mat", l, 0);
        for (int32_t r = 0; r <= kRows; ++r) {
            for (int32_t c = 0; c <= kColumns; ++c) {
                GxPmeVertex& v = lump.m_Vertices[static_cast<size_t>(r * (kColumns + 1) + c)];
                const float y = 4.0f * static_cast<float>(r) / kRows;
                v.m_Pos = GxVector3(0.25f * static_cast<float>(l) + 0.01f * static_cast<float>(c), y, 0.0f);
                v.m_Normal = GxVector3(0, 0, -1);
                v.m_UV[0] = GxVector2(static_cast<float>(c) / kColumns, static_cast<float>(r) / kRows);
                const float at = y / 4.0f * (kBones - 1);
                const int32_t bone = static_cast<int32_t>(at);
                const float t = at - static_cast<float>(bone);
                v.m_Weight = GxVector4(1.0f - t, t, 0, 0);
                v.m_AffectBoneIndex = GxPoint4{bone, std::min(bone + 1, kBones - 1), 0, 0};
            }
        }
        std::vector<uint32_t> indices;
        for (uint32_t r = 0; r < kRows; ++r) {
            for (uint32_t c = 0; c < kColumns; ++c) {
                const uint32_t a = r * (kColumns + 1) + c, b = a + kColumns + 1;
                indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
        }
        lump.AppendIndices(indices.data(), 0, static_cast<int32_t>(indices.size()), 0);
    }
    memory.ComputeBounds();
    memory.m_MasterLocalBoneIndics[0] = 0;
    memory.m_MasterLocalBoneIndics[1] = kBones - 1;
    auto* mesh = static_cast<GxPmeMeshRenderable*>(parts.AddMeshPart(nullptr, u"body", true));
    if (!mesh->CopyFrom(memory, mesh->m_Node)) return false;
    GxPmeSkeletonNode* parent = parts.GetRootNode();
    for (int32_t b = 0; b < kBones; ++b) {
        mesh->m_LocalBoneTable[static_cast<size_t>(b)].m_PartsIndex = parts.GetPartsCount();
        parent = parts.AddBone(parent, u"bone")->m_Node;
    }
    // Every part animated: a small turn and a step up per bone.
    parts.m_AnimeInfos.m_Infos.resize(1);
    parts.m_AnimeInfos.m_Infos[0].m_TotalDuration = 60;
    for (auto& part : parts.m_Parts) {
        part->AddAnimeNodes(1, false);
        GxPmeAnimeNodeBase& node = *part->GetAnimeNode(0);
        node.m_TotalDuration = 60;
        for (int32_t track = 1; track <= 9; ++track) {
            GxPmeAnimeKey* keys = node.SetKeyCount(track, 2);
            keys[1].m_Time = 60;
            const bool scale = track >= 7;
            keys[0].m_Value = scale ? 1.0f : track == 2 ? 0.125f : 0.0f;
            keys[1].m_Value = scale ? 1.0f : track == 2 ? 0.125f : track == 4 ? 0.05f : 0.0f;
        }
    }
    for (int32_t m = 0; m < kLumps; ++m) {
        auto* material =
            static_cast<GxPmeMaterialRenderable*>(model.GetMaterialSet()->AddMaterial(u"mat", true));
        material->m_RenderOrder = m == 3 ? 3 : 0;
        material->m_Diffuse = GxFColor(0.25f * static_cast<float>(m + 1), 0.5f, 0.5f, 1.0f);
        if (!material->LoadShader(fx, true)) return false;
    }
    return true;
}

// The 50 instances, their renderer and one frame's CPU work.
class Scene {
public:
    bool Start(benchmark::State& state) {
        if (!Build(m_Model, ShaderFolder())) {
            state.SkipWithError("model not built");
            return false;
        }
        GxCamera& camera = GxGraphics::GetCamera();
        camera.LookAt(GxVector3(0, 2, -30), GxVector3(0, 2, 0), GxVector3(0, 1, 0));
        camera.SetPerspective(0.9f, 1280.0f / 720.0f, 1.0f, 200.0f);
        camera.Update();
        GxGraphics::SetDirectionalLight(GxFColor(1, 1, 1, 1), GxVector3(0.3f, -1, 0.5f));
        GxGraphics::SetHemisphereLight(GxFColor(0.4f, 0.4f, 0.5f, 1), GxFColor(0.2f, 0.15f, 0.1f, 1),
                                       GxVector3(0, 1, 0));
        m_Snaps.resize(kInstances);
        for (int32_t i = 0; i < kInstances; ++i) {
            m_Snaps[static_cast<size_t>(i)] = std::make_unique<GxPmeModelSnapShot>();
            m_World[static_cast<size_t>(i)].SetTranslationXYZ(static_cast<float>(i % 10 - 5) * 3.0f, 0.0f,
                                                              static_cast<float>(i / 10) * 3.0f);
        }
        return true;
    }
    ~Scene() {
        m_Renderer.ClearAll();
        for (auto& m : m_Model.GetMaterialSet()->m_Materials) m->ReleaseAll();
    }

    // Everything of a frame but presenting (without `draw`, only posing,
    // material states and techniques); the packets drawn. The heap
    // allocations of the model work (not the device's clear) are added to
    // `allocations`.
    int32_t Frame(bool draw = true, long long* allocations = nullptr) {
        GxGpuDevice& d = *GxGraphics::Device();
        d.BeginScene();
        d.Clear(0, nullptr, kGxGpuClearTarget | kGxGpuClearZBuffer, 0xFF203040, 1.0f, 0);
        d.SetRenderState(kGxGpuRsZEnable, 1);
        d.SetRenderState(kGxGpuRsCullMode, kGxGpuCullNone);
        m_Frame = (m_Frame + 1) % 60;
        const long long before = GxBenchAllocationCount();
        for (int32_t i = 0; i < kInstances; ++i) {
            GxPmeModelSnapShot& s = *m_Snaps[static_cast<size_t>(i)];
            const int32_t frame = (m_Frame + i) % 60;
            s.SetupAnimated(&m_Model, &m_World[static_cast<size_t>(i)], 0, frame);
            s.Update();
            s.SetMaterialsAnimatedOf(&m_Model, 0, frame);
            s.SelectTechniqueAll(0);
            if (draw) s.SubmitAll(m_Renderer, false, 1.0f, nullptr, nullptr, false, -1, 0, 0);
        }
        int32_t packets = 0;
        for (int32_t b = 5; b <= 8; ++b) {
            packets += m_Renderer.GetBucket(b)->GetCount();
            m_Renderer.RenderBucket(b, 0);
        }
        m_Renderer.ClearCurrent();
        if (allocations) *allocations += GxBenchAllocationCount() - before;
        d.EndScene();
        return packets;
    }

private:
    GxPmeModel m_Model;
    std::vector<std::unique_ptr<GxPmeModelSnapShot>> m_Snaps;
    GxMatrix m_World[kInstances];
    GxPmeSceneRenderer m_Renderer;
    int32_t m_Frame = 0;
};

void Present() {
    GxGraphics::Present(nullptr, nullptr, nullptr);
}

void SceneCpu(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    GxShaderInit();
    {
        Scene scene;
        if (scene.Start(state)) {
            for (int i = 0; i < 3; ++i) {  // warm: arrays, pools and programs at their size
                scene.Frame();
                Present();
            }
            long long allocations = 0;
            int32_t packets = 0;
            for (auto _ : state) {
                packets = scene.Frame(state.range(0) != 0, &allocations);
                state.PauseTiming();
                Present();
                state.ResumeTiming();
            }
            const double frames = static_cast<double>(state.iterations());
            state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
            state.counters["packets"] = packets;
        }
    }
    GxShaderTerm();
}

void SceneFrame(benchmark::State& state) {
    GxBenchDevice device(state);
    if (!device.Started()) return;
    GxShaderInit();
    {
        Scene scene;
        if (scene.Start(state)) {
            scene.Frame();
            Present();
            for (auto _ : state) {
                scene.Frame();
                Present();
            }
        }
    }
    GxShaderTerm();
}

}  // namespace

// Argument 0: posing, material states and techniques only; 1: the whole CPU side.
BENCHMARK(SceneCpu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
