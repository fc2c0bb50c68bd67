// Fuzzing entry points of the six model files: each reads any bytes as its
// file kind into a model, then uses what was read the way loading and posing
// do (linking, totals, bounds, master bones, hit tests, writing back).
#include <functional>
#include <string>
#include <vector>

#include "foundation/auto_extend_bin_buffer.h"
#include "foundation/content_binary.h"
#include "fuzz_target.h"
#include "model3d/pme_mesh.h"
#include "model3d/pme_mesh_renderable.h"
#include "model3d/pme_model.h"
#include "support/model3d/pme_cube_fixture.h"
#include "support/platform/temp_folder.h"

namespace {

using ReadFile = std::function<void(GxPmeModel&, const GxWString&)>;

void ExerciseModel(GxPmeModel& model) {
    GxPmePartsSet& parts = *model.GetPartsSet();
    parts.LinkSkeleton();
    parts.ComputeTotals();
    for (auto& part : parts.m_Parts) {
        if (part->GetKind() == GXPARTS_MESH_RENDERABLE) {
            // The buffers read back and locked as drawing and hit tests do.
            auto& mesh = static_cast<GxPmeMeshRenderable&>(*part);
            GxPmeHit hit;
            mesh.HitTestTwoSidedNearest(GxRay(GxVector3(0, 0, -10), GxVector3(0, 0, 1)), 100, 0, hit);
            for (auto& lump : mesh.m_Lumps) lump->BindStreams(mesh.m_VertexLayerFlags);
            continue;
        }
        if (part->GetKind() != GXPARTS_MESH_MEMORY) continue;
        auto& mesh = static_cast<GxPmeMeshMemory&>(*part);
        mesh.ComputeBounds();
        mesh.ComputeMasterLocalBones();
        GxPmeHit hit;
        mesh.HitTestTwoSidedNearest(GxRay(GxVector3(0, 0, -10), GxVector3(0, 0, 1)), 100, 0, hit);
    }
    for (auto& part : parts.m_Parts) {
        GxPmeAnimeKey key;
        for (auto& node : part->m_AnimeNodes) node->Evaluate(key, 5, GxPmeAnimeKey(), 17, true, true);
    }
    GxAutoExtendBinBuffer buffer;
    GxContentAutoExtendBinaryWriter writer(&buffer);
    parts.WriteGeo(writer);
    model.GetMaterialSet()->WriteMtl(writer);
}

// A model of three parts and two materials for the files that match parts
// and materials (by name, position and unique ID: "cube" and unique ID 1 are
// the cube set's).
void RunKind(const uint8_t* data, size_t size, const char* extension, const ReadFile& read) {
    const GxWString path = GxFuzzScratchFile(data, size, extension);
    GxPmeModel model;
    model.Create(u"fuzz");
    model.GetPartsSet()->AddMeshPart(nullptr, u"cube", false);
    model.GetPartsSet()->AddBone(model.GetPartsSet()->GetRootNode(), u"bone");
    model.GetMaterialSet()->AddMaterial(u"red", false);
    model.GetMaterialSet()->AddMaterial(u"glass", false);
    read(model, path);
    ExerciseModel(model);
}

std::vector<std::string> Seeds(const char16_t* extension) {
    GxTestTempFolder folder;
    GxPmeModel cube;
    GxTestBuildCube(cube);
    std::vector<std::string> seeds;
    for (int32_t kind = 0; kind < 3; ++kind) {
        GxTestWriteSet(cube, folder.Join(u"cube"), kind);
        std::u16string name = u"cube";
        name += extension;
        seeds.push_back(folder.ReadFile(std::string(name.begin(), name.end())));
    }
    return seeds;
}

}  // namespace

void GxFuzzModelGeo(const uint8_t* data, size_t size) {
    RunKind(data, size, ".geo", [](GxPmeModel& m, const GxWString& path) { m.ReadGeo(path, false); });
    // Read for display, the meshes' buffers are made and filled on the device.
    if (GxFuzzStartGraphics()) {
        RunKind(data, size, ".geo", [](GxPmeModel& m, const GxWString& path) { m.ReadGeo(path, true); });
    }
}
void GxFuzzModelMtl(const uint8_t* data, size_t size) {
    RunKind(data, size, ".mtl", [](GxPmeModel& m, const GxWString& path) { m.ReadMtl(path, false); });
}
void GxFuzzModelGeoAnime(const uint8_t* data, size_t size) {
    RunKind(data, size, ".ganm", [](GxPmeModel& m, const GxWString& path) { m.ReadGeoAnime(path, false); });
}
void GxFuzzModelMtlAnime(const uint8_t* data, size_t size) {
    RunKind(data, size, ".manm", [](GxPmeModel& m, const GxWString& path) { m.ReadMtlAnime(path, true); });
}
void GxFuzzModelCls(const uint8_t* data, size_t size) {
    RunKind(data, size, ".cls", [](GxPmeModel& m, const GxWString& path) { m.ReadCls(path); });
}
void GxFuzzModelPpr(const uint8_t* data, size_t size) {
    RunKind(data, size, ".ppr", [](GxPmeModel& m, const GxWString& path) { m.ReadPpr(path); });
}

std::vector<std::string> GxFuzzModelGeoSeeds() {
    return Seeds(u".geo");
}
std::vector<std::string> GxFuzzModelMtlSeeds() {
    return Seeds(u".mtl");
}
std::vector<std::string> GxFuzzModelGeoAnimeSeeds() {
    return Seeds(u".ganm");
}
std::vector<std::string> GxFuzzModelMtlAnimeSeeds() {
    return Seeds(u".manm");
}
std::vector<std::string> GxFuzzModelClsSeeds() {
    return Seeds(u".cls");
}
std::vector<std::string> GxFuzzModelPprSeeds() {
    return Seeds(u".ppr");
}
