// Memory lumps: allocation, appending, the lump record with its vertex layers,
// and the triangle hit tests.
#include <algorithm>
#include <cfloat>

#include "foundation/content_sync.h"
#include "model3d/pme_mesh.h"
#include "model3d/pme_mesh_internal.h"

namespace {

// Keeps a damaged count from reserving more than a few pages up front; the
// arrays still grow to what the data really holds.
constexpr uint32_t kReserveCap = 1u << 16;

// Read copies this into each vertex it creates, so a layer that the record lacks leaves its fields
// at the defaults of GxPmeVertex.
const GxPmeVertex kDefaultVertex{};

// Alpha takes the top byte, then red, green and blue, the order UnpackColor expects: channel bytes
// a 255, r 128, g 0, b 64 give 0xFF800040. Each byte is widened to 32 bits unsigned where it is
// shifted, so alpha cannot run into a sign bit.
uint32_t PackColor(const GxFColor& c) {
    return uint32_t{GxColorChannelByte(c.a)} << 24 | uint32_t{GxColorChannelByte(c.r)} << 16 |
           uint32_t{GxColorChannelByte(c.g)} << 8 | GxColorChannelByte(c.b);
}

// Takes the bytes apart in the order PackColor joined them, but hands them over red first and
// alpha last: 0xFF800040 gives 128/255, 0, 64/255 and an alpha of 1.
GxFColor UnpackColor(uint32_t argb) {
    return GxFColor(static_cast<float>(argb >> 16 & 0xFF) / 255.0f,
                    static_cast<float>(argb >> 8 & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                    static_cast<float>(argb >> 24) / 255.0f);
}

// Read compares this with PeekType for each stored colour to choose between the float form and the
// packed 32-bit form, since the record holds no flag that says which of the two Write used.
constexpr int32_t kFColorTag = 16;

// A layer list of the lump record: `count` elements, each read or written by
// `element(vertex)`. Reading demands exactly `count` stored elements.
template <typename Element>
bool WriteLayer(GxContentWriterBase& writer, const char* key, const std::vector<GxPmeVertex>& vertices,
                Element element) {
    bool ok = writer.ListBegin(key, "", static_cast<uint32_t>(vertices.size()));
    // The call stands before `&& ok`, so a failed element does not keep the later ones from being
    // written; the failure is only remembered.
    for (const GxPmeVertex& v : vertices) ok = element(v) && ok;
    // ListEnd also comes first here, so the list is closed even when an element failed.
    return writer.ListEnd() && ok;
}

// Fills one layer of vertices that exist already. The position list creates them, so it must be
// read before any list that goes through here, and a count that differs from it ends the read
// before an element is touched.
template <typename Element>
bool ReadLayer(GxContentReaderBase& reader, const char* key, std::vector<GxPmeVertex>& vertices,
               Element element) {
    uint32_t count = 0;
    if (!reader.ListBegin(key, &count) || count != vertices.size()) return false;
    // Errors from before this list are taken as the baseline; only a new one stops the loop.
    const int32_t errors = reader.GetErrorCount();
    for (GxPmeVertex& v : vertices) {
        // Tested ahead of each element, so a list that breaks off leaves the remaining vertices at
        // their defaults. An error in the last element is caught by the error count at the end of
        // Read.
        if (reader.IsEnd() || reader.GetErrorCount() != errors) return false;
        element(v);
    }
    return reader.ListEnd();
}

}  // namespace

// Returns the lump to zero counts with empty arrays. Read relies on this when it refuses a record
// early, because zero counts then match the arrays.
void GxPmeLumpMemory::Clear() {
    m_Indices.clear();
    m_Vertices.clear();
    m_PolygonCount = m_VertexIndexCount = m_VertexCount = 0;
    m_MaterialName.clear();
    m_MaterialIndex = 0;
    m_MaterialUniqueID = 0;
    m_UVLayerCount = m_ColorLayerCount = 0;
    m_LayerFlags = 0;
}

// All arguments are checked before anything changes, so a refused call leaves the lump as it was.
// The material and the layer flags are not touched; CopyTo of the GPU lump sets them afterwards.
bool GxPmeLumpMemory::Allocate(int32_t polygons, int32_t indices, int32_t vertices, int32_t uvLayers,
                               int32_t colorLayers) {
    if (polygons < 0 || indices < 0 || vertices < 0 || uvLayers < 0 || uvLayers > kGxPmeMaxUVLayers ||
        colorLayers < 0 || colorLayers > kGxPmeMaxColorLayers) {
        return false;
    }
    // assign overwrites what a reused lump held, where resize would keep the old elements at the
    // front.
    m_Indices.assign(static_cast<size_t>(indices), 0u);
    m_Vertices.assign(static_cast<size_t>(vertices), GxPmeVertex{});
    m_PolygonCount = polygons;
    m_VertexIndexCount = indices;
    m_VertexCount = vertices;
    m_UVLayerCount = uvLayers;
    m_ColorLayerCount = colorLayers;
    return true;
}

void GxPmeLumpMemory::SetMaterial(const GxWString& name, int32_t index, uint64_t uniqueId) {
    m_MaterialName = name;
    m_MaterialIndex = index;
    m_MaterialUniqueID = uniqueId;
}

// Writes into space that Allocate made and returns the slot after the last one written, which
// serves as the start of the next call. With 10 vertices, a start of 4 and a count of 8, slots 4
// to 9 are filled and 10 comes back; the last two source vertices are dropped. A negative start
// counts as 0.
int32_t GxPmeLumpMemory::AppendVertices(const GxPmeVertex* source, const GxMatrix* matrix, bool tangents,
                                        int32_t count, int32_t start) {
    int32_t at = std::max(start, 0);
    for (int32_t i = 0; i < count && at < m_VertexCount; ++i, ++at) {
        GxPmeVertex& v = m_Vertices[static_cast<size_t>(at)];
        // The whole vertex is copied first, so UVs, colours and weights come along unchanged, and
        // so do the tangent and binormal when `tangents` is false.
        v = source[i];
        if (matrix == nullptr) continue;
        source[i].m_Pos.TransformPoint(v.m_Pos, *matrix);
        // Directions are normalised again because a matrix with scale changes their length.
        source[i].m_Normal.TransformNormal(v.m_Normal, *matrix).Normalize(1.0f);
        if (tangents) {
            source[i].m_Tangent.TransformNormal(v.m_Tangent, *matrix).Normalize(1.0f);
            source[i].m_Binormal.TransformNormal(v.m_Binormal, *matrix).Normalize(1.0f);
        }
    }
    return at;
}

// Works like AppendVertices, but moves each index by `base`, the slot where the vertices it refers
// to begin: with a base of 100 the triangle 0, 1, 2 becomes 100, 101, 102. The caller must choose
// a base whose sums stay below m_VertexCount.
int32_t GxPmeLumpMemory::AppendIndices(const uint32_t* source, uint32_t base, int32_t count, int32_t start) {
    int32_t at = std::max(start, 0);
    for (int32_t i = 0; i < count && at < m_VertexIndexCount; ++i, ++at)
        m_Indices[static_cast<size_t>(at)] = base + source[i];
    return at;
}

// The order of values and lists here is the order in which Read asks for them, so both must change
// together. The `layerFlags` argument, not m_LayerFlags, is stored and decides whether tangents
// and skin follow; positions are written whatever it says, and UVs and colours go by their layer
// counts.
bool GxPmeLumpMemory::Write(GxContentWriterBase& writer, uint32_t layerFlags, bool floatColors) const {
    GxContentSyncWriter sync(writer);
    sync.Value("m_VertexLayerFlags", layerFlags);
    sync.Value("m_PolygonCount", m_PolygonCount);
    sync.Value("m_VertexIndexCount", m_VertexIndexCount);
    sync.Value("m_VertexCount", m_VertexCount);
    sync.Value("m_MaterialName", m_MaterialName);
    sync.Value("m_MaterialIndex", m_MaterialIndex);
    sync.Value("m_MaterialUniqueID", m_MaterialUniqueID);
    sync.Value("m_UVLayerCount", m_UVLayerCount);
    sync.Value("m_ColorLayerCount", m_ColorLayerCount);
    // The list length comes from the array while m_VertexIndexCount was stored above from the
    // field. Read demands that the two agree.
    sync.Note(writer.ListBegin("m_VertexIndexAry", "", static_cast<uint32_t>(m_Indices.size())));
    for (uint32_t index : m_Indices) sync.Value("m_Index", index);
    sync.Note(writer.ListEnd());
    sync.Note(WriteLayer(writer, "m_VertexLayerPos", m_Vertices, [&](const GxPmeVertex& v) {
        return writer.WriteVector3("m_Pos", v.m_Pos) && writer.WriteVector3("m_Normal", v.m_Normal);
    }));
    if (layerFlags & GXVERTEX_TANGENT) {
        sync.Note(WriteLayer(writer, "m_VertexLayerTangent", m_Vertices, [&](const GxPmeVertex& v) {
            return writer.WriteVector3("m_Tangent", v.m_Tangent) &&
                   writer.WriteVector3("m_Binormal", v.m_Binormal);
        }));
    }
    // The clamp keeps `l` within the layers a vertex can hold.
    const int32_t uv_layers = std::clamp(m_UVLayerCount, 0, kGxPmeMaxUVLayers);
    if (uv_layers > 0) {
        // The list counts vertices, not UVs: 100 vertices with 2 UV layers give a list of 100
        // elements and 200 m_UV values.
        sync.Note(WriteLayer(writer, "m_VertexLayerUV", m_Vertices, [&](const GxPmeVertex& v) {
            bool ok = true;
            for (int32_t l = 0; l < uv_layers; ++l) ok = writer.WriteVector2("m_UV", v.m_UV[l]) && ok;
            return ok;
        }));
    }
    const int32_t color_layers = std::clamp(m_ColorLayerCount, 0, kGxPmeMaxColorLayers);
    if (color_layers > 0) {
        sync.Note(WriteLayer(writer, "m_VertexLayerColor", m_Vertices, [&](const GxPmeVertex& v) {
            bool ok = true;
            for (int32_t l = 0; l < color_layers; ++l) {
                ok = (floatColors ? writer.WriteFColor("m_Color", v.m_Color[l])
                                  : writer.WriteU32("m_Color", PackColor(v.m_Color[l]))) &&
                     ok;
            }
            return ok;
        }));
    }
    // All four weights and full-width bone indices are stored here, whereas the GPU buffer keeps
    // three weights and one byte per bone.
    if (layerFlags & GXVERTEX_SKIN) {
        sync.Note(WriteLayer(writer, "m_VertexLayerSkin", m_Vertices, [&](const GxPmeVertex& v) {
            return writer.WriteVector4("m_Weight", v.m_Weight) &&
                   writer.WritePoint4("m_AffectBoneIndex", v.m_AffectBoneIndex);
        }));
    }
    return sync.Ok();
}

// Checks the record while reading it and succeeds only if each list has its stated length and the
// indices are in range. After a failure the lump may hold part of the record, so callers go by the
// result, as GxPmeLumpRenderable::Read does before it creates buffers.
bool GxPmeLumpMemory::Read(GxContentReaderBase& reader, int32_t boneCount) {
    Clear();
    m_MaterialIndex = -1;
    GxContentSyncReader sync(reader);
    // Bound to the member so that the stored flags outlive this call: the GPU lump later passes
    // them to CreateBuffers and FillFrom.
    uint32_t& flags = m_LayerFlags;
    sync.Value("m_VertexLayerFlags", flags);
    sync.Value("m_PolygonCount", m_PolygonCount);
    sync.Value("m_VertexIndexCount", m_VertexIndexCount);
    sync.Value("m_VertexCount", m_VertexCount);
    m_MaterialName = reader.GetString("m_MaterialName");
    sync.Value("m_MaterialIndex", m_MaterialIndex);
    sync.Value("m_MaterialUniqueID", m_MaterialUniqueID);
    sync.Value("m_UVLayerCount", m_UVLayerCount);
    sync.Value("m_ColorLayerCount", m_ColorLayerCount);
    // Counts a drawer or a hit test would trust: refused before anything is sized.
    if (m_VertexIndexCount < 0 || m_VertexCount < 0 || m_PolygonCount < 0 ||
        int64_t{m_PolygonCount} * 3 > m_VertexIndexCount || m_UVLayerCount < 0 ||
        m_UVLayerCount > kGxPmeMaxUVLayers || m_ColorLayerCount < 0 ||
        m_ColorLayerCount > kGxPmeMaxColorLayers || !sync.Ok()) {
        // Ten polygons with 29 indices end here, as 10 * 3 is more than 29. The product is taken
        // in 64 bits because 800,000,000 * 3 would overflow 32. The arrays are still empty, so
        // zero counts keep them in step.
        m_PolygonCount = m_VertexIndexCount = m_VertexCount = m_UVLayerCount = m_ColorLayerCount = 0;
        return false;
    }
    // The index list and the position list must hold exactly their counts;
    // both arrays grow with what is read, never from the stored count alone.
    uint32_t count = 0;
    bool ok =
        reader.ListBegin("m_VertexIndexAry", &count) && count == static_cast<uint32_t>(m_VertexIndexCount);
    m_Indices.reserve(std::min(count, kReserveCap));
    for (uint32_t i = 0; ok && i < count; ++i) {
        // Looking for the end before each element stops a list whose header promises millions at
        // the first one missing.
        if (reader.IsEnd() || !sync.Ok()) {
            ok = false;
            break;
        }
        m_Indices.push_back(reader.GetU32("m_Index"));
    }
    ok = ok && reader.ListEnd();
    // `ok` stands first, so no further list is opened once one has failed.
    ok = ok && reader.ListBegin("m_VertexLayerPos", &count) && count == static_cast<uint32_t>(m_VertexCount);
    if (ok) m_Vertices.reserve(std::min(count, kReserveCap));
    for (uint32_t i = 0; ok && i < count; ++i) {
        if (reader.IsEnd() || !sync.Ok()) {
            ok = false;
            break;
        }
        // A copy of the default vertex writes each byte once (an empty
        // emplace_back zero-fills the record before its defaults).
        m_Vertices.push_back(kDefaultVertex);
        // This reference holds only until the next push_back, which may move the array.
        GxPmeVertex& v = m_Vertices.back();
        sync.Value("m_Pos", v.m_Pos);
        sync.Value("m_Normal", v.m_Normal);
    }
    ok = ok && reader.ListEnd();
    if (ok && (flags & GXVERTEX_TANGENT)) {
        ok = ReadLayer(reader, "m_VertexLayerTangent", m_Vertices, [&](GxPmeVertex& v) {
            sync.Value("m_Tangent", v.m_Tangent);
            sync.Value("m_Binormal", v.m_Binormal);
        });
    }
    if (ok && m_UVLayerCount > 0) {
        ok = ReadLayer(reader, "m_VertexLayerUV", m_Vertices, [&](GxPmeVertex& v) {
            for (int32_t l = 0; l < m_UVLayerCount; ++l) sync.Value("m_UV", v.m_UV[l]);
        });
    }
    if (ok && m_ColorLayerCount > 0) {
        ok = ReadLayer(reader, "m_VertexLayerColor", m_Vertices, [&](GxPmeVertex& v) {
            for (int32_t l = 0; l < m_ColorLayerCount; ++l) {
                // The form is looked up for each colour, so one list may mix both. A packed colour
                // that cannot be read leaves the vertex its default.
                if (reader.PeekType() == kFColorTag) {
                    sync.Value("m_Color", v.m_Color[l]);
                } else {
                    uint32_t argb = 0;
                    if (reader.ReadU32("m_Color", &argb)) v.m_Color[l] = UnpackColor(argb);
                }
            }
        });
    }
    if (ok && (flags & GXVERTEX_SKIN)) {
        ok = ReadLayer(reader, "m_VertexLayerSkin", m_Vertices, [&](GxPmeVertex& v) {
            sync.Value("m_Weight", v.m_Weight);
            sync.Value("m_AffectBoneIndex", v.m_AffectBoneIndex);
        });
    }
    // Every index names a vertex, every bone index an entry of the mesh's
    // table that fits the byte the skinning shader receives (-1: none).
    if (ok) {
        // With no vertices, any index fails this test, while an empty index list passes.
        for (uint32_t index : m_Indices) ok = ok && index < static_cast<uint32_t>(m_VertexCount);
        // Only a skin layer's indices were read: without one the vertices
        // keep their defaults, which name no bone.
        const int32_t bone_limit = std::min(boneCount, kGxPmeMaxBoneIndex + 1);
        for (size_t i = 0; (flags & GXVERTEX_SKIN) && i < m_Vertices.size(); ++i) {
            const GxPoint4& bones = m_Vertices[i].m_AffectBoneIndex;
            for (int32_t b : {bones.x, bones.y, bones.z, bones.w}) ok = ok && b >= -1 && b < bone_limit;
        }
    }
    if (!ok || m_Indices.size() != static_cast<size_t>(m_VertexIndexCount) ||
        m_Vertices.size() != static_cast<size_t>(m_VertexCount)) {
        // What the counts say must match the arrays, whatever was read.
        m_Indices.resize(static_cast<size_t>(std::min<int64_t>(m_Indices.size(), m_VertexIndexCount)));
        // If 8 indices were read, at most 2 polygons remain, since 8 / 3 truncates to 2. The index
        // values themselves are not repaired.
        m_VertexIndexCount = static_cast<int32_t>(m_Indices.size());
        m_VertexCount = static_cast<int32_t>(m_Vertices.size());
        m_PolygonCount = std::min(m_PolygonCount, m_VertexIndexCount / 3);
        return false;
    }
    // The reader's total must be zero, so an error from before this record also makes the result
    // false.
    return sync.Ok() && reader.GetErrorCount() == 0;
}

bool GxPmeLumpMemory::HitTest(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                              float& distance) const {
    // The smaller of the stated polygons and the whole triangles in the index array, so the index
    // accessor below stays inside the array even where Allocate was given more polygons than its
    // indices can form.
    const int32_t triangles = std::min(m_PolygonCount, static_cast<int32_t>(m_Indices.size() / 3));
    // The two accessors let memory lumps and GPU lumps share one search. The position accessor
    // does not check its argument, which is why the vertex count is handed over as well.
    return GxPmeTrianglesHitAny(
        side, ray, maxDist, minDist, triangles, static_cast<uint32_t>(m_Vertices.size()),
        [this](int32_t i) { return m_Indices[static_cast<size_t>(i)]; },
        [this](uint32_t v) -> const GxVector3& { return m_Vertices[v].m_Pos; }, distance);
}

// Uses the same accessors and triangle limit as HitTest, but fills a GxPmeHit instead of a bare
// distance.
bool GxPmeLumpMemory::HitTestNearest(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                                     GxPmeHit& best) const {
    const int32_t triangles = std::min(m_PolygonCount, static_cast<int32_t>(m_Indices.size() / 3));
    return GxPmeTrianglesHitNearest(
        side, ray, maxDist, minDist, triangles, static_cast<uint32_t>(m_Vertices.size()),
        [this](int32_t i) { return m_Indices[static_cast<size_t>(i)]; },
        [this](uint32_t v) -> const GxVector3& { return m_Vertices[v].m_Pos; }, best);
}
