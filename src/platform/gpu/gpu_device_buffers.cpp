// The device's vertex and index buffers, vertex declarations, streams and
// indexed drawing.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/gpu/gl_renderer.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_frame_recorder.h"
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_message.h"

namespace {

// Direct3D's limit on primitives in one call.
constexpr uint32_t kMaxPrimitives = 0x00FFFFFF;
// The largest buffer made: the CPU copy is allocated at creation.
constexpr uint32_t kMaxBufferBytes = 1u << 30;
// Any usage bit outside these two makes buffer creation fail, so a newly supported flag has to be
// added here first.
constexpr uint32_t kBufferUsages = kGxGpuUsageWriteOnly | kGxGpuUsageDynamic;

// Shared by vertex and index buffers. A length of 1 up to and including 1 << 30 passes. Scratch is
// refused outright, and Managed is refused only together with the dynamic flag.
bool BufferArgumentsOk(uint32_t length, uint32_t usage, GxGpuPool pool) {
    return length != 0 && length <= kMaxBufferBytes && (usage & ~kBufferUsages) == 0 &&
           pool != GxGpuPool::Scratch && !(pool == GxGpuPool::Managed && (usage & kGxGpuUsageDynamic));
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation

void GxGpuDevice::SimulateCreationFailure(GxGpuCreation kind, uint32_t skip) {
    // The count is how many creations of this kind still succeed before one fails: 0 fails the
    // next, 2 lets two through and fails the third. Calling again replaces a count that is still
    // running.
    m_FailIn[static_cast<int>(kind)] = skip;
}

// Each call takes one step off the counter, and the call that finds 0 fails and leaves -1, which
// means switched off. So one request causes one failure, and later creations succeed again.
bool GxGpuDevice::CreationFails(GxGpuCreation kind) {
    std::atomic<int64_t>& counter = m_FailIn[static_cast<int>(kind)];
    int64_t left = counter.load();
    while (left >= 0) {
        // A failed exchange reloads left with the current value, so two threads creating at once
        // cannot both use up the same step. The weak form may also fail for no reason, which the
        // loop absorbs.
        if (counter.compare_exchange_weak(left, left - 1)) return left == 0;
    }
    return false;
}

GxGpuResult GxGpuDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GxGpuPool pool,
                                            GxGpuVertexBuffer** buffer) {
    if (!buffer) return kGxGpuErrInvalidCall;
    *buffer = nullptr;
    // The arguments are checked before the simulated failure, so an invalid call does not use up a
    // step of the counter. The out pointer is already null by then and stays null on every error.
    if (!BufferArgumentsOk(length, usage, pool)) return kGxGpuErrInvalidCall;
    if (CreationFails(GxGpuCreation::VertexBuffer)) return kGxGpuErrOutOfVideoMemory;
    *buffer = new GxGpuVertexBuffer(m_Core, length, usage, fvf, pool);
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, GxGpuFormat format,
                                           GxGpuPool pool, GxGpuIndexBuffer** buffer) {
    if (!buffer) return kGxGpuErrInvalidCall;
    *buffer = nullptr;
    // The format test is needed because index width is later taken as either 4 bytes or 2, with
    // nothing in between.
    if (!BufferArgumentsOk(length, usage, pool) ||
        (format != GxGpuFormat::INDEX16 && format != GxGpuFormat::INDEX32)) {
        return kGxGpuErrInvalidCall;
    }
    if (CreationFails(GxGpuCreation::IndexBuffer)) return kGxGpuErrOutOfVideoMemory;
    *buffer = new GxGpuIndexBuffer(m_Core, length, usage, format, pool);
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::CreateVertexDeclaration(const GxGpuVertexElement* elements,
                                                 GxGpuVertexDeclaration** declaration) {
    if (!declaration) return kGxGpuErrInvalidCall;
    *declaration = nullptr;
    std::vector<GxGpuVertexElement> checked;
    // The checked copy is what the declaration keeps, so the caller's array need not outlive this
    // call.
    if (!GxGpuCheckVertexElements(elements, &checked)) {
        GxGpuReport(GxGpuMessageLevel::Error, "CreateVertexDeclaration: the element list is malformed");
        return kGxGpuErrInvalidCall;
    }
    if (CreationFails(GxGpuCreation::VertexDeclaration)) return kGxGpuErrOutOfMemory;
    *declaration = new GxGpuVertexDeclaration(std::move(checked));
    return kGxGpuOk;
}

// ---------------------------------------------------------------------------
// Bindings

GxGpuResult GxGpuDevice::SetVertexDeclaration(GxGpuVertexDeclaration* declaration) {
    if (!CheckRenderThread("SetVertexDeclaration")) return kGxGpuErrInvalidCall;
    // Setting the bound declaration again, or null over null, leaves the vertex format clean and
    // costs no state update.
    if (m_Declaration.Get() == declaration) return kGxGpuOk;
    m_Declaration = GxGpuRef<GxGpuVertexDeclaration>(declaration);
    // The fixed-function stage reads the declaration as the vertex format
    // with the same parts (0 when it cannot).
    m_Fvf = declaration ? declaration->GetFixedFunctionFvf() : 0;
    // The layout is emptied before parsing, so a declaration without a fixed-function equivalent
    // does not leave the previous one's layout behind.
    m_Layout = GxGpuVertexLayout{};
    if (m_Fvf != 0) GxGpuParseFvf(m_Fvf, &m_Layout);
    MarkDirty(kGxGlDirtyVertexFormat);
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetVertexDeclaration(GxGpuVertexDeclaration** declaration) {
    if (!declaration) return kGxGpuErrInvalidCall;
    *declaration = nullptr;
    if (!CheckRenderThread("GetVertexDeclaration")) return kGxGpuErrInvalidCall;
    // The caller gets a reference of its own, apart from the one the binding holds, and has to
    // release it. With nothing bound the call still succeeds and returns null.
    if (m_Declaration) {
        m_Declaration->AddRef();
        *declaration = m_Declaration.Get();
    }
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::SetStreamSource(uint32_t stream, GxGpuVertexBuffer* buffer, uint32_t offset,
                                         uint32_t stride) {
    if (!CheckRenderThread("SetStreamSource") || stream >= kGxGpuMaxStreams) return kGxGpuErrInvalidCall;
    // An offset equal to the buffer size is accepted here. A draw that would read from there is
    // stopped later by CheckIndexedRanges, which also covers the stride.
    if (buffer && offset > buffer->GetSize()) return kGxGpuErrInvalidCall;
    Stream& s = m_Streams[stream];
    s.buffer = GxGpuRef<GxGpuVertexBuffer>(buffer);
    // Unbinding stores zero for offset and stride whatever was passed, so GetStreamSource reports
    // a clean empty stream.
    s.offset = buffer ? offset : 0;
    s.stride = buffer ? stride : 0;
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetStreamSource(uint32_t stream, GxGpuVertexBuffer** buffer, uint32_t* offset,
                                         uint32_t* stride) {
    if (!buffer || !offset || !stride) return kGxGpuErrInvalidCall;
    *buffer = nullptr;
    if (!CheckRenderThread("GetStreamSource") || stream >= kGxGpuMaxStreams) return kGxGpuErrInvalidCall;
    const Stream& s = m_Streams[stream];
    if (s.buffer) {
        s.buffer->AddRef();
        *buffer = s.buffer.Get();
    }
    *offset = s.offset;
    *stride = s.stride;
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::SetIndices(GxGpuIndexBuffer* indices) {
    if (!CheckRenderThread("SetIndices")) return kGxGpuErrInvalidCall;
    m_Indices = GxGpuRef<GxGpuIndexBuffer>(indices);
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetIndices(GxGpuIndexBuffer** indices) {
    if (!indices) return kGxGpuErrInvalidCall;
    *indices = nullptr;
    if (!CheckRenderThread("GetIndices")) return kGxGpuErrInvalidCall;
    if (m_Indices) {
        m_Indices->AddRef();
        *indices = m_Indices.Get();
    }
    return kGxGpuOk;
}

// ---------------------------------------------------------------------------
// Drawing

bool GxGpuDevice::CheckIndexedRanges(int32_t baseVertex, uint32_t startIndex, uint32_t indexCount) const {
    // The indices actually read, from the CPU copy every buffer keeps.
    uint64_t lowest = UINT64_MAX;
    uint64_t highest = 0;
    {
        // The caller must have made sure that an index buffer and a declaration are bound and that
        // indexCount is not 0; both are dereferenced below without a test.
        GxGpuBufferData& data = GxGpuBackend::DataOf(*m_Indices);
        std::lock_guard<std::mutex> lock(data.mutex);
        const uint32_t bytes = m_Indices->GetIndexBytes();
        // The sum is done in 64 bits so that a huge start index cannot wrap round. With 16-bit
        // indices in 12 bytes, start 3 and count 3 need (3 + 3) * 2 = 12 and pass; start 4 needs
        // 14 and fails.
        if ((uint64_t{startIndex} + indexCount) * bytes > data.cpu.size()) return false;
        const uint64_t version = data.version.load();
        // Repeating a draw over unchanged indices reuses the last scan. The base vertex is not
        // part of the key, because it is added after the range is known.
        if (data.locks == 0 && data.rangeVersion == version && data.rangeStart == startIndex &&
            data.rangeCount == indexCount) {
            lowest = data.rangeLow;
            highest = data.rangeHigh;
        } else {
            const uint8_t* at = data.cpu.data() + size_t{startIndex} * bytes;
            auto scan = [&](auto type) {
                using Index = decltype(type);
                uint32_t low = UINT32_MAX, high = 0;
                for (uint32_t i = 0; i < indexCount; ++i) {
                    Index index;
                    // Copying the bytes out avoids reading through a cast pointer, so the index
                    // data needs no particular alignment.
                    std::memcpy(&index, at + size_t{i} * sizeof(Index), sizeof(Index));
                    low = std::min<uint32_t>(low, index);
                    high = std::max<uint32_t>(high, index);
                }
                lowest = low;
                highest = high;
            };
            if (bytes == 4) {
                scan(uint32_t{});
            } else {
                scan(uint16_t{});
            }
            // An open lock may still write: nothing is kept then.
            if (data.locks == 0) {
                data.rangeVersion = version;
                data.rangeStart = startIndex;
                data.rangeCount = indexCount;
                data.rangeLow = static_cast<uint32_t>(lowest);
                data.rangeHigh = static_cast<uint32_t>(highest);
            }
        }
    }
    // Signed 64-bit sums let a negative base vertex be judged correctly: lowest index 10 with base
    // -10 gives vertex 0 and passes, while lowest index 9 gives -1 and fails.
    const int64_t first = static_cast<int64_t>(lowest) + baseVertex;
    const int64_t last = static_cast<int64_t>(highest) + baseVertex;
    if (first < 0) return false;
    for (const GxGpuVertexElement& e : m_Declaration->Elements()) {
        const Stream& s = m_Streams[e.stream];
        if (!s.buffer) return false;
        // This is the end of the element in the last vertex read. With stream offset 0, stride 24,
        // last vertex 99 and a 12-byte element at offset 12, it is 2376 + 12 + 12 = 2400, which
        // just fits a 2400-byte buffer. A stride of 0 makes all vertices read the same bytes.
        const uint64_t end = uint64_t{s.offset} + static_cast<uint64_t>(last) * s.stride + e.offset +
                             GxGpuDeclTypeSize(e.type);
        if (end > s.buffer->GetSize()) return false;
    }
    return true;
}

GxGpuResult GxGpuDevice::DrawIndexedPrimitive(GxGpuPrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                              uint32_t numVertices, uint32_t startIndex,
                                              uint32_t primitiveCount) {
    // Counted before any check, so refused draws and draws on a lost device are included.
    ++m_DrawCallCount;
    if (!CheckRenderThread("DrawIndexedPrimitive")) return kGxGpuErrInvalidCall;
    (void)minIndex;
    (void)numVertices;
    // Too many primitives become a count of 0, which the next test refuses. The limit also keeps
    // the count within 32 bits: three vertices for each of 0x00FFFFFF primitives is 50331645.
    const uint32_t indexCount =
        primitiveCount <= kMaxPrimitives ? GxGpuPrimitiveVertexCount(type, primitiveCount) : 0;
    if (!m_InScene || indexCount == 0 || !m_Declaration || !m_Indices || !m_RenderTargets[0]) {
        return kGxGpuErrInvalidCall;
    }
    // With a program bound, the declaration needs no fixed-function equivalent; without one, m_Fvf
    // is the only description of the vertices.
    if (!m_Program && m_Fvf == 0) {
        GxGpuReport(GxGpuMessageLevel::Error,
                    "DrawIndexedPrimitive: the fixed-function stage cannot read the vertex declaration");
        return kGxGpuErrInvalidCall;
    }
    if (!CheckIndexedRanges(baseVertex, startIndex, indexCount)) {
        GxGpuReport(GxGpuMessageLevel::Error, "DrawIndexedPrimitive: the draw reads outside its buffers");
        return kGxGpuErrInvalidCall;
    }
    // A lost device swallows the draw and reports success, but only after the checks, so an
    // invalid draw fails in either state.
    if (m_SimulatedLoss != GxGpuSimulatedLoss::None || m_NeedsReset) return kGxGpuOk;
    NoteDrawAlpha();
    return m_Recorder->RecordIndexedDraw(type, primitiveCount, indexCount, startIndex, baseVertex);
}
