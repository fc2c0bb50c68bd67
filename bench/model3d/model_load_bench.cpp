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

// Every value of a loaded file read into a scratch variable of its kind.
void ReadBare(GxContentReaderBase& reader) {
    GxF32 f;
    GxS32 s;
    GxU32 u;
    GxU64 u64;
    bool b;
    GxVector2 v2;
    GxVector3 v3;
    GxVector4 v4;
    GxQuat q;
    GxFColor c;
    GxMatrix m;
    GxPoint4 p4;
    GxPoint3 p3;
    uint32_t count;
    while (!reader.IsEnd()) {
        switch (reader.PeekType()) {
            case VALTYPE_GxF32:
                reader.ReadF32("", &f);
                break;
            case VALTYPE_GxS32:
                reader.ReadS32("", &s);
                break;
            case VALTYPE_GxU32:
                reader.ReadU32("", &u);
                break;
            case VALTYPE_GxU64:
                reader.ReadU64("", &u64);
                break;
            case VALTYPE_GxBool:
                reader.ReadBool("", &b);
                break;
            case VALTYPE_GxVector2:
                reader.ReadVector2("", &v2);
                break;
            case VALTYPE_GxVector3:
                reader.ReadVector3("", &v3);
                break;
            case VALTYPE_GxVector4:
                reader.ReadVector4("", &v4);
                break;
            case VALTYPE_GxQuat:
                reader.ReadQuat("", &q);
                break;
            case VALTYPE_GxFColor:
                reader.ReadFColor("", &c);
                break;
            case VALTYPE_GxMatrix:
                reader.ReadMatrix("", &m);
                break;
            case VALTYPE_GxPoint4:
                reader.ReadPoint4("", &p4);
                break;
            case VALTYPE_GxPoint3:
                reader.ReadPoint3("", &p3);
                break;
            case VALTYPE_GxStringUTF8:
                benchmark::DoNotOptimize(reader.GetString(""));
                break;
            case VALTYPE_ListBegin:
                reader.ListBegin("", &count);
                break;
            default:
                reader.SkipValue();
                break;
        }
    }
    benchmark::DoNotOptimize(f + static_cast<float>(s + u + u64 + b) + v2.x + v3.x + v4.x + q.x + c.r +
                             m.m11 + static_cast<float>(p4.x + p3.x));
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
            ReadBare(reader);
        } else {
            GxContentBinaryReader reader(buffer, false);
            reader.ReadHeader(magic.c_str(), &version);
            ReadBare(reader);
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
