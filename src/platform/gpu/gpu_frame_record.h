// One frame's work as frame comparison keeps it (gpu_frame_recorder.h), and
// the pure helpers that work on it: hashing, the screen rectangle of a draw,
// how a changed part of a texture or a copy source shows in what is drawn
// from it, and the edit script between two frames' commands. Internal to the
// gpu layer.
//
//   GxGpuFrameResource - a surface or texture a frame uses, by identity
//   GxGpuFrameSnapshot - the device state a run of draws was made under
//   GxGpuFrameCommand  - a draw, clear, copy, or a write made outside drawing
//   GxGpuFrameRecord   - the frame: resources, states, commands, vertex data
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gpu/gpu_buffer.h"
#include "platform/gpu/gpu_frame_region.h"
#include "platform/gpu/gpu_ref.h"
#include "platform/gpu/gpu_resource.h"
#include "platform/gpu/gpu_state.h"
#include "platform/gpu/gpu_types.h"
#include "platform/gpu/gpu_vertex_format.h"

class GxGpuProgram;

struct GxGpuFrameResource {
    uint64_t serial = 0;
    // The content version when the recorder last looked at it.
    uint64_t version = 0;
    // Written by drawing, clears or copies: its changes are followed as
    // damage through the frame. The others (textures with pixels from the
    // CPU) are told apart by their version.
    bool tracked = false;
    bool hasStencil = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 1;
    // Held while commands that use it wait to run.
    GxGpuRef<GxGpuSurface> surface;  // a surface, or a texture's level 0
    GxGpuRef<GxGpuTexture> texture;  // when it is bound for sampling
    GxGpuRef<GxGpuBuffer> buffer;    // a vertex or index buffer
    uint32_t waiting = 0;            // commands not yet run that use it
    bool ranWhole = false;           // commands using it ran unscissored before the end of the frame
    // Its GPU copy was brought up to date at this version in this frame: a
    // later reference at the same version has nothing to upload.
    bool synced = false;
    uint64_t syncedVersion = 0;
};

struct GxGpuFrameSnapshot {
    GxGpuDrawingStates states;
    GxGpuViewport viewport;
    uint32_t fvf = 0;
    uint32_t pad = 0;
    uint64_t hash = 0;
    GxGpuVertexLayout layout;  // follows from fvf

    bool SameAs(const GxGpuFrameSnapshot& other) const;
};

enum class GxGpuFrameCommandKind : uint8_t { Draw, Clear, Copy, ExternalWrite };

// A texture unit of a draw.
struct GxGpuFrameUnit {
    int32_t resource = -1;  // -1: no texture
    uint64_t version = 0;   // of an untracked texture when drawn
};

// A vertex stream (or, last, the index buffer) of an indexed draw.
struct GxGpuFrameStream {
    int32_t resource = -1;  // -1: none
    uint64_t version = 0;
    uint32_t offset = 0;
    uint32_t stride = 0;
};
// Streams kept per indexed draw: the device's 16, then the indices.
constexpr uint32_t kGxGpuFrameStreams = 17;

struct GxGpuFrameCommand {
    GxGpuFrameCommandKind kind = GxGpuFrameCommandKind::Draw;
    bool ran = false;     // already run, unscissored
    bool unique = false;  // never equal to another frame's command
    // A kept picture copied in place of the drawing before it (gpu_frame_kept.cpp).
    bool keptPicture = false;
    uint64_t hash = 0;
    // What it writes: colour targets and the depth-stencil surface.
    int32_t targets[4] = {-1, -1, -1, -1};
    int32_t depth = -1;
    // The pixels it may change, in its targets.
    GxGpuRect bounds;

    // Draw
    uint32_t snapshot = 0;
    uint32_t unitOffset = 0;
    uint32_t unitCount = 0;
    GxGpuPrimitiveType type = GxGpuPrimitiveType::TriangleList;
    uint32_t count = 0;
    uint32_t vertexCount = 0;
    uint32_t stride = 0;
    size_t vertexOffset = 0;
    GxGpuProgram* program = nullptr;  // valid until the frame ran
    uint64_t programSerial = 0;
    bool captured = false;  // the program's parameters are in params
    size_t paramOffset = 0;
    uint32_t paramSize = 0;
    // The depth and the stencil of the depth-stencil surface are followed
    // apart: a 2D clip clears and writes the stencil alone each frame, and the
    // depth it never touches must not keep it changed.
    bool readsDepth = false;
    bool writesDepth = false;
    bool readsStencil = false;
    bool writesStencil = false;
    bool writesColor = true;
    // Indexed draw: `count` primitives from the buffers in `streams`, through
    // the declaration (vertexCount and stride are 0: no vertices are kept).
    bool indexed = false;
    uint32_t streamOffset = 0;
    uint32_t declaration = 0;  // in declarations
    uint64_t declarationSerial = 0;
    uint32_t startIndex = 0;
    int32_t baseVertex = 0;
    uint32_t indexCount = 0;

    // Clear: rectangles already cut to the viewport
    uint32_t rectOffset = 0;
    uint32_t rectCount = 0;
    uint32_t flags = 0;
    GxGpuColor color = 0;
    float z = 0.0f;
    uint32_t stencil = 0;

    // Copy: targets[0] is the destination
    int32_t source = -1;
    uint64_t sourceVersion = 0;  // of an untracked source
    GxGpuRect sourceRect;
    GxGpuRect destRect;
    GxGpuTextureFilter filter = GxGpuTextureFilter::Point;
};

// A frame's commands, in blocks that never move: a long frame (drawing
// without Present) grows by adding blocks, never by copying what it holds
// into fresh memory, and a cleared list keeps its blocks for the next frame.
class GxGpuFrameCommandList {
public:
    GxGpuFrameCommandList() = default;
    GxGpuFrameCommandList(GxGpuFrameCommandList&& other) noexcept
        : m_Blocks(std::move(other.m_Blocks)), m_Size(std::exchange(other.m_Size, 0)) {}
    GxGpuFrameCommandList& operator=(GxGpuFrameCommandList&& other) noexcept {
        m_Blocks = std::move(other.m_Blocks);
        m_Size = std::exchange(other.m_Size, 0);
        return *this;
    }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    GxGpuFrameCommand& operator[](size_t i) { return m_Blocks[i >> kShift].get()[i & kMask]; }
    const GxGpuFrameCommand& operator[](size_t i) const { return m_Blocks[i >> kShift].get()[i & kMask]; }
    GxGpuFrameCommand& push_back(const GxGpuFrameCommand& command);
    void clear() { m_Size = 0; }

    template <typename List, typename Command>
    class Iterator {
    public:
        Iterator(List* list, size_t at) : m_List(list), m_At(at) {}
        Command& operator*() const { return (*m_List)[m_At]; }
        Iterator& operator++() {
            ++m_At;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_At != other.m_At; }

    private:
        List* m_List;
        size_t m_At;
    };
    using iterator = Iterator<GxGpuFrameCommandList, GxGpuFrameCommand>;
    using const_iterator = Iterator<const GxGpuFrameCommandList, const GxGpuFrameCommand>;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, m_Size}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_Size}; }

private:
    static constexpr size_t kShift = 10;  // 1,024 commands (240 KiB) a block
    static constexpr size_t kMask = (size_t{1} << kShift) - 1;
    // A block's storage is left unwritten until its commands are added.
    struct FreeBlock {
        void operator()(GxGpuFrameCommand* block) const {
            std::allocator<GxGpuFrameCommand>().deallocate(block, kMask + 1);
        }
    };
    std::vector<std::unique_ptr<GxGpuFrameCommand, FreeBlock>> m_Blocks;
    size_t m_Size = 0;
};

// Serial -> a frame's resource: an open-addressed table that keeps its memory
// from frame to frame (a frame adds a few dozen resources, none allocates).
class GxGpuSerialIndex {
public:
    // -1 when absent.
    int32_t Find(uint64_t serial) const;
    // A serial not yet in it.
    void Add(uint64_t serial, int32_t index);
    void Clear();

private:
    struct Slot {
        uint64_t serial = 0;
        int32_t index = -1;  // -1: empty
    };
    size_t SlotOf(uint64_t serial) const;
    void Grow();

    std::vector<Slot> m_Slots;  // a power of two long, at most half full
    size_t m_Count = 0;
};

struct GxGpuFrameRecord {
    std::vector<GxGpuFrameResource> resources;
    GxGpuSerialIndex index;  // serial -> resource
    std::vector<GxGpuFrameSnapshot> snapshots;
    GxGpuFrameCommandList commands;
    std::vector<GxGpuFrameUnit> units;
    std::vector<GxGpuRect> rects;
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> params;
    std::vector<GxGpuFrameStream> streams;
    std::vector<GxGpuRef<GxGpuVertexDeclaration>> declarations;
    // Every command before this one has run: running kept work starts here,
    // so a frame read back many times (or drawn long without Present) does
    // not walk its ran commands again each time.
    size_t firstWaiting = 0;

    // Empties it, keeping the memory.
    void Clear();
    // Gives back every reference: only identities remain to compare with.
    void DropReferences();
    // Appends the commands [begin, end) of `from` with the data they use
    // (snapshots, units, streams, vertices, parameters), its resources by
    // identity only: enough for SameCommand, nothing to run.
    void AppendCopyOf(const GxGpuFrameRecord& from, size_t begin, size_t end);
    // The command's pixels of the target it writes: bounds, clear rectangles,
    // copy destination.
    void AddWrittenArea(const GxGpuFrameCommand& command, GxGpuRegion* out) const;
    // True when the two commands do exactly the same work. `known`, when
    // given, holds for each snapshot of b the snapshot of a last found equal
    // to it (-1: none yet): a frame's draws share a few snapshots, each
    // compared once.
    static bool SameCommand(const GxGpuFrameRecord& a, const GxGpuFrameCommand& ca, const GxGpuFrameRecord& b,
                            const GxGpuFrameCommand& cb, std::vector<int64_t>* known = nullptr);
};

// A fast 64-bit hash (not for security), mixed at the end.
uint64_t GxGpuHashBytes(const void* data, size_t size, uint64_t seed);
// One word into a running hash: a rotation, an exclusive or and one multiply.
// Hashes only sort commands into "maybe equal" and "different" (equal ones
// are compared byte for byte), so a cheap step is enough.
inline uint64_t GxGpuHashCombine(uint64_t h, uint64_t value) {
    return (((h << 26) | (h >> 38)) ^ value) * 0x9E3779B97F4A7C15ull;
}

// The pixels a draw may touch: from its vertices when they are pixels (or
// world positions in front of the camera), else its whole viewport; inside the
// target, and inside the viewport for filled triangles (lines and points may
// reach a pixel past its edge).
GxGpuRect GxGpuDrawBounds(const GxGpuFrameSnapshot& snapshot, const uint8_t* vertices, uint32_t vertexCount,
                          uint32_t stride, uint32_t targetWidth, uint32_t targetHeight, bool fromVertices,
                          bool filled);

// Where a draw shows a changed part of the texture on `unit` (texels of its
// level 0): true with the pixels added to `out` when the draw maps the texture
// onto an axis-aligned rectangle (pixel vertices at the corners of a
// rectangle, each coordinate following one axis, one 1/w); false when the
// mapping cannot be followed.
bool GxGpuMapSampledDamage(const GxGpuFrameSnapshot& snapshot, const uint8_t* vertices, uint32_t vertexCount,
                           uint32_t stride, uint32_t unit, uint32_t textureWidth, uint32_t textureHeight,
                           uint32_t textureLevels, const GxGpuRegion& texels, const GxGpuRect& bounds,
                           GxGpuRegion* out);

// Where a copy shows a changed part of its source.
void GxGpuMapCopyDamage(const GxGpuRegion& source, const GxGpuRect& sourceRect, const GxGpuRect& destRect,
                        GxGpuRegion* out);

// One step of the edit script that turns the previous frame's commands into
// the current ones.
struct GxGpuDiffStep {
    enum Kind : uint8_t { Match, Removed, Added };
    Kind kind;
    uint32_t previous;  // for Match and Removed
    uint32_t current;   // for Match and Added
};

// The shortest edit script between two lists of hashes, in order (Myers'
// algorithm between a common start and end); past `maxEdits` edits, the
// rest of the middle counts as removed and added.
void GxGpuDiff(const std::vector<uint64_t>& previous, const std::vector<uint64_t>& current, uint32_t maxEdits,
               std::vector<GxGpuDiffStep>* out);
