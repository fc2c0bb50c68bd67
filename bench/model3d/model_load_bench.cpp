// Loading a model set against reading its values with the bare content reader.
// The set: 20,000 vertices (10 meshes of 2,000), 32 bones, 8 materials and a
// 100-frame animation on every part, in the binary and the compressed form.
//   Load<form>  - GxPmeModel::Load of the six files, reported with the files'
//                 MB/s and the ratio to the bare reads (target: within 1.5x),
//                 under the program's heap policy (platform/sys/heap.h)
//   LoadBinaryFreshHeap - the same under glibc's default policy, for comparison
// The bare read loads the same files and reads every value with the reader of
// the form into a scratch variable of its kind, the least any loader does.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

#include "foundation/bin_buffer.h"
#include "foundation/content_binary.h"
#include "foundation/content_compressed.h"
#include "foundation/file_load.h"
#include "model3d/pme_mesh.h"
#include "model3d/pme_model.h"
#include "platform/sys/heap.h"
#include "support/bare_content_read.h"
#include "support/paired_timing.h"
#include "support/platform/temp_folder.h"

namespace {

constexpr const char16_t* kExtensions[] = {u".geo", u".mtl", u".ganm", u".manm", u".cls", u".ppr"};
constexpr const char* kMagicTails[] = {"GEO", "MTL", "GEOANM", "MTLANM", "CLS", "PPR"};

void BuildSet(GxPmeModel& model) {
    model.Create(u"bench");
    GxPmePartsSet& parts = *model.GetPartsSet();
    parts.m_UseSkin = true;
    parts.m_AnimeInfos.m_Infos.resize(1);
    parts.m_AnimeInfos.m_Infos[0].m_TotalDuration = 100;
    parts.AddMeshPart(nullptr, u"seed", false);  // makes the root
    GxPmeSkeletonNode* parent = parts.GetRootNode();
    for (int32_t b = 0; b < 32; ++b) parent = parts.AddBone(parent, u"bone")->m_Node;
    for (int32_t m = 0; m < 10; ++m) {
        auto* mesh = static_cast<GxPmeMeshMemory*>(parts.AddMeshPart(nullptr, u"mesh", false));
        mesh->m_VertexLayerFlags = GXVERTEX_POSITION | GXVERTEX_TANGENT | GXVERTEX_SKIN;
        mesh->AllocLocalBoneTable(32);
        mesh->CreateLumps(1);
        GxPmeLumpMemory& lump = *mesh->GetLump(0);
        lump.Allocate(1998 / 3, 1998, 2000, 2, 1);
        for (int32_t i = 0; i < 2000; ++i) {
            GxPmeVertex& v = lump.m_Vertices[static_cast<size_t>(i)];
            v.m_Pos = GxVector3(static_cast<float>(i), static_cast<float>(m), 0.5f);
            v.m_Normal = GxVector3(0, 1, 0);
            v.m_UV[0] = GxVector2(0.25f, static_cast<float>(i) / 2000);
            v.m_Weight = GxVector4(0.5f, 0.5f, 0, 0);
            v.m_AffectBoneIndex = GxPoint4{i % 32, (i + 1) % 32, -1, -1};
        }
        for (int32_t i = 0; i < 1998; ++i) lump.m_Indices[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
        mesh->ComputeBounds();
    }
    for (auto& part : parts.m_Parts) {
        part->AddAnimeNodes(1, false);
        GxPmeAnimeNodeBase& node = *part->GetAnimeNode(0);
        node.m_TotalDuration = 100;
        for (int32_t t = 1; t <= 9; ++t) {
            GxPmeAnimeKey* keys = node.SetKeyCount(t, 100);
            for (int32_t k = 0; k < 100; ++k) keys[k].m_Time = k, keys[k].m_Value = static_cast<float>(k * t);
        }
    }
    for (int32_t m = 0; m < 8; ++m) model.GetMaterialSet()->AddMaterial(u"material", false);
}

struct ModelSet {
    GxTestTempFolder folder;
    GxWString base;
    double megabytes = 0;
};

const ModelSet& Set(int32_t kind) {
    static ModelSet sets[3];
    ModelSet& set = sets[kind];
    if (set.base.empty()) {
        GxPmeModel model;
        BuildSet(model);
        set.base = set.folder.Join(u"bench");
        model.WriteGeo(set.base + u".geo", kind);
        model.WriteMtl(set.base + u".mtl", kind);
        model.WriteGeoAnime(set.base + u".ganm", kind);
        model.WriteMtlAnime(set.base + u".manm", kind);
        model.WriteCls(set.base + u".cls", kind);
        model.WritePpr(set.base + u".ppr", kind);
        for (const char16_t* ext : kExtensions) {
            GxBinBuffer buffer;
            GxLoadFile(buffer, set.base + ext, false, true);
            set.megabytes += static_cast<double>(buffer.GetSize()) / (1024.0 * 1024.0);
        }
    }
    return set;
}

void BareReads(const ModelSet& set, bool compressed) {
    for (size_t i = 0; i < std::size(kExtensions); ++i) {
        GxBinBuffer buffer;
        GxLoadFile(buffer, set.base + kExtensions[i], false, true);
        uint32_t version = 0;
        const std::string magic = (compressed ? "Z" : "B") + std::string(kMagicTails[i]);
        if (compressed) {
            GxContentCompressedBinaryReader reader(buffer, false);
            reader.ReadHeader(magic.c_str(), &version);
            GxBenchReadBare(reader);
        } else {
            GxContentBinaryReader reader(buffer, false);
            reader.ReadHeader(magic.c_str(), &version);
            GxBenchReadBare(reader);
        }
    }
}

void Load(benchmark::State& state, int32_t kind) {
    const ModelSet& set = Set(kind);
    GxBenchPaired(
        state, [&] { BareReads(set, kind == 2); },
        [&] {
            GxPmeModel model;
            if (!model.Load(set.base, nullptr, nullptr, false, false, -1, GxGpuFormat{}))
                state.SkipWithError("load");
        },
        "bare_ms", "load_ms");
    state.counters["MB"] = set.megabytes;
    state.counters["load_MB_per_s"] = set.megabytes / (state.counters["load_ms"] / 1000.0);
}

// glibc's default heap: every vertex array of every load on fresh pages, one
// page fault per page (a process without the program's heap policy).
void LoadBinaryFreshHeap(benchmark::State& state) {
    Load(state, 1);
}
// The program's heap policy (set when its device starts): arrays freed by one
// load are reused by the next.
void LoadBinary(benchmark::State& state) {
    GxSysKeepFreedMemory();
    Load(state, 1);
}
void LoadCompressed(benchmark::State& state) {
    GxSysKeepFreedMemory();
    Load(state, 2);
}

// The fresh-heap run comes first: the policy, once set, stays for the process.
BENCHMARK(LoadBinaryFreshHeap)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(LoadBinary)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(LoadCompressed)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
