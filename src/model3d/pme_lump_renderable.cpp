// GPU lumps: buffers and their declaration, filling them from and reading
// them back into memory lumps, the lump record, streams and hit tests.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/content_sync.h"
#include "foundation/log.h"
#include "graphics/device_report.h"
#include "graphics/graphics_state.h"
#include "model3d/pme_mesh_internal.h"
#include "model3d/pme_mesh_renderable.h"
#include "model3d/pme_snapshot.h"
#include "platform/gpu/gpu_device.h"

namespace {

// At most 19 elements: the list of 8 UV and 4 colour layers with every other
// layer needs exactly that.
constexpr size_t kMaxElements = 19;

// A colour channel 0 to 1 as its byte, truncated (values outside clamped).
uint32_t ChannelByte(float channel) {
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // becomes 0 and never reaches the cast.
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    return static_cast<uint32_t>(channel * 255.0f);
}

// Packs in the order that UnpackColor below takes apart: alpha 1, red 0.5 and no green or blue
// give 0xFF7F0000, because 127.5 is cut to 127. FillFrom stores this value for each colour layer.
uint32_t PackColor(const GxFColor& c) {
    return ChannelByte(c.a) << 24 | ChannelByte(c.r) << 16 | ChannelByte(c.g) << 8 | ChannelByte(c.b);
}

// Colours come back in steps of 1/255, so a red of 0.5 that was packed as 127 returns as about
// 0.498.
GxFColor UnpackColor(uint32_t argb) {
    return GxFColor(static_cast<float>(argb >> 16 & 0xFF) / 255.0f,
                    static_cast<float>(argb >> 8 & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                    static_cast<float>(argb >> 24) / 255.0f);
}

// A bone index as its byte: -1 (none) is 255, which no table of at most 32
// bones can name.
uint8_t BoneByte(int32_t index) {
    // The upper limit is tested before the cast because narrowing wraps: 256 would turn into bone
    // 0.
    return index < 0 || index > kGxPmeMaxBoneIndex ? 0xFF : static_cast<uint8_t>(index);
}
// Reverses BoneByte for CopyTo. An index that was too large for the table was stored as 255 too,
// so it also returns as -1.
int32_t BoneFromByte(uint8_t byte) {
    return byte == 0xFF ? -1 : byte;
}

// memcpy works at any address, aligned for T or not. The number of bytes written follows from the
// argument's type, so callers cast to the width the buffer layout has, as FillFrom does for 16-bit
// indices.
template <typename T>
void Put(uint8_t* at, const T& value) {
    std::memcpy(at, &value, sizeof value);
}
template <typename T>
T Get(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Vectors travel as their plain floats (the maths types may be padded).
void PutVector(uint8_t* at, const GxVector3& v) {
    const float f[3] = {v.x, v.y, v.z};
    std::memcpy(at, f, sizeof f);
}
void PutVector(uint8_t* at, const GxVector2& v) {
    const float f[2] = {v.x, v.y};
    std::memcpy(at, f, sizeof f);
}
GxVector3 GetVector3(const uint8_t* at) {
    float f[3];
    std::memcpy(f, at, sizeof f);
    return GxVector3(f[0], f[1], f[2]);
}
GxVector2 GetVector2(const uint8_t* at) {
    float f[2];
    std::memcpy(f, at, sizeof f);
    return GxVector2(f[0], f[1]);
}

// A locked range of a buffer, unlocked when it goes.
class Locked {
public:
    // Offset 0 and size 0 ask for the whole buffer. A null buffer is accepted and gives a null
    // Data(), so callers need one test for both a missing buffer and a failed lock.
    Locked(GxGpuBuffer* buffer, uint32_t flags) : m_Buffer(buffer) {
        // The pointer is reset after a failure because the destructor takes a non-null pointer as
        // proof that there is a lock to release.
        if (m_Buffer && GxGpuFailed(m_Buffer->Lock(0, 0, &m_Data, flags))) m_Data = nullptr;
    }
    ~Locked() {
        if (m_Data) m_Buffer->Unlock();
    }
    // A copy would unlock the same buffer a second time.
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    uint8_t* Data() const { return static_cast<uint8_t*>(m_Data); }

private:
    GxGpuBuffer* m_Buffer;
    void* m_Data = nullptr;
};

GxWString DeviceError(GxGpuResult code) {
    return GxGraphics::GetErrorText(code);
}

}  // namespace

// Bytes per vertex of one layer's buffer. CreateBuffers sizes with it, FillFrom and CopyTo step
// with it, and BindStreams reports it to the device, so it must agree with the offsets that
// BuildElements declares.
uint32_t GxPmeLayerStride(int32_t layer, int32_t uvLayers, int32_t colorLayers) {
    switch (layer) {
        case GXLAYER_POSITION:
        case GXLAYER_TANGENT:
            // Two vectors of three floats: position and normal, or tangent and binormal, 12 bytes
            // each.
            return 24;
        case GXLAYER_UV:
            // Each UV layer takes two floats, so 3 layers give 24 bytes. A negative count is
            // clamped to 0 before the conversion to unsigned could make it huge.
            return 8 * static_cast<uint32_t>(std::clamp(uvLayers, 0, kGxPmeMaxUVLayers));
        case GXLAYER_COLOR:
            return 4 * static_cast<uint32_t>(std::clamp(colorLayers, 0, kGxPmeMaxColorLayers));
        case GXLAYER_SKIN:
            // Three float weights take 12 bytes, and four bone indices of one byte each take the
            // rest.
            return 16;
        case GXLAYER_EXPARAM:
            return 4;
        default:
            return 0;
    }
}

// ---------------------------------------------------------------------------
// Life and buffers

void GxPmeLumpRenderable::Clear() {
    m_PolygonCount = m_VertexIndexCount = m_VertexCount = 0;
    m_MaterialName.clear();
    m_MaterialIndex = 0;
    m_MaterialUniqueID = 0;
    m_UVLayerCount = m_ColorLayerCount = 0;
    m_IndexFormat = GxGpuFormat::INDEX32;
    // Zero is a valid stream number, not the -1 that BuildElements uses for an absent layer.
    // BindStreams still binds nothing after this, because the declaration is released as well.
    std::fill(std::begin(m_LayerStreams), std::end(m_LayerStreams), 0);
    ReleaseBuffers();
}

// Leaves the counts and the material alone, which lets CreateBuffers call it first and then size
// the new buffers from those counts.
void GxPmeLumpRenderable::ReleaseBuffers() {
    m_Declaration.Reset();
    for (auto& buffer : m_VertexBuffers) buffer.Reset();
    m_IndexBuffer.Reset();
}

// Adds up the sizes the device reports rather than computing them from the counts. A buffer that
// is absent or cannot be described adds nothing.
uint32_t GxPmeLumpRenderable::GetGpuMemorySize() const {
    uint32_t sum = 0;
    for (const auto& buffer : m_VertexBuffers) {
        GxGpuVertexBufferDesc desc;
        if (buffer && GxGpuSucceeded(buffer->GetDesc(&desc))) sum += desc.size;
    }
    GxGpuIndexBufferDesc desc;
    if (m_IndexBuffer && GxGpuSucceeded(m_IndexBuffer->GetDesc(&desc))) sum += desc.size;
    return sum;
}

// Gives each layer in use its own stream, numbered without gaps in the order below. Position,
// tangent, skin and the extra float go by `layerFlags`, colours and UVs by their counts. Position
// and skin with one UV layer give position stream 0, UV stream 1 and skin stream 2; the others
// stay -1.
bool GxPmeLumpRenderable::BuildElements(uint32_t layerFlags, std::vector<GxGpuVertexElement>* elements,
                                        int32_t streams[6]) const {
    elements->clear();
    // Done before the counts are checked, so a refused layout leaves all layers marked absent.
    std::fill(streams, streams + kGxPmeLumpLayerCount, -1);
    if (m_UVLayerCount < 0 || m_UVLayerCount > kGxPmeMaxUVLayers || m_ColorLayerCount < 0 ||
        m_ColorLayerCount > kGxPmeMaxColorLayers) {
        return false;
    }
    uint16_t next = 0;
    // `next` is captured by reference and raised only after a layer's last element, which puts the
    // elements of one layer in the same stream.
    auto add = [&](uint16_t offset, uint8_t type, uint8_t usage, uint8_t index) {
        elements->push_back({next, offset, type, 0, usage, index});
    };
    if (layerFlags & GXVERTEX_POSITION) {
        add(0, kGxGpuDeclTypeFloat3, kGxGpuDeclUsagePosition, 0);
        add(12, kGxGpuDeclTypeFloat3, kGxGpuDeclUsageNormal, 0);
        streams[GXLAYER_POSITION] = next++;
    }
    if (layerFlags & GXVERTEX_TANGENT) {
        add(0, kGxGpuDeclTypeFloat3, kGxGpuDeclUsageTangent, 0);
        add(12, kGxGpuDeclTypeFloat3, kGxGpuDeclUsageBinormal, 0);
        streams[GXLAYER_TANGENT] = next++;
    }
    if (m_ColorLayerCount > 0) {
        // Colour layer i starts at byte 4 * i and carries usage index i, the place where FillFrom
        // writes it: the third layer sits at byte 8.
        for (int32_t i = 0; i < m_ColorLayerCount; ++i)
            add(static_cast<uint16_t>(4 * i), kGxGpuDeclTypeColor, kGxGpuDeclUsageColor,
                static_cast<uint8_t>(i));
        streams[GXLAYER_COLOR] = next++;
    }
    if (m_UVLayerCount > 0) {
        for (int32_t i = 0; i < m_UVLayerCount; ++i)
            add(static_cast<uint16_t>(8 * i), kGxGpuDeclTypeFloat2, kGxGpuDeclUsageTexCoord,
                static_cast<uint8_t>(i));
        streams[GXLAYER_UV] = next++;
    }
    if (layerFlags & GXVERTEX_SKIN) {
        // Only three weights are declared; the fourth is implied, and CopyTo restores it. The bone
        // bytes follow at offset 12.
        add(0, kGxGpuDeclTypeFloat3, kGxGpuDeclUsageBlendWeight, 0);
        add(12, kGxGpuDeclTypeUByte4, kGxGpuDeclUsageBlendIndices, 0);
        streams[GXLAYER_SKIN] = next++;
    }
    if (layerFlags & GXVERTEX_EXPARAM) {
        add(0, kGxGpuDeclTypeFloat1, kGxGpuDeclUsagePSize, 0);
        streams[GXLAYER_EXPARAM] = next++;
    }
    // The full layout is 2 position, 2 tangent, 4 colour, 8 UV and 2 skin elements plus the extra
    // float, 19 in all. A layout with no layer is refused too.
    return !elements->empty() && elements->size() <= kMaxElements;
}

// Sets m_LayerStreams as well as the declaration, so the stream numbers change together with it.
// The two messages come from the caller because CreateBuffers and AddBufferExparam report under
// their own names.
bool GxPmeLumpRenderable::CreateDeclaration(uint32_t layerFlags, const GxWString& name,
                                            const char16_t* elementMessage,
                                            const char16_t* declarationMessage) {
    std::vector<GxGpuVertexElement> elements;
    if (!BuildElements(layerFlags, &elements, m_LayerStreams)) {
        GxPrintError(elementMessage, name);
        return false;
    }
    // The end marker is added after the size check in BuildElements and is not part of the 19.
    elements.push_back(kGxGpuDeclEnd);
    GxGpuDevice* device = GxGraphics::Device();
    // A missing device is turned into an error code, so it takes the same path as a refused
    // declaration. Success therefore also tells the callers that a device exists.
    const GxGpuResult result = device ? device->CreateVertexDeclaration(elements.data(), m_Declaration.Out())
                                      : kGxGpuErrInvalidDevice;
    if (GxGpuFailed(result)) {
        GxPrintError(declarationMessage, name, DeviceError(result));
        m_Declaration.Reset();
        return false;
    }
    return true;
}

// Expects the vertex, index and layer counts to be set already. The declaration comes first
// because it decides which layers have a stream and so need a buffer. The result is all or
// nothing: on failure no buffer stays behind.
bool GxPmeLumpRenderable::CreateBuffers(uint32_t layerFlags, const GxWString& name) {
    ReleaseBuffers();
    if (!CreateDeclaration(layerFlags, name, u"Error/GxPmeLumpRenderable::CreateVertexElement Failed(%s)\n",
                           u"Error/GxPmeLumpRenderable::CreateVertexDeclaration Failed(%s/%s)\n")) {
        return false;
    }
    // Needs no null test, as CreateDeclaration has just succeeded with this device.
    GxGpuDevice* device = GxGraphics::Device();
    bool ok = true;
    // 32-bit indices whenever a vertex could be past what 16 bits name,
    // whatever the device's limit says: no index is ever cut.
    m_IndexFormat = GxGraphics::State().caps.maxVertexIndex > 0x10000 || m_VertexCount > 65536
                        ? GxGpuFormat::INDEX32
                        : GxGpuFormat::INDEX16;
    const uint32_t indexBytes = m_IndexFormat == GxGpuFormat::INDEX32 ? 4 : 2;
    if (m_VertexIndexCount > 0) {
        const GxGpuResult result =
            device->CreateIndexBuffer(static_cast<uint32_t>(m_VertexIndexCount) * indexBytes, 0,
                                      m_IndexFormat, GxGpuPool::Managed, m_IndexBuffer.Out());
        if (GxGpuFailed(result)) {
            GxPrintError(u"Error/GxPmeLumpRenderable::CreateIndexBuffer Failed(%s/%s)\n", name,
                         DeviceError(result));
            // Creation goes on after a failure, so the log names each buffer that could not be
            // made, not just the first.
            ok = false;
        }
    }
    struct Layer {
        int32_t layer;
        const char16_t* message;
    };
    // clang-format off
    static constexpr Layer kOrder[] = {
        {GXLAYER_POSITION, u"Error/CreateVertexBuffer Failed(GxVertexLayer_POSITION/%s/%s)\n"},
        {GXLAYER_TANGENT, u"Error/CreateVertexBuffer Failed(GxVertexLayer_TANGENT/%s/%s)\n"},
        {GXLAYER_SKIN, u"Error/CreateVertexBuffer Failed(GxVertexLayer_SKIN/%s/%s)\n"},
        {GXLAYER_EXPARAM, u"Error/GxPmeLumpRenderable::CreateVertexBuffer Failed(GxVertexLayer_EXPARAM/%s/%s)\n"},
        {GXLAYER_UV, u"Error/GxPmeLumpRenderable::CreateVertexBuffer Failed(GxVertexLayer_UV/%s/%s)\n"},
        {GXLAYER_COLOR, u"Error/GxPmeLumpRenderable::CreateVertexBuffer Failed(GxVertexLayer_COLOR/%s/%s)\n"},
    };
    // clang-format on
    for (const Layer& l : kOrder) {
        // A lump without vertices still succeeds, with a declaration and no vertex buffers.
        if (m_LayerStreams[l.layer] < 0 || m_VertexCount <= 0) continue;
        // Computed in 64 bits: 8 UV layers take 64 bytes, and 70,000,000 such vertices need
        // 4,480,000,000 bytes, more than 32 bits hold. Such a size is reported as out of video
        // memory instead of being cut to a small buffer.
        const uint64_t bytes =
            uint64_t{GxPmeLayerStride(l.layer, m_UVLayerCount, m_ColorLayerCount)} * uint64_t(m_VertexCount);
        const GxGpuResult result =
            bytes > UINT32_MAX
                ? kGxGpuErrOutOfVideoMemory
                : device->CreateVertexBuffer(static_cast<uint32_t>(bytes), 0, 0, GxGpuPool::Managed,
                                             m_VertexBuffers[l.layer].Out());
        if (GxGpuFailed(result)) {
            GxPrintError(l.message, name, DeviceError(result));
            ok = false;
        }
    }
    if (!ok) ReleaseBuffers();
    return ok;
}

// Negative counts become 0 here, while the layer counts are passed on as given, for BuildElements
// to refuse if out of range. The new buffers are not filled; that is left to FillFrom or the lock
// methods.
bool GxPmeLumpRenderable::Create(int32_t polygons, int32_t indices, int32_t vertices, uint32_t layerFlags,
                                 int32_t uvLayers, int32_t colorLayers, const GxWString& name) {
    m_PolygonCount = std::max(polygons, 0);
    m_VertexIndexCount = std::max(indices, 0);
    m_VertexCount = std::max(vertices, 0);
    m_UVLayerCount = uvLayers;
    m_ColorLayerCount = colorLayers;
    return CreateBuffers(layerFlags, name);
}

// Replaces the buffer of the extra float and leaves the other vertex buffers and their contents in
// place. The declaration is rebuilt from nothing, so `layerFlags` must name all the layers the
// lump has, not just the new one.
bool GxPmeLumpRenderable::AddBufferExparam(uint32_t layerFlags, const GxWString& name) {
    m_Declaration.Reset();
    m_VertexBuffers[GXLAYER_EXPARAM].Reset();
    if (!CreateDeclaration(
            layerFlags, name,
            u"Error/GxPmeLumpRenderable::CreateVertexElement(AddBufferExparam) Failed(%s)\n",
            u"Error/GxPmeLumpRenderable::CreateVertexDeclaration(AddBufferExparam) Failed(%s/%s)\n")) {
        return false;
    }
    // Without the flag the call removes the layer: the old buffer is gone and the new declaration
    // no longer mentions it.
    if (!(layerFlags & GXVERTEX_EXPARAM) || m_VertexCount <= 0) return true;
    const GxGpuResult result =
        GxGraphics::Device()->CreateVertexBuffer(static_cast<uint32_t>(m_VertexCount) * 4, 0, 0,
                                                 GxGpuPool::Managed, m_VertexBuffers[GXLAYER_EXPARAM].Out());
    if (GxGpuFailed(result)) {
        GxPrintError(
            u"Error/GxPmeLumpRenderable::CreateVertexBuffer(AddBufferExparam) "
            u"Failed(GxVertexLayer_EXPARAM/%s/%s)\n",
            name, DeviceError(result));
        // A failure here drops all buffers, not just the new one, so the caller has to create and
        // fill the lump again.
        ReleaseBuffers();
        return false;
    }
    return true;
}

void GxPmeLumpRenderable::SetMaterial(const GxWString& name, int32_t index, uint64_t uniqueId) {
    m_MaterialName = name;
    m_MaterialIndex = index;
    m_MaterialUniqueID = uniqueId;
}

// ---------------------------------------------------------------------------
// Locks

bool GxPmeLumpRenderable::LockIndexBuffer(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    // False when there is no buffer, in which case `data` is not written. Each successful lock
    // needs its own UnlockIndexBuffer.
    return m_IndexBuffer && GxGpuSucceeded(m_IndexBuffer->Lock(offset, size, data, flags));
}

bool GxPmeLumpRenderable::UnlockIndexBuffer() {
    return m_IndexBuffer && GxGpuSucceeded(m_IndexBuffer->Unlock());
}

bool GxPmeLumpRenderable::LockVertexBuffer(int32_t layer, uint32_t offset, uint32_t size, void** data,
                                           uint32_t flags) {
    // The range is tested first because `layer` is used directly as an array index.
    if (layer < 0 || layer >= kGxPmeLumpLayerCount || !m_VertexBuffers[layer]) return false;
    return GxGpuSucceeded(m_VertexBuffers[layer]->Lock(offset, size, data, flags));
}

bool GxPmeLumpRenderable::UnlockVertexBuffer(int32_t layer) {
    if (layer < 0 || layer >= kGxPmeLumpLayerCount || !m_VertexBuffers[layer]) return false;
    return GxGpuSucceeded(m_VertexBuffers[layer]->Unlock());
}

// ---------------------------------------------------------------------------
// Filling and reading back

bool GxPmeLumpRenderable::FillFrom(const GxPmeLumpMemory& memory, uint32_t layerFlags) {
    const size_t vertices = std::min<size_t>(memory.m_Vertices.size(), static_cast<size_t>(m_VertexCount));
    const size_t indices = std::min<size_t>(memory.m_Indices.size(), static_cast<size_t>(m_VertexIndexCount));
    bool ok = true;
    if (indices > 0) {
        Locked lock(m_IndexBuffer.Get(), 0);
        // A missing index buffer counts as a failure when there are indices to store, unlike a
        // missing vertex layer, which `fill` passes over.
        ok = lock.Data() != nullptr;
        for (size_t i = 0; ok && i < indices; ++i) {
            if (m_IndexFormat == GxGpuFormat::INDEX32) {
                Put(lock.Data() + i * 4, memory.m_Indices[i]);
            } else {
                // The cast loses nothing for indices that name this lump's vertices, because
                // CreateBuffers picks 16 bits only for at most 65,536 of them.
                Put(lock.Data() + i * 2, static_cast<uint16_t>(memory.m_Indices[i]));
            }
        }
    }
    // Steps through one layer with its stride and lets `write` place a single vertex. A failed
    // lock clears `ok` but does not keep the later layers from being filled.
    auto fill = [&](int32_t layer, auto write) {
        if (vertices == 0 || !m_VertexBuffers[layer]) return;
        Locked lock(m_VertexBuffers[layer].Get(), 0);
        if (!lock.Data()) {
            ok = false;
            return;
        }
        const uint32_t stride = GxPmeLayerStride(layer, m_UVLayerCount, m_ColorLayerCount);
        for (size_t i = 0; i < vertices; ++i) write(lock.Data() + i * stride, memory.m_Vertices[i]);
    };
    fill(GXLAYER_POSITION, [](uint8_t* at, const GxPmeVertex& v) {
        PutVector(at, v.m_Pos);
        PutVector(at + 12, v.m_Normal);
    });
    if (layerFlags & GXVERTEX_TANGENT) {
        fill(GXLAYER_TANGENT, [](uint8_t* at, const GxPmeVertex& v) {
            PutVector(at, v.m_Tangent);
            PutVector(at + 12, v.m_Binormal);
        });
    }
    fill(GXLAYER_UV, [&](uint8_t* at, const GxPmeVertex& v) {
        for (int32_t l = 0; l < m_UVLayerCount; ++l) PutVector(at + 8 * l, v.m_UV[l]);
    });
    fill(GXLAYER_COLOR, [&](uint8_t* at, const GxPmeVertex& v) {
        for (int32_t l = 0; l < m_ColorLayerCount; ++l) Put(at + 4 * l, PackColor(v.m_Color[l]));
    });
    if (layerFlags & GXVERTEX_SKIN) {
        fill(GXLAYER_SKIN, [](uint8_t* at, const GxPmeVertex& v) {
            // The fourth weight has no room in the layout. CopyTo computes it as what is missing
            // to 1, so it survives the round trip only if the four add up to 1.
            Put(at, v.m_Weight.x);
            Put(at + 4, v.m_Weight.y);
            Put(at + 8, v.m_Weight.z);
            const uint8_t bones[4] = {BoneByte(v.m_AffectBoneIndex.x), BoneByte(v.m_AffectBoneIndex.y),
                                      BoneByte(v.m_AffectBoneIndex.z), BoneByte(v.m_AffectBoneIndex.w)};
            std::memcpy(at + 12, bones, 4);
        });
    }
    if (layerFlags & GXVERTEX_EXPARAM) {
        fill(GXLAYER_EXPARAM, [](uint8_t* at, const GxPmeVertex& v) { Put(at, v.m_Exparam); });
    }
    return ok;
}

// Rebuilds a memory lump from the buffers, the reverse of FillFrom. Colours, bone indices and the
// fourth weight return in the reduced form the buffers hold. `layerFlags` is only noted in the
// result; the buffers that exist decide what is read.
bool GxPmeLumpRenderable::CopyTo(GxPmeLumpMemory& memory, uint32_t layerFlags) const {
    if (!memory.Allocate(m_PolygonCount, m_VertexIndexCount, m_VertexCount, m_UVLayerCount,
                         m_ColorLayerCount))
        return false;
    memory.SetMaterial(m_MaterialName, m_MaterialIndex, m_MaterialUniqueID);
    memory.m_LayerFlags = layerFlags;
    bool ok = true;
    // Allocate has just given the arrays the lump's own counts, so the loops below run over the
    // array sizes.
    if (m_VertexIndexCount > 0) {
        Locked lock(m_IndexBuffer.Get(), kGxGpuLockReadOnly);
        ok = lock.Data() != nullptr;
        for (size_t i = 0; ok && i < memory.m_Indices.size(); ++i) {
            memory.m_Indices[i] = m_IndexFormat == GxGpuFormat::INDEX32 ? Get<uint32_t>(lock.Data() + i * 4)
                                                                        : Get<uint16_t>(lock.Data() + i * 2);
        }
    }
    // A layer without a buffer is no error: its fields keep the defaults that Allocate gave them.
    auto read = [&](int32_t layer, auto take) {
        if (memory.m_Vertices.empty() || !m_VertexBuffers[layer]) return;
        Locked lock(m_VertexBuffers[layer].Get(), kGxGpuLockReadOnly);
        if (!lock.Data()) {
            ok = false;
            return;
        }
        const uint32_t stride = GxPmeLayerStride(layer, m_UVLayerCount, m_ColorLayerCount);
        for (size_t i = 0; i < memory.m_Vertices.size(); ++i)
            take(lock.Data() + i * stride, memory.m_Vertices[i]);
    };
    read(GXLAYER_POSITION, [](const uint8_t* at, GxPmeVertex& v) {
        v.m_Pos = GetVector3(at);
        v.m_Normal = GetVector3(at + 12);
    });
    read(GXLAYER_TANGENT, [](const uint8_t* at, GxPmeVertex& v) {
        v.m_Tangent = GetVector3(at);
        v.m_Binormal = GetVector3(at + 12);
    });
    read(GXLAYER_UV, [&](const uint8_t* at, GxPmeVertex& v) {
        for (int32_t l = 0; l < m_UVLayerCount; ++l) v.m_UV[l] = GetVector2(at + 8 * l);
    });
    read(GXLAYER_COLOR, [&](const uint8_t* at, GxPmeVertex& v) {
        for (int32_t l = 0; l < m_ColorLayerCount; ++l) v.m_Color[l] = UnpackColor(Get<uint32_t>(at + 4 * l));
    });
    read(GXLAYER_SKIN, [](const uint8_t* at, GxPmeVertex& v) {
        // Weights of 0.5, 0.25 and 0.125 leave 0.125 for the fourth.
        const float w0 = Get<float>(at);
        const float w1 = Get<float>(at + 4);
        const float w2 = Get<float>(at + 8);
        // The fourth weight is what the other three leave.
        v.m_Weight = GxVector4(w0, w1, w2, 1.0f - w0 - w1 - w2);
        v.m_AffectBoneIndex =
            GxPoint4{BoneFromByte(at[12]), BoneFromByte(at[13]), BoneFromByte(at[14]), BoneFromByte(at[15])};
    });
    read(GXLAYER_EXPARAM, [](const uint8_t* at, GxPmeVertex& v) { v.m_Exparam = Get<float>(at); });
    return ok;
}

// ---------------------------------------------------------------------------
// Records

bool GxPmeLumpRenderable::Write(GxContentWriterBase& writer, uint32_t layerFlags, bool floatColors) const {
    GxPmeLumpMemory memory;
    const bool copied = CopyTo(memory, layerFlags);
    // The record is written even if a buffer could not be read, with defaults in the places that
    // failed, and the result is then false.
    return memory.Write(writer, layerFlags, floatColors) && copied;
}

bool GxPmeLumpRenderable::Read(GxContentReaderBase& reader, const GxPmeMeshBase& mesh) {
    Clear();
    // The record is read and checked whole before any buffer is sized from
    // its counts: a damaged count cannot make the device allocate.
    GxPmeLumpMemory memory;
    // Leaves the lump cleared when the record is refused. The mesh's bone count is passed along to
    // limit the skin indices.
    if (!memory.Read(reader, mesh.GetLocalBoneCount())) return false;
    // The counts must be in place before CreateBuffers, which sizes the buffers from them, and
    // before FillFrom, which copies no more than they allow.
    m_PolygonCount = memory.m_PolygonCount;
    m_VertexIndexCount = memory.m_VertexIndexCount;
    m_VertexCount = memory.m_VertexCount;
    m_UVLayerCount = memory.m_UVLayerCount;
    m_ColorLayerCount = memory.m_ColorLayerCount;
    SetMaterial(memory.m_MaterialName, memory.m_MaterialIndex, memory.m_MaterialUniqueID);
    if (!CreateBuffers(memory.m_LayerFlags, mesh.m_Name)) {
        GxPrintError(u"Error/GxPmeLumpRenderable::Deserialize Failed(%s)\n", mesh.m_Name);
        return false;
    }
    // If the stored flags include GXVERTEX_EXPARAM, the layer gets a buffer holding default values
    // here, and ReadLayerExparam can then replace them.
    return FillFrom(memory, memory.m_LayerFlags);
}

// Reads straight from the buffer, which stays locked until the list is written. A lump without
// this layer returns false and writes nothing.
bool GxPmeLumpRenderable::WriteLayerExparam(GxContentWriterBase& writer) const {
    if (!m_VertexBuffers[GXLAYER_EXPARAM]) return false;
    Locked lock(m_VertexBuffers[GXLAYER_EXPARAM].Get(), kGxGpuLockReadOnly);
    if (!lock.Data()) return false;
    GxContentSyncWriter sync(writer);
    const auto count = static_cast<uint32_t>(m_VertexCount);
    sync.Note(writer.ListBegin("m_VertexLayerExparam", "", count));
    for (uint32_t i = 0; i < count; ++i) sync.Value("m_Exparam", Get<float>(lock.Data() + size_t{i} * 4));
    sync.Note(writer.ListEnd());
    return sync.Ok();
}

// Needs the buffer to exist already, from CreateBuffers or AddBufferExparam, and writes into it
// directly. The list must hold one value per vertex. If it breaks off, the values read so far stay
// in the buffer and the result is false.
bool GxPmeLumpRenderable::ReadLayerExparam(GxContentReaderBase& reader) {
    if (!m_VertexBuffers[GXLAYER_EXPARAM]) return false;
    Locked lock(m_VertexBuffers[GXLAYER_EXPARAM].Get(), 0);
    if (!lock.Data()) return false;
    GxContentSyncReader sync(reader);
    uint32_t count = 0;
    bool ok =
        reader.ListBegin("m_VertexLayerExparam", &count) && count == static_cast<uint32_t>(m_VertexCount);
    for (uint32_t i = 0; ok && i < count; ++i) {
        // The test comes before each value, so nothing is stored for a vertex whose value is not
        // there.
        ok = !reader.IsEnd() && sync.Ok();
        float value = 0.0f;
        if (ok) sync.Value("m_Exparam", value);
        if (ok) Put(lock.Data() + size_t{i} * 4, value);
    }
    // ListEnd stands first, so it is called however the loop ended.
    return reader.ListEnd() && ok && sync.Ok();
}

// ---------------------------------------------------------------------------
// Streams and hit tests

int32_t GxPmeLumpRenderable::BindStreams(uint32_t layerFlags) {
    GxGpuDevice* device = GxGraphics::Device();
    if (!device || !m_Declaration) return 0;
    device->SetFVF(0);
    device->SetVertexDeclaration(m_Declaration.Get());
    device->SetIndices(m_IndexBuffer.Get());
    int32_t bound = 0;
    // A flag of 0 marks layers that `layerFlags` does not filter: colours and UVs are bound
    // whenever they have a buffer.
    const std::pair<int32_t, uint32_t> order[] = {
        {GXLAYER_POSITION, GXVERTEX_POSITION},
        {GXLAYER_TANGENT, GXVERTEX_TANGENT},
        {GXLAYER_COLOR, 0},
        {GXLAYER_UV, 0},
        {GXLAYER_SKIN, GXVERTEX_SKIN},
        {GXLAYER_EXPARAM, GXVERTEX_EXPARAM},
    };
    // Skipping a layer does not renumber the rest. With position, tangent and UV on streams 0, 1
    // and 2, leaving out the tangent binds 0 and 2 and returns 2.
    for (const auto& [layer, flag] : order) {
        // Streams follow the declaration this lump made.
        if ((flag != 0 && !(layerFlags & flag)) || !m_VertexBuffers[layer] || m_LayerStreams[layer] < 0)
            continue;
        device->SetStreamSource(static_cast<uint32_t>(m_LayerStreams[layer]), m_VertexBuffers[layer].Get(), 0,
                                GxPmeLayerStride(layer, m_UVLayerCount, m_ColorLayerCount));
        ++bound;
    }
    return bound;
}

int32_t GxPmeLumpRenderable::MaterialIndexFor(const GxPmePartsSnapShot* snapshot) const {
    // An override of -1 in the snapshot means none, so the lump's own index is used, as it is
    // without a snapshot. An override of 0 is a real choice and replaces it.
    return snapshot && snapshot->m_MaterialOverride != -1 ? snapshot->m_MaterialOverride : m_MaterialIndex;
}

// Locks indices and positions for reading, then hands `visit` two accessors, the triangle count
// and the vertex count. The accessors point into locked memory and must not be kept, since both
// locks end when this returns. Without either buffer the result is false, the same as no hit.
template <typename Visit>
bool GxPmeLumpRenderable::WithTriangles(Visit visit) const {
    if (!m_IndexBuffer || !m_VertexBuffers[GXLAYER_POSITION]) return false;
    Locked indices(m_IndexBuffer.Get(), kGxGpuLockReadOnly);
    Locked positions(m_VertexBuffers[GXLAYER_POSITION].Get(), kGxGpuLockReadOnly);
    if (!indices.Data() || !positions.Data()) return false;
    const bool wide = m_IndexFormat == GxGpuFormat::INDEX32;
    const uint8_t* index = indices.Data();
    const uint8_t* position = positions.Data();
    auto indexAt = [wide, index](int32_t i) -> uint32_t {
        // Both branches yield 32 bits, so the search need not know which width the buffer has.
        return wide ? Get<uint32_t>(index + size_t(i) * 4) : Get<uint16_t>(index + size_t(i) * 2);
    };
    // The position sits at the start of each 24-byte vertex, before the normal. It is returned by
    // value because the buffer holds plain floats, not a GxVector3 to refer to.
    auto positionAt = [position](uint32_t v) { return GetVector3(position + size_t{v} * 24); };
    // With 5 polygons stated but only 12 indices, 4 triangles are tested, which keeps `indexAt`
    // inside the buffer.
    const int32_t triangles = std::min(m_PolygonCount, m_VertexIndexCount / 3);
    return visit(indexAt, positionAt, triangles, static_cast<uint32_t>(m_VertexCount));
}

// Runs the same search as the memory lump, with accessors that read the locked buffers. Each call
// locks and unlocks both of them.
bool GxPmeLumpRenderable::HitTest(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                                  float& distance) const {
    return WithTriangles([&](auto indexAt, auto positionAt, int32_t triangles, uint32_t vertices) {
        return GxPmeTrianglesHitAny(side, ray, maxDist, minDist, triangles, vertices, indexAt, positionAt,
                                    distance);
    });
}

// Differs from HitTest only in the search it calls and in the hit record it passes by reference.
bool GxPmeLumpRenderable::HitTestNearest(GxPmeHitSide side, const GxRay& ray, float maxDist, float minDist,
                                         GxPmeHit& best) const {
    return WithTriangles([&](auto indexAt, auto positionAt, int32_t triangles, uint32_t vertices) {
        return GxPmeTrianglesHitNearest(side, ray, maxDist, minDist, triangles, vertices, indexAt, positionAt,
                                        best);
    });
}
