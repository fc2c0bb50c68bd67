// The material set: its ".mtl" and ".manm" contents, unique IDs, hashes, and
// loading the shaders and textures of its renderable materials.
#include <algorithm>

#include "foundation/content_sync.h"
#include "model3d/pme_material.h"
#include "model3d/pme_record_sync.h"

namespace {

// Keeps a model's materials in order and reads, writes, loads and searches them together. The skin
// flag is stored before the materials because each one takes it while being read. Animation comes
// from separate content whose entries find their material by unique ID, so the materials must be
// in place first. A node's index in a material is the index of its description in m_AnimeInfos,
// and removing or padding keeps the two lists in step. Shader and texture work reaches only
// renderable materials.
std::unique_ptr<GxPmeMaterial> NewMaterial(bool renderable) {
    if (renderable) return std::make_unique<GxPmeMaterialRenderable>();
    return std::make_unique<GxPmeMaterial>();
}

// The flag is set by the constructor to match the class, which is what makes the static_cast
// valid. Callers must expect null for plain materials.
GxPmeMaterialRenderable* AsRenderable(const std::unique_ptr<GxPmeMaterial>& material) {
    return material->IsRenderable() ? static_cast<GxPmeMaterialRenderable*>(material.get()) : nullptr;
}

}  // namespace

GxPmeMaterialSet::~GxPmeMaterialSet() {
    ReleaseTextures();
    ReleaseShaders();
}

void GxPmeMaterialSet::Clear() {
    ReleaseTextures();
    ReleaseShaders();
    m_Materials.clear();
    m_AnimeInfos.Clear();
    m_UseSkin = false;
}

void GxPmeMaterialSet::ClearAnimations() {
    for (auto& material : m_Materials) material->ClearAnimeNodes();
    m_AnimeInfos.Clear();
}

void GxPmeMaterialSet::RemoveAnimation(int32_t index) {
    for (auto& material : m_Materials) material->RemoveAnimeNode(index);
    auto& infos = m_AnimeInfos.m_Infos;
    if (index >= 0 && static_cast<size_t>(index) < infos.size()) infos.erase(infos.begin() + index);
}

bool GxPmeMaterialSet::WriteMtl(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    sync.Value("m_UseSkin", m_UseSkin);
    sync.List("m_MaterialList", "", m_Materials, [&](const std::unique_ptr<GxPmeMaterial>& material) {
        sync.Note(material->Write(writer, false));
    });
    return sync.Ok();
}

bool GxPmeMaterialSet::ReadMtl(GxContentReaderBase& reader, bool renderable) {
    Clear();
    GxContentSyncReader sync(reader);
    sync.Value("m_UseSkin", m_UseSkin);
    sync.Note(GxPmeReadList(reader, "m_MaterialList", [&] {
        // Added before it is read, so a material whose read fails stays in the list.
        m_Materials.push_back(NewMaterial(renderable));
        sync.Note(m_Materials.back()->Read(reader, renderable, m_UseSkin));
    }));
    return sync.Ok() && reader.GetErrorCount() == 0;
}

GxPmeMaterial* GxPmeMaterialSet::AddMaterial(const GxWString& name, bool renderable) {
    m_Materials.push_back(NewMaterial(renderable));
    m_Materials.back()->m_Name = name;
    // The new material still has ID 0 and cannot raise the maximum: beside IDs 4 and 9 it gets 10.
    AssignUniqueID(GetMaterialCount() - 1);
    return m_Materials.back().get();
}

bool GxPmeMaterialSet::WriteMtlAnime(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    sync.Note(m_AnimeInfos.Write(writer));
    sync.List("m_MaterialAnimeList", "", m_Materials, [&](const std::unique_ptr<GxPmeMaterial>& material) {
        sync.Value("m_MaterialName", material->m_Name);
        sync.Value("m_UniqueID", material->m_UniqueID);
        sync.Note(material->WriteAnimeNodes(writer));
    });
    return sync.Ok();
}

int32_t GxPmeMaterialSet::ReadMtlAnime(GxContentReaderBase& reader, bool editable) {
    GxContentSyncReader sync(reader);
    // Adds to the descriptions already there; to replace them, call ClearAnimations first.
    sync.Note(m_AnimeInfos.ReadAppend(reader));
    uint32_t count = 0;
    reader.ListBegin("m_MaterialAnimeList", &count);
    // Entries beyond the materials are not read: the list's end then meets
    // them and fails the read.
    const int64_t entries = std::min<int64_t>(count, m_Materials.size());
    bool matched = false;
    sync.Note(GxPmeReadRecords(reader, entries, [&] {
        GxWString name;
        uint64_t unique_id = 0;
        sync.Value("m_MaterialName", name);  // matching goes by unique ID only
        sync.Value("m_UniqueID", unique_id);
        // The search stops at the first match, so of several materials with the same ID only the
        // first receives the nodes.
        auto found = std::find_if(m_Materials.begin(), m_Materials.end(),
                                  [&](const auto& material) { return material->m_UniqueID == unique_id; });
        if (found != m_Materials.end()) {
            sync.Note((*found)->ReadAnimeNodes(reader, editable));
            matched = true;
        } else {
            // An unmatched entry still has to be read through so that the reader stands at the
            // next one; its nodes go away with this temporary.
            GxPmeMaterial discarded;
            sync.Note(discarded.ReadAnimeNodes(reader, false));
        }
    }));
    reader.ListEnd();
    const int32_t infos = static_cast<int32_t>(m_AnimeInfos.m_Infos.size());
    for (auto& material : m_Materials) {
        const int32_t have = static_cast<int32_t>(material->m_AnimeNodes.size());
        // Empty nodes fill the gap so that each description has a node in the material: with 4
        // descriptions and 1 node, 3 are added. This also happens when the read failed.
        if (have < infos) material->AddAnimeNodes(infos - have, editable);
    }
    if (!sync.Ok() || reader.GetErrorCount() != 0) return 0;
    return matched ? 1 : 2;
}

bool GxPmeMaterialSet::LoadTextures(const GxWString& folder, int32_t mipLevel, GxGpuFormat option) {
    bool ok = true;
    for (auto& material : m_Materials) {
        if (GxPmeMaterialRenderable* renderable = AsRenderable(material)) {
            // The call stands left of && so that the remaining materials are still tried after one
            // has failed.
            ok = renderable->LoadTextures(folder, mipLevel, option) && ok;
        }
    }
    return ok;
}

bool GxPmeMaterialSet::LoadShaders(const GxWString& folder) {
    bool ok = true;
    for (auto& material : m_Materials) {
        if (GxPmeMaterialRenderable* renderable = AsRenderable(material)) {
            ok = renderable->LoadShader(folder, m_UseSkin) && ok;
        }
    }
    return ok;
}

void GxPmeMaterialSet::ReleaseTextures() {
    for (auto& material : m_Materials) {
        if (GxPmeMaterialRenderable* renderable = AsRenderable(material)) renderable->ReleaseTextures();
    }
}

void GxPmeMaterialSet::ReleaseShaders() {
    for (auto& material : m_Materials) {
        if (GxPmeMaterialRenderable* renderable = AsRenderable(material)) renderable->ReleaseShader();
    }
}

// The material's own old ID counts towards the maximum, so it gets a new one even if it already
// had the largest. An index outside the list stores nothing but still returns the ID.
uint64_t GxPmeMaterialSet::AssignUniqueID(int32_t index) {
    uint64_t largest = 0;
    for (auto& material : m_Materials) largest = std::max(largest, material->m_UniqueID);
    const uint64_t id = largest + 1;
    if (GxPmeMaterial* material = GetMaterial(index)) material->m_UniqueID = id;
    return id;
}

// Compares with the hashes last computed or read, not with the current fields. The first match
// wins, and -1 means none.
int32_t GxPmeMaterialSet::FindMaterialIndexByHash(const uint8_t key[16]) const {
    uint64_t high = 0;
    uint64_t low = 0;
    GxPmeHashWords(key, high, low);
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        if (m_Materials[i]->m_Hash_High == high && m_Materials[i]->m_Hash_Low == low)
            return static_cast<int32_t>(i);
    }
    return -1;
}

GxPmeMaterial* GxPmeMaterialSet::FindMaterialByHash(const uint8_t key[16]) const {
    // GetMaterial turns the -1 of a failed search into null.
    return GetMaterial(FindMaterialIndexByHash(key));
}
