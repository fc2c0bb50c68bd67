// Geometry held by the device, with Direct3D 9's meaning and numbers:
//   GxGpuBuffer            - linear memory: size, lock and unlock, version
//   GxGpuVertexBuffer      - vertices of one or more streams
//   GxGpuIndexBuffer       - 16- or 32-bit indices
//   GxGpuVertexElement     - one entry of a vertex declaration
//   GxGpuVertexDeclaration - what each stream's bytes feed, checked at creation
//
// Threads. Every buffer keeps its bytes on the CPU side, whatever its pool, so
// job workers may create, lock, fill and unlock buffers. Each unlock of a lock
// that could write counts a new version; the render thread makes the OpenGL
// buffer, or refreshes it, when a draw first uses a version (and never while
// the buffer is locked). Frame comparison tells draws apart by a buffer's
// identity and version.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gpu/gpu_resource.h"

struct GxGpuBufferData;

struct GxGpuVertexBufferDesc {
    GxGpuFormat format = GxGpuFormat::VERTEXDATA;
    GxGpuResourceType type = GxGpuResourceType::VertexBuffer;
    uint32_t usage = 0;
    GxGpuPool pool = GxGpuPool::Managed;
    uint32_t size = 0;
    uint32_t fvf = 0;
};

struct GxGpuIndexBufferDesc {
    GxGpuFormat format = GxGpuFormat::INDEX16;
    GxGpuResourceType type = GxGpuResourceType::IndexBuffer;
    uint32_t usage = 0;
    GxGpuPool pool = GxGpuPool::Managed;
    uint32_t size = 0;
};

class GxGpuBuffer : public GxGpuResource {
public:
    uint32_t GetSize() const;
    // Locks `size` bytes from `offset` (size 0: to the end) and gives their
    // address. A range past the end is kGxGpuErrInvalidCall. Locks may nest;
    // READONLY locks leave the version alone, DISCARD keeps the bytes (they
    // are the caller's to rewrite).
    GxGpuResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    GxGpuResult Unlock();
    bool IsLocked() const;
    // Render thread: kept draws that use the buffer run, then its OpenGL copy
    // is brought up to date. Elsewhere nothing.
    void PreLoad() override;

    ~GxGpuBuffer() override;

protected:
    GxGpuBuffer(std::shared_ptr<GxGpuCore> core, GxGpuResourceType type, GxGpuPool pool, uint32_t usage,
                uint32_t size);

private:
    friend class GxGpuBackend;
    std::unique_ptr<GxGpuBufferData> m_Data;
};

class GxGpuVertexBuffer final : public GxGpuBuffer {
public:
    GxGpuResult GetDesc(GxGpuVertexBufferDesc* desc) const;

private:
    friend class GxGpuDevice;
    GxGpuVertexBuffer(std::shared_ptr<GxGpuCore> core, uint32_t size, uint32_t usage, uint32_t fvf,
                      GxGpuPool pool);
    uint32_t m_Fvf;
};

class GxGpuIndexBuffer final : public GxGpuBuffer {
public:
    GxGpuResult GetDesc(GxGpuIndexBufferDesc* desc) const;
    GxGpuFormat GetFormat() const { return m_Format; }
    uint32_t GetIndexBytes() const { return m_Format == GxGpuFormat::INDEX32 ? 4 : 2; }

private:
    friend class GxGpuDevice;
    GxGpuIndexBuffer(std::shared_ptr<GxGpuCore> core, uint32_t size, uint32_t usage, GxGpuFormat format,
                     GxGpuPool pool);
    GxGpuFormat m_Format;
};

// ---------------------------------------------------------------------------
// Vertex declarations

// Element types.
constexpr uint8_t kGxGpuDeclTypeFloat1 = 0;
constexpr uint8_t kGxGpuDeclTypeFloat2 = 1;
constexpr uint8_t kGxGpuDeclTypeFloat3 = 2;
constexpr uint8_t kGxGpuDeclTypeFloat4 = 3;
constexpr uint8_t kGxGpuDeclTypeColor = 4;   // 32-bit ARGB: bytes B, G, R, A, read normalised as RGBA
constexpr uint8_t kGxGpuDeclTypeUByte4 = 5;  // four bytes read as the numbers 0 to 255
constexpr uint8_t kGxGpuDeclTypeUnused = 17;

// Usages.
constexpr uint8_t kGxGpuDeclUsagePosition = 0;
constexpr uint8_t kGxGpuDeclUsageBlendWeight = 1;
constexpr uint8_t kGxGpuDeclUsageBlendIndices = 2;
constexpr uint8_t kGxGpuDeclUsageNormal = 3;
constexpr uint8_t kGxGpuDeclUsagePSize = 4;
constexpr uint8_t kGxGpuDeclUsageTexCoord = 5;
constexpr uint8_t kGxGpuDeclUsageTangent = 6;
constexpr uint8_t kGxGpuDeclUsageBinormal = 7;
constexpr uint8_t kGxGpuDeclUsageColor = 10;

constexpr uint32_t kGxGpuMaxStreams = 16;
// Entries of a declaration, the end marker not counted.
constexpr uint32_t kGxGpuMaxDeclElements = 64;

struct GxGpuVertexElement {
    uint16_t stream = 0;
    uint16_t offset = 0;
    uint8_t type = kGxGpuDeclTypeFloat3;
    uint8_t method = 0;  // only the default method is drawn
    uint8_t usage = kGxGpuDeclUsagePosition;
    uint8_t usageIndex = 0;
};

// The end marker of an element list.
constexpr GxGpuVertexElement kGxGpuDeclEnd = {0xFF, 0, kGxGpuDeclTypeUnused, 0, 0, 0};

// Bytes an element of the type reads; 0 for types the layer does not draw.
uint32_t GxGpuDeclTypeSize(uint8_t type);

class GxGpuVertexDeclaration final : public GxGpuRefCounted {
public:
    // The elements, the end marker not counted.
    const std::vector<GxGpuVertexElement>& Elements() const { return m_Elements; }
    // Copies the elements and the end marker; *count receives their number
    // with the marker. With elements null only the count is given.
    GxGpuResult GetDeclaration(GxGpuVertexElement* elements, uint32_t* count) const;
    uint64_t GetSerial() const { return m_Serial; }
    // The flexible vertex format whose parts match the elements when the
    // fixed-function stage can read them all (a three-float position, a
    // normal, colours 0 and 1, coordinate sets; on any streams); 0 when the
    // declaration needs a program.
    uint32_t GetFixedFunctionFvf() const { return m_FixedFvf; }

private:
    friend class GxGpuDevice;
    explicit GxGpuVertexDeclaration(std::vector<GxGpuVertexElement> elements);

    std::vector<GxGpuVertexElement> m_Elements;
    uint64_t m_Serial;
    uint32_t m_FixedFvf;
};

// Checks an element list up to its end marker: streams below 16, known types
// and usages, the default method, usage indices below 16, no (usage, index)
// twice, at most 64 elements. False for a malformed list.
bool GxGpuCheckVertexElements(const GxGpuVertexElement* elements, std::vector<GxGpuVertexElement>* out);
