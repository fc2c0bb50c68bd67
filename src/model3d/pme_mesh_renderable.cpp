// The GPU mesh part: its lumps, their records, exparam records, counts and
// hit tests.
#include "model3d/pme_mesh_renderable.h"

#include "foundation/content_sync.h"
#include "foundation/log.h"
#include "model3d/pme_mesh_internal.h"
#include "model3d/pme_record_sync.h"

// Loads, stores, copies and sizes a mesh whose lumps keep their geometry in device buffers.
// Reading the lumps replaces the list and lets each lump build itself from its own record. The
// exparam record only adds a layer to lumps already there, so it has to be read after them.
// ReadExparam raises the mesh's layer flag last, once each lump in the record has its buffer and
// data.
template class GxPmeLumpMesh<GxPmeLumpRenderable>;

bool GxPmeMeshRenderable::ReadLumps(GxContentReaderBase& reader) {
    // Cleared ahead of the bone check, so a refused mesh ends with no lumps.
    ClearLumps();
    // The skinning shader holds at most 32 bone matrices: a larger table
    // could not be drawn as stored, so no buffer is made for it.
    if (GetLocalBoneCount() > kGxPmeMaxShaderBones) {
        GxPrintError(u"Error/GxPmeMeshRenderable::ReadLumps Too many bones(%s/%d)\n", m_Name,
                     GetLocalBoneCount());
        return false;
    }
    GxContentSyncReader sync(reader);
    sync.Note(GxPmeReadList(reader, "m_LumpAry", [&] {
        m_Lumps.push_back(std::make_unique<GxPmeLumpRenderable>());
        sync.Note(m_Lumps.back()->Read(reader, *this));
    }));
    return sync.Ok();
}

bool GxPmeMeshRenderable::WriteExparam(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    const bool has = (m_VertexLayerFlags & GXVERTEX_EXPARAM) != 0;
    sync.Value("m_ExparamFlags", has);
    if (has) {
        sync.List("m_LumpAry", "", m_Lumps, [&](const std::unique_ptr<GxPmeLumpRenderable>& lump) {
            sync.Note(lump->WriteLayerExparam(writer));
        });
    }
    return sync.Ok();
}

bool GxPmeMeshRenderable::ReadExparam(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    bool has = false;
    sync.Value("m_ExparamFlags", has);
    if (!has) return sync.Ok() && reader.GetErrorCount() == 0;
    uint32_t lumps = 0;
    const uint32_t flags = m_VertexLayerFlags | GXVERTEX_EXPARAM;
    // The record may list fewer lumps than the mesh holds but not more, because l indexes m_Lumps.
    bool ok = reader.ListBegin("m_LumpAry", &lumps) && lumps <= m_Lumps.size();
    for (uint32_t l = 0; ok && l < lumps; ++l) {
        ok = m_Lumps[l]->AddBufferExparam(flags, m_Name) && m_Lumps[l]->ReadLayerExparam(reader);
    }
    // ListEnd stands first so that it runs after a failure too; && would skip it the other way
    // round.
    ok = reader.ListEnd() && ok;
    if (ok) m_VertexLayerFlags = flags;
    return ok && sync.Ok() && reader.GetErrorCount() == 0;
}

bool GxPmeMeshRenderable::CopyFrom(const GxPmeMeshBase& source, GxPmeSkeletonNode* node) {
    return GxPmeCopyMeshRecord(*this, source, node);
}

uint32_t GxPmeMeshRenderable::GetGpuMemorySize() const {
    uint32_t sum = 0;
    for (const auto& lump : m_Lumps) sum += lump->GetGpuMemorySize();
    return sum;
}
