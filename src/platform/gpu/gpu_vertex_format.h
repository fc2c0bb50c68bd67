// Vertices drawn from user memory: the flexible vertex format bits that say
// what a vertex holds, the layout they give, and the primitive types.
// Bit values and the order of the parts inside a vertex are Direct3D 9's, so
// that the graphics code's vertex records can be passed unchanged.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Flexible vertex format bits

constexpr uint32_t kGxGpuFvfXyz = 0x002;     // x, y, z in world space
constexpr uint32_t kGxGpuFvfXyzRhw = 0x004;  // x, y in render-target pixels, z, 1/w
constexpr uint32_t kGxGpuFvfXyzW = 0x4002;   // x, y, z, w
constexpr uint32_t kGxGpuFvfPositionMask = 0x400E;
constexpr uint32_t kGxGpuFvfNormal = 0x010;
constexpr uint32_t kGxGpuFvfPSize = 0x020;
constexpr uint32_t kGxGpuFvfDiffuse = 0x040;   // 32-bit ARGB
constexpr uint32_t kGxGpuFvfSpecular = 0x080;  // 32-bit ARGB
constexpr uint32_t kGxGpuFvfTexCountMask = 0xF00;
constexpr uint32_t kGxGpuFvfTexCountShift = 8;
constexpr uint32_t kGxGpuFvfTex1 = 0x100;
constexpr uint32_t kGxGpuFvfTex8 = 0x800;

constexpr uint32_t kGxGpuMaxTexCoordSets = 8;

// Components of texture coordinate set `set`: two unless the format says
// otherwise in its two bits at 16 + 2 * set (0: two, 1: three, 2: four, 3: one).
constexpr uint32_t GxGpuFvfTexCoordSize(uint32_t set, uint32_t components) {
    const uint32_t code = components == 3 ? 1 : components == 4 ? 2 : components == 1 ? 3 : 0;
    return code << (16 + 2 * set);
}

// Where each part of a vertex lies, in bytes from the vertex start; -1 when
// the vertex has no such part.
struct GxGpuVertexLayout {
    uint32_t stride = 0;
    bool pretransformed = false;  // x, y in pixels with 1/w (kGxGpuFvfXyzRhw)
    int32_t position = -1;
    uint32_t positionComponents = 0;
    int32_t normal = -1;
    int32_t pointSize = -1;
    int32_t diffuse = -1;
    int32_t specular = -1;
    uint32_t texCoordSets = 0;
    int32_t texCoord[kGxGpuMaxTexCoordSets] = {-1, -1, -1, -1, -1, -1, -1, -1};
    uint32_t texCoordComponents[kGxGpuMaxTexCoordSets] = {};
};

// False for formats the layer cannot draw: no position, blend weights
// (XYZB1 to XYZB5), or bits that Direct3D does not define.
bool GxGpuParseFvf(uint32_t fvf, GxGpuVertexLayout* layout);

// ---------------------------------------------------------------------------
// Primitives

enum class GxGpuPrimitiveType : uint32_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

// Vertices that `count` primitives of the type use; 0 for an unknown type.
uint32_t GxGpuPrimitiveVertexCount(GxGpuPrimitiveType type, uint32_t count);
