// Posing one instance of an animated model as an owner does every frame:
// SetupAnimated, then Update (the skeleton walk, skin palettes, bounds).
// The model: 40 parts (a root, a chain of 32 bones, 7 meshes skinned to all
// 32), every part animated on translation, rotation and scale with 100 keys.
//   PoseAnimated - microseconds per instance ("us_per_pose", target under 20)
//                  and heap allocations per frame once warm ("allocs_per_pose",
//                  target 0)
#include <benchmark/benchmark.h>

#include "model3d/pme_mesh.h"
#include "model3d/pme_model.h"
#include "model3d/pme_snapshot.h"
#include "support/allocation_count.h"

namespace {

void BuildPosed(GxPmeModel& model) {
    model.Create(u"pose");
    GxPmePartsSet& parts = *model.GetPartsSet();
    parts.m_UseSkin = true;
    parts.AddMeshPart(nullptr, u"seed", false);  // makes the root
    GxPmeSkeletonNode* parent = parts.GetRootNode();
    for (int32_t b = 0; b < 32; ++b) parent = parts.AddBone(parent, u"bone")->m_Node;
    for (int32_t m = 0; m < 6; ++m) parts.AddMeshPart(nullptr, u"mesh", false);
    for (auto& part : parts.m_Parts) {
        if (!part->IsMesh()) continue;
        auto& mesh = static_cast<GxPmeMeshBase&>(*part);
        mesh.m_VertexLayerFlags = GXVERTEX_POSITION | GXVERTEX_SKIN;
        mesh.AllocLocalBoneTable(32);
        for (int32_t b = 0; b < 32; ++b) mesh.m_LocalBoneTable[static_cast<size_t>(b)].m_PartsIndex = 2 + b;
        mesh.m_MasterLocalBoneIndics[0] = 3;
        mesh.m_MasterLocalBoneIndics[1] = 17;
        mesh.m_BoundSphere_Radius = 1.0f;
    }
    parts.m_AnimeInfos.m_Infos.resize(1);
    parts.m_AnimeInfos.m_Infos[0].m_TotalDuration = 100;
    for (auto& part : parts.m_Parts) {
        part->AddAnimeNodes(1, false);
        GxPmeAnimeNodeBase& node = *part->GetAnimeNode(0);
        node.m_TotalDuration = 100;
        for (int32_t t = 1; t <= 9; ++t) {
            GxPmeAnimeKey* keys = node.SetKeyCount(t, 100);
            for (int32_t k = 0; k < 100; ++k) {
                keys[k].m_Time = k;
                keys[k].m_Value =
                    t >= 7 ? 1.0f + 0.001f * static_cast<float>(k) : 0.1f * static_cast<float>(k);
            }
        }
    }
}

void PoseAnimated(benchmark::State& state) {
    GxPmeModel model;
    BuildPosed(model);
    if (model.GetPartsCount() != 40) state.SkipWithError("the model should have 40 parts");
    GxPmeModelSnapShot snapshot;
    GxMatrix world;
    world.SetTranslationXYZ(1, 2, 3);
    // Warm: the arrays reach their size.
    snapshot.SetupAnimated(&model, &world, 0, 0);
    snapshot.Update();
    int32_t frame = 0;
    GxBenchCountingAllocations(
        state,
        [&] {
            frame = (frame + 7) % 100;
            snapshot.SetupAnimated(&model, &world, 0, frame);
            snapshot.Update();
            benchmark::DoNotOptimize(snapshot.GetModelSphere().radius);
            return true;
        },
        1, "allocs_per_pose");
    state.counters["us_per_pose"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(PoseAnimated)->Unit(benchmark::kMicrosecond);
