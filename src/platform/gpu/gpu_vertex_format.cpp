/*
 * Turns a flexible vertex format word into byte offsets, and a primitive count into a vertex
 * count. The parser walks the parts in their fixed memory order with one running offset; each part
 * present claims its bytes through Take, and the offset left at the end is the stride. The result
 * is built in a local and copied out only on success, so a refused format leaves the caller's
 * layout untouched.
 */
#include "platform/gpu/gpu_vertex_format.h"

namespace {

// The whole upper half is accepted because it holds eight two-bit size codes, one per coordinate
// set. Codes for sets beyond the texture count are therefore ignored, not refused.
constexpr uint32_t kKnownBits = kGxGpuFvfPositionMask | kGxGpuFvfNormal | kGxGpuFvfPSize | kGxGpuFvfDiffuse |
                                kGxGpuFvfSpecular | kGxGpuFvfTexCountMask | 0xFFFF0000u;

// Returns the offset from before the advance, which is where the part starts, so the calls must
// follow the order of the parts in memory.
int32_t Take(uint32_t* offset, uint32_t bytes) {
    const int32_t at = static_cast<int32_t>(*offset);
    *offset += bytes;
    return at;
}

}  // namespace

bool GxGpuParseFvf(uint32_t fvf, GxGpuVertexLayout* layout) {
    if (!layout || (fvf & ~kKnownBits) != 0) return false;
    GxGpuVertexLayout out;
    uint32_t offset = 0;
    // The masked field is compared as a whole, not bit by bit: kGxGpuFvfXyzW contains the bit of
    // kGxGpuFvfXyz, and blend-weight formats such as 0x006 contain bits of both plain positions.
    switch (fvf & kGxGpuFvfPositionMask) {
        case kGxGpuFvfXyz:
            out.positionComponents = 3;
            break;
        case kGxGpuFvfXyzRhw:
            out.positionComponents = 4;
            out.pretransformed = true;
            break;
        case kGxGpuFvfXyzW:
            out.positionComponents = 4;
            break;
        default:
            return false;  // none, or blend weights
    }
    out.position = Take(&offset, out.positionComponents * 4);
    if (fvf & kGxGpuFvfNormal) out.normal = Take(&offset, 12);
    if (fvf & kGxGpuFvfPSize) out.pointSize = Take(&offset, 4);
    if (fvf & kGxGpuFvfDiffuse) out.diffuse = Take(&offset, 4);
    if (fvf & kGxGpuFvfSpecular) out.specular = Take(&offset, 4);
    out.texCoordSets = (fvf & kGxGpuFvfTexCountMask) >> kGxGpuFvfTexCountShift;
    // The four-bit count can reach 15 but the layout's arrays hold 8, so this check has to come
    // before the loop.
    if (out.texCoordSets > kGxGpuMaxTexCoordSets) return false;
    for (uint32_t set = 0; set < out.texCoordSets; ++set) {
        static constexpr uint32_t kComponents[4] = {2, 3, 4, 1};
        // A code of 1 at bits 16 and 17 gives set 0 three components, 12 bytes; a code of 0 gives
        // the usual two.
        out.texCoordComponents[set] = kComponents[(fvf >> (16 + 2 * set)) & 3];
        out.texCoord[set] = Take(&offset, out.texCoordComponents[set] * 4);
    }
    out.stride = offset;
    *layout = out;
    return true;
}

uint32_t GxGpuPrimitiveVertexCount(GxGpuPrimitiveType type, uint32_t count) {
    // Without this, an empty strip or fan would still ask for one or two vertices.
    if (count == 0) return 0;
    switch (type) {
        case GxGpuPrimitiveType::PointList:
            return count;
        case GxGpuPrimitiveType::LineList:
            return count * 2;
        case GxGpuPrimitiveType::LineStrip:
            return count + 1;
        case GxGpuPrimitiveType::TriangleList:
            return count * 3;
        case GxGpuPrimitiveType::TriangleStrip:
        case GxGpuPrimitiveType::TriangleFan:
            return count + 2;
    }
    return 0;
}
