// The frame record and its pure helpers: hashing, comparing commands, the
// pixels a draw may touch, and how changed texels show through a draw or a copy.
#include "platform/gpu/gpu_frame_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/gpu/gpu_render_states.h"

namespace {

// All three constants are odd, so a multiplication modulo 2^64 by any of them maps distinct values
// to distinct values.
constexpr uint64_t kMul1 = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kMul2 = 0xBF58476D1CE4E5B9ull;
constexpr uint64_t kMul3 = 0x94D049BB133111EBull;

// Each step can be undone, so two different inputs never give the same result. High bits are
// folded into low ones, which matters to SlotOf because it keeps the low bits alone. Zero maps to
// zero.
uint64_t Mix(uint64_t h) {
    h ^= h >> 30;
    h *= kMul2;
    h ^= h >> 27;
    h *= kMul3;
    return h ^ (h >> 31);
}

// Draws whose vertices are followed one by one for their mapping; longer
// ones count as not axis-aligned.
constexpr uint32_t kMaxMappedVertices = 64;

float ReadFloat(const uint8_t* at) {
    // Vertex fields can lie at any byte offset, so the float is copied out rather than read
    // through a cast pointer, which could break alignment and aliasing rules.
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The floor and ceiling of a coordinate, held inside a range that keeps
// rectangle arithmetic in 32 bits.
int32_t Floor(double v) {
    // The clamp comes before the cast because converting an out-of-range double to int32_t is
    // undefined. A limit of 1e9 leaves room for the small margins added afterwards. A NaN would
    // pass through the clamp, so the value must be a number.
    return static_cast<int32_t>(std::clamp(std::floor(v), -1.0e9, 1.0e9));
}
int32_t Ceil(double v) {
    return static_cast<int32_t>(std::clamp(std::ceil(v), -1.0e9, 1.0e9));
}

GxGpuRect ViewportRect(const GxGpuViewport& viewport) {
    return {static_cast<int32_t>(viewport.x), static_cast<int32_t>(viewport.y),
            static_cast<int32_t>(viewport.x + viewport.width),
            static_cast<int32_t>(viewport.y + viewport.height)};
}

// The rows of the combined world, view and projection matrix (row vectors).
void WorldViewProjection(const GxGpuDrawingStates& s, double out[4][4]) {
    // World and view are multiplied first and projection last, as row vectors need. The sums run
    // in double to keep rounding small before the division by w in GxGpuDrawBounds.
    double wv[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            wv[r][c] = 0;
            for (int i = 0; i < 4; ++i) wv[r][c] += double{s.world.m[r][i]} * s.view.m[i][c];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out[r][c] = 0;
            for (int i = 0; i < 4; ++i) out[r][c] += wv[r][i] * s.projection.m[i][c];
        }
    }
}

// The pixel intervals [from, to) along one axis whose samples may read a
// changed texel interval [t0, t1), for texel coordinate = scale * pixel +
// offset; false when the addressing cannot be followed.
struct Intervals {
    // Room for four intervals, the largest number of texture repeats that AxisIntervals agrees to
    // follow.
    int32_t from[4];
    int32_t to[4];
    uint32_t count = 0;
};

bool AxisIntervals(double scale, double offset, int32_t t0, int32_t t1, int32_t size, uint32_t address,
                   int32_t boundsFrom, int32_t boundsTo, Intervals* out) {
    // The negated comparison also catches a NaN scale. A scale near zero would make the divisions
    // below blow up, since one texel then spreads over a huge run of pixels.
    if (!(std::fabs(scale) > 1e-9) || !std::isfinite(scale) || !std::isfinite(offset)) return false;
    // A sample reads the texels within one texel of its coordinate.
    double lo = t0 - 1.0;
    double hi = t1 + 1.0;
    // The texel coordinates at both ends of the bounds. A mirrored draw has a negative scale, so
    // the smaller end has to be looked for.
    const double texelAtFrom = scale * boundsFrom + offset;
    const double texelAtTo = scale * boundsTo + offset;
    const double texelMin = std::min(texelAtFrom, texelAtTo) - 1.0;
    const double texelMax = std::max(texelAtFrom, texelAtTo) + 1.0;
    int32_t firstRepeat = 0;
    int32_t lastRepeat = 0;
    switch (address) {
        case kGxGpuTaddressWrap:
            // The texture repeats: every copy of the interval that the draw reaches.
            firstRepeat = Floor((texelMin - hi) / size);
            // Copy k of the interval spans lo + k * size to hi + k * size, and the range of k is
            // rounded outwards. With size 64, texels [0, 8), scale 1, offset 0 and bounds [0, 64),
            // lo is -1 and hi is 9, so k runs from -1 to 2. After cutting to the bounds, k = 0
            // leaves pixels [0, 11), k = 1 leaves [62, 64), and the other two fall away.
            lastRepeat = Ceil((texelMax - lo) / size);
            // A difference of 3 means four copies, which just fit in Intervals. More are refused
            // rather than cut short, because a dropped copy would be damage the caller never hears
            // of.
            if (lastRepeat - firstRepeat >= 4) return false;
            break;
        case kGxGpuTaddressClamp:
            // Samples beyond an edge read the edge texel.
            if (t0 <= 0) lo = -1.0e9;
            // The stretched end is cut back to the bounds below, so a change at the far edge
            // covers each pixel of the draw past it.
            if (t1 >= size) hi = 1.0e9;
            break;
        // Samples outside the texture read the border colour, not a texel, so the one unrepeated
        // interval is enough.
        case kGxGpuTaddressBorder:
            break;
        default:
            return false;
    }
    for (int32_t k = firstRepeat; k <= lastRepeat; ++k) {
        // The mapping is solved for the pixel: pixel = (texel - offset) / scale. With a negative
        // scale a and b change places, which the min and max below put right.
        const double a = (lo + static_cast<double>(k) * size - offset) / scale;
        const double b = (hi + static_cast<double>(k) * size - offset) / scale;
        // The ends are widened for rounding, and to is exclusive, so it gets one more pixel than
        // from before both are cut to the bounds.
        const int32_t from = std::max(Floor(std::min(a, b)) - 1, boundsFrom);
        const int32_t to = std::min(Ceil(std::max(a, b)) + 2, boundsTo);
        if (from < to && out->count < 4) {
            out->from[out->count] = from;
            out->to[out->count] = to;
            ++out->count;
        }
    }
    // True with a count of zero is a real answer: no pixel inside the bounds reads the changed
    // texels.
    return true;
}

}  // namespace

// Input is taken in 32-byte rounds, then 8-byte words, then a tail padded with zeros: 45 bytes
// make one round, one word and a 5-byte tail. The size goes into the starting value because the
// padding alone would make a tail look the same as that tail with zero bytes added. Words are
// copied out, so data needs no alignment.
uint64_t GxGpuHashBytes(const void* data, size_t size, uint64_t seed) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t h = seed ^ (size * kMul1);
    if (size >= 32) {
        // Four lanes side by side: each word waits on the multiply of its own
        // lane only, not of every word before it (a frame hashes every draw's
        // vertices).
        uint64_t lanes[4] = {h, h ^ kMul2, h ^ kMul3, h + kMul1};
        while (size >= 32) {
            for (int i = 0; i < 4; ++i) {
                uint64_t k;
                std::memcpy(&k, p + 8 * i, 8);
                lanes[i] = GxGpuHashCombine(lanes[i], k);
            }
            p += 32;
            size -= 32;
        }
        h = lanes[0];
        for (int i = 1; i < 4; ++i) h = GxGpuHashCombine(h, Mix(lanes[i]));
    }
    while (size >= 8) {
        uint64_t k;
        std::memcpy(&k, p, 8);
        h = GxGpuHashCombine(h, k);
        p += 8;
        size -= 8;
    }
    if (size > 0) {
        uint64_t k = 0;
        std::memcpy(&k, p, size);
        h = GxGpuHashCombine(h, k);
    }
    return Mix(h);
}

// The hash rejects most differing snapshots cheaply, but equal hashes are not proof, so the bytes
// decide. Comparing bytes treats 0.0 and -0.0 as different, which errs towards calling snapshots
// unequal.
bool GxGpuFrameSnapshot::SameAs(const GxGpuFrameSnapshot& other) const {
    return hash == other.hash && fvf == other.fvf &&
           std::memcmp(&viewport, &other.viewport, sizeof viewport) == 0 &&
           std::memcmp(&states, &other.states, sizeof states) == 0;
}

// ---------------------------------------------------------------------------
// GxGpuSerialIndex

size_t GxGpuSerialIndex::SlotOf(uint64_t serial) const {
    // Masking stands in for a remainder and works only while the slot count is a nonzero power of
    // two. Grow keeps to that by starting at 64 and doubling.
    return static_cast<size_t>(Mix(serial)) & (m_Slots.size() - 1);
}

// Probing goes from slot to slot and wraps at the end. It stops at a free slot, marked by a
// negative index, and Add guarantees one by keeping at least half the table free. The early return
// also covers a table that has no slots yet.
int32_t GxGpuSerialIndex::Find(uint64_t serial) const {
    if (m_Count == 0) return -1;
    for (size_t i = SlotOf(serial);; i = (i + 1) & (m_Slots.size() - 1)) {
        const Slot& slot = m_Slots[i];
        if (slot.index < 0) return -1;
        if (slot.serial == serial) return slot.index;
    }
}

// Duplicates are not looked for: a serial added twice takes two slots, and Find returns the one it
// meets first, so callers should try Find before adding. The index must not be negative, or the
// slot would still read as free.
void GxGpuSerialIndex::Add(uint64_t serial, int32_t index) {
    // With 64 slots, 32 entries fit, and the 33rd gives 66 > 64 and doubles the table. An empty
    // table grows here too, before SlotOf needs its size.
    if ((m_Count + 1) * 2 > m_Slots.size()) Grow();
    size_t i = SlotOf(serial);
    while (m_Slots[i].index >= 0) i = (i + 1) & (m_Slots.size() - 1);
    m_Slots[i] = {serial, index};
    ++m_Count;
}

// The slots are reset but kept, so a reused index does not have to grow again.
void GxGpuSerialIndex::Clear() {
    if (m_Count == 0) return;
    std::fill(m_Slots.begin(), m_Slots.end(), Slot{});
    m_Count = 0;
}

// A new size changes the mask, so entries are placed afresh instead of copied. Add counts them
// again, hence the reset. They fill at most a quarter of the new table, so Add cannot call Grow
// from inside this loop.
void GxGpuSerialIndex::Grow() {
    std::vector<Slot> old(std::max<size_t>(64, m_Slots.size() * 2));
    old.swap(m_Slots);
    m_Count = 0;
    for (const Slot& slot : old) {
        if (slot.index >= 0) Add(slot.serial, slot.index);
    }
}

// ---------------------------------------------------------------------------
// GxGpuFrameRecord

GxGpuFrameCommand& GxGpuFrameCommandList::push_back(const GxGpuFrameCommand& command) {
    // Commands are copied and dropped as plain bytes: a block is freed without destroying them.
    static_assert(std::is_trivially_copyable_v<GxGpuFrameCommand> &&
                  std::is_trivially_destructible_v<GxGpuFrameCommand>);
    // A block is allocated only when none held covers the next slot. Commands already stored do
    // not move when the list grows, so references to them stay valid.
    if ((m_Size >> kShift) == m_Blocks.size()) {
        // The block is owned before it goes into the vector, so it is released if the vector fails
        // to grow. The memory is raw; slots are constructed one at a time.
        std::unique_ptr<GxGpuFrameCommand, FreeBlock> block(
            std::allocator<GxGpuFrameCommand>().allocate(kMask + 1));
        m_Blocks.push_back(std::move(block));
    }
    // The high bits of the position pick the block and the low bits the slot, so a block must hold
    // exactly 1 << kShift commands.
    GxGpuFrameCommand* slot = m_Blocks[m_Size >> kShift].get() + (m_Size & kMask);
    ++m_Size;
    return *std::construct_at(slot, command);
}

// Commands refer to the other arrays by index and offset, so everything is emptied together;
// clearing one array alone would leave them pointing at wrong entries.
void GxGpuFrameRecord::Clear() {
    resources.clear();
    index.Clear();
    snapshots.clear();
    commands.clear();
    units.clear();
    rects.clear();
    vertices.clear();
    params.clear();
    streams.clear();
    declarations.clear();
    firstWaiting = 0;
}

// Serials, versions, snapshots and vertex bytes stay, so SameCommand can still compare this record
// after the objects are let go: it identifies resources, programs and declarations by serial, not
// by pointer.
void GxGpuFrameRecord::DropReferences() {
    for (GxGpuFrameResource& r : resources) {
        r.surface.Reset();
        r.texture.Reset();
        r.buffer.Reset();
        r.waiting = 0;
    }
    declarations.clear();
    for (GxGpuFrameCommand& c : commands) c.program = nullptr;
}

// Appends commands [begin, end) of another record, rewriting each index and offset to fit the
// arrays here. The copies hold no surfaces, textures, buffers or programs, so they serve for
// comparison and not for drawing. The source must be a different record, since ranges are inserted
// from its vectors into these.
void GxGpuFrameRecord::AppendCopyOf(const GxGpuFrameRecord& from, size_t begin, size_t end) {
    // Translates a resource index of the source into one of this record, matching by serial. A
    // resource already here keeps its entry, including the version it was first added with;
    // otherwise an entry is appended and indexed. A negative index means no resource and stays -1.
    auto resource = [&](int32_t i) -> int32_t {
        if (i < 0) return -1;
        const GxGpuFrameResource& r = from.resources[static_cast<size_t>(i)];
        const int32_t found = index.Find(r.serial);
        if (found >= 0) return found;
        const auto added = static_cast<int32_t>(resources.size());
        GxGpuFrameResource& copy = resources.emplace_back();
        copy.serial = r.serial;
        copy.version = r.version;
        copy.tracked = r.tracked;
        copy.hasStencil = r.hasStencil;
        copy.width = r.width;
        copy.height = r.height;
        copy.levels = r.levels;
        index.Add(r.serial, added);
        return added;
    };
    for (size_t i = begin; i < end; ++i) {
        GxGpuFrameCommand c = from.commands[i];
        for (int32_t& t : c.targets) t = resource(t);
        c.depth = resource(c.depth);
        c.source = resource(c.source);
        c.program = nullptr;
        if (c.kind == GxGpuFrameCommandKind::Draw) {
            // Each draw gets its own copy of the snapshot, even where several draws of the source
            // share one.
            snapshots.push_back(from.snapshots[c.snapshot]);
            c.snapshot = static_cast<uint32_t>(snapshots.size() - 1);
            // The old offset is saved first because the command's field is about to be overwritten
            // with the new one, while the source is still read through the old.
            const uint32_t unitOffset = c.unitOffset;
            c.unitOffset = static_cast<uint32_t>(units.size());
            for (uint32_t u = 0; u < c.unitCount; ++u) {
                GxGpuFrameUnit unit = from.units[unitOffset + u];
                unit.resource = resource(unit.resource);
                units.push_back(unit);
            }
            // Only indexed draws own stream entries, always kGxGpuFrameStreams of them. For other
            // draws streamOffset is left as it was and must not be read.
            if (c.indexed) {
                const uint32_t streamOffset = c.streamOffset;
                c.streamOffset = static_cast<uint32_t>(streams.size());
                for (uint32_t k = 0; k < kGxGpuFrameStreams; ++k) {
                    GxGpuFrameStream stream = from.streams[streamOffset + k];
                    stream.resource = resource(stream.resource);
                    streams.push_back(stream);
                }
            }
            // Widening to size_t before multiplying keeps a large vertex count from overflowing 32
            // bits.
            const size_t bytes = size_t{c.vertexCount} * c.stride;
            const size_t vertexOffset = c.vertexOffset;
            c.vertexOffset = vertices.size();
            vertices.insert(vertices.end(), from.vertices.begin() + static_cast<ptrdiff_t>(vertexOffset),
                            from.vertices.begin() + static_cast<ptrdiff_t>(vertexOffset + bytes));
            const size_t paramOffset = c.paramOffset;
            c.paramOffset = params.size();
            params.insert(params.end(), from.params.begin() + static_cast<ptrdiff_t>(paramOffset),
                          from.params.begin() + static_cast<ptrdiff_t>(paramOffset + c.paramSize));
        } else if (c.kind == GxGpuFrameCommandKind::Clear) {
            const uint32_t rectOffset = c.rectOffset;
            c.rectOffset = static_cast<uint32_t>(rects.size());
            rects.insert(rects.end(), from.rects.begin() + rectOffset,
                         from.rects.begin() + rectOffset + c.rectCount);
        }
        // Copies and external writes use none of the side arrays, so translating their resource
        // indices is all they need.
        commands.push_back(c);
    }
}

void GxGpuFrameRecord::AddWrittenArea(const GxGpuFrameCommand& command, GxGpuRegion* out) const {
    switch (command.kind) {
        case GxGpuFrameCommandKind::Clear:
            for (uint32_t i = 0; i < command.rectCount; ++i) out->Add(rects[command.rectOffset + i]);
            break;
        case GxGpuFrameCommandKind::Copy:
            out->Add(command.destRect);
            break;
        // Draws and external writes both land here and report their bounds, which may be wider
        // than the pixels really written.
        default:
            out->Add(command.bounds);
            break;
    }
}

bool GxGpuFrameRecord::SameCommand(const GxGpuFrameRecord& a, const GxGpuFrameCommand& ca,
                                   const GxGpuFrameRecord& b, const GxGpuFrameCommand& cb,
                                   std::vector<int64_t>* known) {
    // Cheap tests come first and the stored bytes last. Equal hashes only allow the comparison to
    // go on. A command marked unique equals nothing, not even itself.
    if (ca.unique || cb.unique || ca.kind != cb.kind || ca.hash != cb.hash) return false;
    // The same resource can have different indices in two records, so serials are compared. Zero
    // stands for no resource and must not be the serial of a real one.
    auto serial = [](const GxGpuFrameRecord& r, int32_t i) -> uint64_t {
        return i < 0 ? 0 : r.resources[static_cast<size_t>(i)].serial;
    };
    for (int i = 0; i < 4; ++i) {
        if (serial(a, ca.targets[i]) != serial(b, cb.targets[i])) return false;
    }
    if (serial(a, ca.depth) != serial(b, cb.depth)) return false;
    switch (ca.kind) {
        case GxGpuFrameCommandKind::Draw: {
            if (ca.type != cb.type || ca.count != cb.count || ca.vertexCount != cb.vertexCount ||
                ca.stride != cb.stride || ca.unitCount != cb.unitCount ||
                ca.programSerial != cb.programSerial || ca.paramSize != cb.paramSize) {
                return false;
            }
            // The memo has an entry for each snapshot of b, holding the snapshot of a last found
            // equal. Once a's 3 matches b's 5, known[5] is 3 and later draws with that pair skip
            // the byte comparison. Entries must start at a value that is no index, such as -1, and
            // hold only for the same two records.
            int64_t* equal = known && cb.snapshot < known->size() ? &(*known)[cb.snapshot] : nullptr;
            if (!equal || *equal != ca.snapshot) {
                if (!a.snapshots[ca.snapshot].SameAs(b.snapshots[cb.snapshot])) return false;
                if (equal) *equal = ca.snapshot;
            }
            for (uint32_t u = 0; u < ca.unitCount; ++u) {
                const GxGpuFrameUnit& ua = a.units[ca.unitOffset + u];
                const GxGpuFrameUnit& ub = b.units[cb.unitOffset + u];
                // Versions count for whatever a command reads: the same texture with changed
                // contents can give different pixels.
                if (serial(a, ua.resource) != serial(b, ub.resource) || ua.version != ub.version)
                    return false;
            }
            if (ca.indexed != cb.indexed) return false;
            if (ca.indexed) {
                if (ca.declarationSerial != cb.declarationSerial || ca.startIndex != cb.startIndex ||
                    ca.baseVertex != cb.baseVertex || ca.indexCount != cb.indexCount) {
                    return false;
                }
                for (uint32_t i = 0; i < kGxGpuFrameStreams; ++i) {
                    const GxGpuFrameStream& sa = a.streams[ca.streamOffset + i];
                    const GxGpuFrameStream& sb = b.streams[cb.streamOffset + i];
                    if (serial(a, sa.resource) != serial(b, sb.resource) || sa.version != sb.version ||
                        sa.offset != sb.offset || sa.stride != sb.stride) {
                        return false;
                    }
                }
            }
            const size_t bytes = size_t{ca.vertexCount} * ca.stride;
            // The size tests keep memcmp from being handed the null pointer that an empty vector
            // may return from data().
            return (bytes == 0 || std::memcmp(a.vertices.data() + ca.vertexOffset,
                                              b.vertices.data() + cb.vertexOffset, bytes) == 0) &&
                   (ca.paramSize == 0 || std::memcmp(a.params.data() + ca.paramOffset,
                                                     b.params.data() + cb.paramOffset, ca.paramSize) == 0);
        }
        case GxGpuFrameCommandKind::Clear:
            // Depth is compared by its bits, so 0.0 and -0.0 differ while a NaN equals an
            // identical NaN.
            if (ca.rectCount != cb.rectCount || ca.flags != cb.flags || ca.color != cb.color ||
                std::memcmp(&ca.z, &cb.z, sizeof ca.z) != 0 || ca.stencil != cb.stencil) {
                return false;
            }
            // Rectangles are compared in order; the same set in another order counts as a
            // different clear.
            for (uint32_t i = 0; i < ca.rectCount; ++i) {
                if (std::memcmp(&a.rects[ca.rectOffset + i], &b.rects[cb.rectOffset + i],
                                sizeof(GxGpuRect)) != 0)
                    return false;
            }
            return true;
        case GxGpuFrameCommandKind::Copy:
            return serial(a, ca.source) == serial(b, cb.source) && ca.sourceVersion == cb.sourceVersion &&
                   std::memcmp(&ca.sourceRect, &cb.sourceRect, sizeof(GxGpuRect)) == 0 &&
                   std::memcmp(&ca.destRect, &cb.destRect, sizeof(GxGpuRect)) == 0 && ca.filter == cb.filter;
        // Nothing here can show that two outside writes left the same pixels, so they never match.
        case GxGpuFrameCommandKind::ExternalWrite:
            return false;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Geometry

GxGpuRect GxGpuDrawBounds(const GxGpuFrameSnapshot& snapshot, const uint8_t* vertices, uint32_t vertexCount,
                          uint32_t stride, uint32_t targetWidth, uint32_t targetHeight, bool fromVertices,
                          bool filled) {
    const GxGpuRect viewport = ViewportRect(snapshot.viewport);
    // Lines and points may reach a pixel past the viewport's edge; filled
    // triangles are clipped to it. Bounds wider than needed would keep the
    // never-drawn margin of a target damaged from its first frame on.
    const int32_t reach = filled ? 0 : 1;
    // The limit is the answer whenever the vertices cannot narrow it, so doubt gives bounds that
    // are too wide rather than too small.
    const GxGpuRect limit = GxGpuRectIntersect(
        {viewport.left - reach, viewport.top - reach, viewport.right + reach, viewport.bottom + reach},
        {0, 0, static_cast<int32_t>(targetWidth), static_cast<int32_t>(targetHeight)});
    const GxGpuVertexLayout& layout = snapshot.layout;
    if (!fromVertices || layout.position < 0 || vertexCount == 0) return limit;
    if (layout.pretransformed) {
        // Pixels already: the bounds of the floats as they are (every 2D draw
        // comes here, so without a branch a vertex).
        float lowX = std::numeric_limits<float>::infinity();
        float lowY = lowX;
        float highX = -lowX;
        float highY = -lowX;
        bool finite = true;
        const uint8_t* at = vertices + layout.position;
        for (uint32_t i = 0; i < vertexCount; ++i, at += stride) {
            const float x = ReadFloat(at);
            const float y = ReadFloat(at + 4);
            // std::min and std::max would silently pass over a NaN here, so each vertex is noted
            // in the flag and a bad one rejects the result after the loop. The single & keeps the
            // loop free of branches.
            finite &= std::isfinite(x) & std::isfinite(y);
            lowX = std::min(lowX, x);
            lowY = std::min(lowY, y);
            highX = std::max(highX, x);
            highY = std::max(highY, y);
        }
        if (!finite) return limit;
        // Right and bottom are exclusive: x from 10 to 20 gives [9, 22), which is pixels 9 to 21,
        // one more on either side.
        return GxGpuRectIntersect({Floor(lowX) - 1, Floor(lowY) - 1, Ceil(highX) + 2, Ceil(highY) + 2},
                                  limit);
    }
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    double wvp[4][4];
    WorldViewProjection(snapshot.states, wvp);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const uint8_t* at = vertices + size_t{i} * stride + layout.position;
        double x = ReadFloat(at);
        double y = ReadFloat(at + 4);
        // A position without z is taken at depth 0, and w is taken as 1, which is why the last
        // matrix row is added unscaled.
        const double z = layout.positionComponents >= 3 ? ReadFloat(at + 8) : 0.0;
        double clip[4];
        for (int c = 0; c < 4; ++c) clip[c] = x * wvp[0][c] + y * wvp[1][c] + z * wvp[2][c] + wvp[3][c];
        // Behind the eye (or on its plane) the projection says nothing.
        if (!(clip[3] > 1e-6)) return limit;
        // Projected x from -1 to 1 spreads over the viewport's width, so 0 in a 640-wide viewport
        // at the left edge lands on 320. Projected y points up while rows count down, hence the
        // 1.0 - in the next line.
        x = viewport.left + (clip[0] / clip[3] + 1.0) * 0.5 * snapshot.viewport.width;
        y = viewport.top + (1.0 - clip[1] / clip[3]) * 0.5 * snapshot.viewport.height;
        if (!std::isfinite(x) || !std::isfinite(y)) return limit;
        // The first vertex sets all four bounds, so their starting zeros never pull the result
        // towards the origin.
        if (i == 0 || x < minX) minX = x;
        if (i == 0 || y < minY) minY = y;
        if (i == 0 || x > maxX) maxX = x;
        if (i == 0 || y > maxY) maxY = y;
    }
    // A pixel is drawn when its centre (its integer position) is covered; one
    // more pixel around for rounding, lines and points.
    return GxGpuRectIntersect({Floor(minX) - 1, Floor(minY) - 1, Ceil(maxX) + 2, Ceil(maxY) + 2}, limit);
}

// Turns changed texels of one unit into the pixels that may show them, for flat draws whose
// texture runs along the axes. False means the mapping cannot be followed, so the caller has to
// assume more than out says; by then out may already hold rectangles from earlier texels.
bool GxGpuMapSampledDamage(const GxGpuFrameSnapshot& snapshot, const uint8_t* vertices, uint32_t vertexCount,
                           uint32_t stride, uint32_t unit, uint32_t textureWidth, uint32_t textureHeight,
                           uint32_t textureLevels, const GxGpuRegion& texels, const GxGpuRect& bounds,
                           GxGpuRegion* out) {
    const GxGpuVertexLayout& layout = snapshot.layout;
    const GxGpuDrawingStates& s = snapshot.states;
    if (!layout.pretransformed || layout.position < 0 || vertexCount == 0 ||
        vertexCount > kMaxMappedVertices || unit >= kGxGpuTextureStageCount || textureWidth == 0 ||
        textureHeight == 0) {
        return false;
    }
    // With several coordinate sets, the low 16 bits of the stage state pick one, capped at 7 to
    // bound the array index; a set the layout lacks is refused next. A single set is used whatever
    // the state says.
    const uint32_t set = layout.texCoordSets > 1
                             ? std::min<uint32_t>(s.stageStates[unit][kGxGpuTssTexCoordIndex] & 0xFFFF, 7)
                             : 0;
    if (set >= layout.texCoordSets || layout.texCoord[set] < 0 || layout.texCoordComponents[set] < 2)
        return false;
    const uint32_t* sampler = s.samplerStates[unit].data();
    // With mipmapping a sample may read a smaller level, whose texels the mapping below does not
    // describe.
    if (textureLevels > 1 && sampler[kGxGpuSampMipFilter] != 0) return false;
    constexpr uint32_t kAnisotropic = 3;
    // Anisotropic filtering can read further than the one texel around a sample that AxisIntervals
    // allows for.
    if (sampler[kGxGpuSampMinFilter] == kAnisotropic || sampler[kGxGpuSampMagFilter] == kAnisotropic)
        return false;

    // Every vertex on a corner of one rectangle, u following x and v following y.
    double x[2] = {};
    double y[2] = {};
    double u[2] = {};
    double v[2] = {};
    uint32_t xs = 0;
    uint32_t ys = 0;
    float rhw = 0;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const uint8_t* vertex = vertices + size_t{i} * stride;
        const double px = ReadFloat(vertex + layout.position);
        const double py = ReadFloat(vertex + layout.position + 4);
        const float w = layout.positionComponents >= 4 ? ReadFloat(vertex + layout.position + 12) : 1.0f;
        const double pu = ReadFloat(vertex + layout.texCoord[set]);
        const double pv = ReadFloat(vertex + layout.texCoord[set] + 4);
        if (i == 0) rhw = w;
        // Vertices with different w would be interpolated in perspective, and the texture
        // coordinate would no longer be linear in the pixel.
        if (w != rhw || !std::isfinite(px) || !std::isfinite(py) || !std::isfinite(pu) ||
            !std::isfinite(pv)) {
            return false;
        }
        // Collects at most two distinct positions along an axis, each tied to one texture
        // coordinate. With x = 100 stored for u = 1, another vertex at x = 100 with u = 0.5 fails,
        // as does a third x. Equality is exact, so a slightly skewed quad is refused too.
        auto place = [](double value, double coord, double* values, double* coords, uint32_t* count) {
            for (uint32_t k = 0; k < *count; ++k) {
                if (values[k] == value) return coords[k] == coord;
            }
            if (*count == 2) return false;
            values[*count] = value;
            coords[*count] = coord;
            ++*count;
            return true;
        };
        if (!place(px, pu, x, u, &xs) || !place(py, pv, y, v, &ys)) return false;
    }
    // Two distinct values on each axis also keep the divisions below away from zero.
    if (xs != 2 || ys != 2) return false;
    // Texel coordinate = scale * pixel + offset, the pixel at its centre.
    const double scaleX = (u[1] - u[0]) / (x[1] - x[0]) * textureWidth;
    const double offsetX = (u[0] - (u[1] - u[0]) / (x[1] - x[0]) * x[0]) * textureWidth;
    const double scaleY = (v[1] - v[0]) / (y[1] - y[0]) * textureHeight;
    const double offsetY = (v[0] - (v[1] - v[0]) / (y[1] - y[0]) * y[0]) * textureHeight;
    for (const GxGpuRect& t : texels) {
        Intervals across;
        Intervals down;
        if (!AxisIntervals(scaleX, offsetX, t.left, t.right, static_cast<int32_t>(textureWidth),
                           sampler[kGxGpuSampAddressU], bounds.left, bounds.right, &across) ||
            !AxisIntervals(scaleY, offsetY, t.top, t.bottom, static_cast<int32_t>(textureHeight),
                           sampler[kGxGpuSampAddressV], bounds.top, bounds.bottom, &down)) {
            return false;
        }
        // A changed rectangle shows wherever a column interval crosses a row interval. If either
        // axis has none, the draw does not read it and nothing is added.
        for (uint32_t i = 0; i < across.count; ++i) {
            for (uint32_t j = 0; j < down.count; ++j) {
                out->Add({across.from[i], down.from[j], across.to[i], down.to[j]});
            }
        }
    }
    return true;
}

void GxGpuMapCopyDamage(const GxGpuRegion& source, const GxGpuRect& sourceRect, const GxGpuRect& destRect,
                        GxGpuRegion* out) {
    // Destination pixels per source pixel. Copying [0, 100) onto [50, 250) gives 2, so changed
    // columns [10, 20) widen to [9, 21) and land on [68, 92).
    const double scaleX = double(destRect.right - destRect.left) / (sourceRect.right - sourceRect.left);
    const double scaleY = double(destRect.bottom - destRect.top) / (sourceRect.bottom - sourceRect.top);
    for (const GxGpuRect& r : source) {
        const GxGpuRect inside = GxGpuRectIntersect(r, sourceRect);
        // Without this skip, the margin below could turn a change outside the copied part into
        // damaged pixels.
        if (GxGpuRectIsEmpty(inside)) continue;
        // One source pixel of margin for filtering.
        const GxGpuRect mapped{destRect.left + Floor((inside.left - 1 - sourceRect.left) * scaleX),
                               destRect.top + Floor((inside.top - 1 - sourceRect.top) * scaleY),
                               destRect.left + Ceil((inside.right + 1 - sourceRect.left) * scaleX),
                               destRect.top + Ceil((inside.bottom + 1 - sourceRect.top) * scaleY)};
        // Margin and rounding can step over the edge of the destination, where the copy writes
        // nothing.
        out->Add(GxGpuRectIntersect(mapped, destRect));
    }
}
