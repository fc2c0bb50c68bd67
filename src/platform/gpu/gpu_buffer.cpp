/*
 * Keeps vertex and index bytes in CPU memory and copies them to OpenGL when the render thread asks
 * for them. Lock and Unlock may run on any thread and share a mutex, a lock count and a version
 * number with SyncBuffer, which uploads the bytes only if its copy is missing or older than that
 * version. Vertex declarations are handled separately: a list is checked up to its end marker,
 * then stored with the fixed-function format that matches it, or 0 if there is none.
 */
#include "platform/gpu/gpu_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/gpu_frame_recorder.h"
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_program.h"
#include "platform/gpu/gpu_vertex_format.h"

// ---------------------------------------------------------------------------
// Buffers

GxGpuBuffer::GxGpuBuffer(std::shared_ptr<GxGpuCore> core, GxGpuResourceType type, GxGpuPool pool,
                         uint32_t usage, uint32_t size)
    : GxGpuResource(std::move(core), type, pool, usage, pool == GxGpuPool::Default),
      m_Data(std::make_unique<GxGpuBufferData>()) {
    // Resizing fills the storage with zeros, so a read before the first write gives zeros.
    m_Data->cpu.resize(size);
}

GxGpuBuffer::~GxGpuBuffer() {
    // The last reference may be dropped on a thread without the OpenGL context, so the name is
    // handed to the core instead of being deleted here. A buffer that was never uploaded has no
    // name to hand over.
    if (m_Data->glBuffer) m_Core->DeleteBufferLater(m_Data->glBuffer);
}

uint32_t GxGpuBuffer::GetSize() const {
    return static_cast<uint32_t>(m_Data->cpu.size());
}

// The mutex guards the bookkeeping only. The caller uses the returned address after it is
// released, so the address is good until the matching Unlock.
GxGpuResult GxGpuBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    if (!data) return kGxGpuErrInvalidCall;
    *data = nullptr;
    GxGpuBufferData& d = *m_Data;
    std::lock_guard<std::mutex> lock(d.mutex);
    const uint64_t total = d.cpu.size();
    // The sum is taken in 64 bits so that it cannot wrap: offset 0xFFFFFFF0 with size 0x20 gives
    // 0x100000010, not 0x10. An offset equal to the total passes with size 0, since an empty range
    // at the end is still inside.
    if (offset > total || (size != 0 && uint64_t{offset} + size > total)) return kGxGpuErrInvalidCall;
    ++d.locks;
    // Stays set through nested locks until the last Unlock, so a read-only lock inside a writing
    // one does not hide the write.
    if (!(flags & kGxGpuLockReadOnly)) d.written = true;
    *data = d.cpu.data() + offset;
    return kGxGpuOk;
}

GxGpuResult GxGpuBuffer::Unlock() {
    GxGpuBufferData& d = *m_Data;
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.locks == 0) return kGxGpuErrInvalidCall;
    // Only the outermost Unlock publishes a change. Two nested writing locks therefore add one
    // version, not two, and no version is counted while another holder may still be writing.
    if (--d.locks == 0 && d.written) {
        d.written = false;
        ++d.version;
    }
    return kGxGpuOk;
}

bool GxGpuBuffer::IsLocked() const {
    std::lock_guard<std::mutex> lock(m_Data->mutex);
    return m_Data->locks > 0;
}

void GxGpuBuffer::PreLoad() {
    // Uploading needs the OpenGL context, so other threads, and a core that has been closed, leave
    // without doing anything.
    if (!m_Core->IsRenderThread() || m_Core->IsClosed()) return;
    // Kept draws read the OpenGL copy as it was when they were recorded.
    if (m_Core->recorder && !m_Core->replaying) m_Core->recorder->BeforeAccess(m_Data->serial);
    GxGpuBackend::SyncBuffer(*this);
}

// Returns the OpenGL name to draw from, creating and filling it if needed. Call it on the render
// thread; the mutex is held through the upload, so a Lock elsewhere waits until the bytes have
// been copied.
GLuint GxGpuBackend::SyncBuffer(GxGpuBuffer& buffer) {
    GxGpuBufferData& d = *buffer.m_Data;
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.glBuffer) glGenBuffers(1, &d.glBuffer);
    const uint64_t version = d.version.load();
    // A buffer locked now keeps the bytes it had, unless it never had any:
    // OpenGL must hold its whole size before anything draws from it.
    if (d.glValid && (d.locks > 0 || d.glVersion == version)) return d.glBuffer;
    // The copy-write target is no part of any vertex array's state: binding
    // there leaves drawing's bindings alone.
    glBindBuffer(GL_COPY_WRITE_BUFFER, d.glBuffer);
    // Replaces the whole store even for a small change. OpenGL copies the bytes before the call
    // returns, so the CPU side may change again afterwards.
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(d.cpu.size()), d.cpu.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    // Remembering the uploaded version makes the next call cheap: with both at 3 it returns early,
    // and after one more write (4 against 3) it uploads again.
    d.glVersion = version;
    d.glValid = true;
    return d.glBuffer;
}

GxGpuVertexBuffer::GxGpuVertexBuffer(std::shared_ptr<GxGpuCore> core, uint32_t size, uint32_t usage,
                                     uint32_t fvf, GxGpuPool pool)
    : GxGpuBuffer(std::move(core), GxGpuResourceType::VertexBuffer, pool, usage, size), m_Fvf(fvf) {}

GxGpuResult GxGpuVertexBuffer::GetDesc(GxGpuVertexBufferDesc* desc) const {
    if (!desc) return kGxGpuErrInvalidCall;
    desc->format = GxGpuFormat::VERTEXDATA;
    desc->type = GxGpuResourceType::VertexBuffer;
    desc->usage = GetUsage();
    desc->pool = GetPool();
    desc->size = GetSize();
    desc->fvf = m_Fvf;
    return kGxGpuOk;
}

GxGpuIndexBuffer::GxGpuIndexBuffer(std::shared_ptr<GxGpuCore> core, uint32_t size, uint32_t usage,
                                   GxGpuFormat format, GxGpuPool pool)
    : GxGpuBuffer(std::move(core), GxGpuResourceType::IndexBuffer, pool, usage, size), m_Format(format) {}

GxGpuResult GxGpuIndexBuffer::GetDesc(GxGpuIndexBufferDesc* desc) const {
    if (!desc) return kGxGpuErrInvalidCall;
    desc->format = m_Format;
    desc->type = GxGpuResourceType::IndexBuffer;
    desc->usage = GetUsage();
    desc->pool = GetPool();
    desc->size = GetSize();
    return kGxGpuOk;
}

// ---------------------------------------------------------------------------
// Declarations

uint32_t GxGpuDeclTypeSize(uint8_t type) {
    // The 0 for an unlisted type doubles as the refusal that GxGpuCheckVertexElements tests for.
    switch (type) {
        case kGxGpuDeclTypeFloat1:
            return 4;
        case kGxGpuDeclTypeFloat2:
            return 8;
        case kGxGpuDeclTypeFloat3:
            return 12;
        case kGxGpuDeclTypeFloat4:
            return 16;
        case kGxGpuDeclTypeColor:
        case kGxGpuDeclTypeUByte4:
            return 4;
        default:
            return 0;
    }
}

// Gives the shader attribute an element feeds, or -1 if it feeds none.
int32_t GxGpuAttribLocation(uint8_t usage, uint8_t usageIndex) {
    switch (usage) {
        case kGxGpuDeclUsagePosition:
            return usageIndex == 0 ? static_cast<int32_t>(kGxGpuAttribPosition) : -1;
        case kGxGpuDeclUsageNormal:
            return usageIndex == 0 ? static_cast<int32_t>(kGxGpuAttribNormal) : -1;
        case kGxGpuDeclUsagePSize:
            return usageIndex == 0 ? static_cast<int32_t>(kGxGpuAttribPointSize) : -1;
        case kGxGpuDeclUsageColor:
            // The two colours take neighbouring locations, so index 1 lands one after the diffuse
            // colour.
            return usageIndex < 2 ? static_cast<int32_t>(kGxGpuAttribDiffuse + usageIndex) : -1;
        case kGxGpuDeclUsageTexCoord:
            return usageIndex < kGxGpuMaxTexCoordSets
                       ? static_cast<int32_t>(kGxGpuAttribTexCoord0 + usageIndex)
                       : -1;
        case kGxGpuDeclUsageTangent:
            return usageIndex == 0 ? static_cast<int32_t>(kGxGpuAttribTangent) : -1;
        case kGxGpuDeclUsageBlendWeight:
            return usageIndex == 0 ? static_cast<int32_t>(kGxGpuAttribBlendWeight) : -1;
        case kGxGpuDeclUsageBlendIndices:
            return usageIndex == 0 ? static_cast<int32_t>(kGxGpuAttribBlendIndices) : -1;
        default:
            return -1;
    }
}

namespace {

// Decides what a declaration may contain, not what is drawn: a binormal is accepted here although
// GxGpuAttribLocation has no attribute for it.
bool KnownUsage(uint8_t usage) {
    switch (usage) {
        case kGxGpuDeclUsagePosition:
        case kGxGpuDeclUsageBlendWeight:
        case kGxGpuDeclUsageBlendIndices:
        case kGxGpuDeclUsageNormal:
        case kGxGpuDeclUsagePSize:
        case kGxGpuDeclUsageTexCoord:
        case kGxGpuDeclUsageTangent:
        case kGxGpuDeclUsageBinormal:
        case kGxGpuDeclUsageColor:
            return true;
        default:
            return false;
    }
}

// Both fields must match. An element on stream 0xFF with a real type is no end marker and is
// refused later for its stream number.
bool IsEnd(const GxGpuVertexElement& e) {
    return e.stream == kGxGpuDeclEnd.stream && e.type == kGxGpuDeclTypeUnused;
}

// The fixed-function stage reads the elements as the parts of this format.
uint32_t FixedFunctionFvf(const std::vector<GxGpuVertexElement>& elements) {
    uint32_t fvf = 0;
    uint32_t sets = 0;
    uint32_t sizes = 0;
    for (const GxGpuVertexElement& e : elements) {
        const uint32_t components = GxGpuDeclTypeSize(e.type) / 4;
        // Relies on the four float types being numbered 0 to 3, below the colour and byte types.
        const bool floats = e.type <= kGxGpuDeclTypeFloat4;
        if (e.usage == kGxGpuDeclUsagePosition && e.usageIndex == 0 && e.type == kGxGpuDeclTypeFloat3) {
            fvf |= kGxGpuFvfXyz;
        } else if (e.usage == kGxGpuDeclUsageNormal && e.usageIndex == 0 && e.type == kGxGpuDeclTypeFloat3) {
            fvf |= kGxGpuFvfNormal;
        } else if (e.usage == kGxGpuDeclUsageColor && e.usageIndex < 2 && e.type == kGxGpuDeclTypeColor) {
            fvf |= e.usageIndex == 0 ? kGxGpuFvfDiffuse : kGxGpuFvfSpecular;
        } else if (e.usage == kGxGpuDeclUsageTexCoord && e.usageIndex < kGxGpuMaxTexCoordSets && floats) {
            // Counts up to the highest index used: a lone set 2 gives 3 sets, even though 0 and 1
            // are absent.
            sets = std::max<uint32_t>(sets, e.usageIndex + 1u);
            sizes |= GxGpuFvfTexCoordSize(e.usageIndex, components);
        } else {
            // One element the stage cannot read rules out the whole declaration; a partial format
            // would silently drop data.
            return 0;
        }
    }
    if (!(fvf & kGxGpuFvfXyz)) return 0;
    return fvf | (sets << kGxGpuFvfTexCountShift) | sizes;
}

}  // namespace

// Copies the elements into `out` while checking them. After a false return `out` may hold the
// entries accepted so far, so callers must go by the result.
bool GxGpuCheckVertexElements(const GxGpuVertexElement* elements, std::vector<GxGpuVertexElement>* out) {
    out->clear();
    if (!elements) return false;
    for (uint32_t i = 0;; ++i) {
        const GxGpuVertexElement& e = elements[i];
        // Tested before the limits, so 64 elements with the marker at index 64 pass, while a 65th
        // element is refused. The limit also stops a list that has no marker.
        if (IsEnd(e)) break;
        if (i >= kGxGpuMaxDeclElements || e.stream >= kGxGpuMaxStreams || GxGpuDeclTypeSize(e.type) == 0 ||
            e.method != 0 || !KnownUsage(e.usage) || e.usageIndex >= 16 || e.offset % 4 != 0) {
            return false;
        }
        for (const GxGpuVertexElement& seen : *out) {
            if (seen.usage == e.usage && seen.usageIndex == e.usageIndex) return false;
        }
        out->push_back(e);
    }
    return !out->empty();
}

// m_FixedFvf is worked out from the member, because the parameter has been moved from by then.
// This needs m_Elements to stay declared first in the class.
GxGpuVertexDeclaration::GxGpuVertexDeclaration(std::vector<GxGpuVertexElement> elements)
    : m_Elements(std::move(elements)),
      m_Serial(GxGpuNextSerial()),
      m_FixedFvf(FixedFunctionFvf(m_Elements)) {}

// `count` is output only and no capacity is checked, so callers ask with null elements first and
// make room for that many entries.
GxGpuResult GxGpuVertexDeclaration::GetDeclaration(GxGpuVertexElement* elements, uint32_t* count) const {
    if (!count) return kGxGpuErrInvalidCall;
    *count = static_cast<uint32_t>(m_Elements.size()) + 1;
    if (elements) {
        std::copy(m_Elements.begin(), m_Elements.end(), elements);
        elements[m_Elements.size()] = kGxGpuDeclEnd;
    }
    return kGxGpuOk;
}
