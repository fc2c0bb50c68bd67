// How the stored fixed-function state turns into OpenGL state: one plain
// record per group of OpenGL calls, built from the Direct3D numbers alone and
// compared as bytes, so that drawing only calls OpenGL (and only breaks a
// batch) when what OpenGL would do really changes. Internal to the gpu layer.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>

#include "platform/gpu/gpu_state.h"
#include "platform/gpu/gpu_types.h"

struct GxGpuVertexLayout;

// Groups of stored state, marked when a stored value changes.
enum GxGlDirty : uint32_t {
    kGxGlDirtyTargets = 1u << 0,       // render targets and depth-stencil surface
    kGxGlDirtyViewport = 1u << 1,      // viewport, and the pixel mapping it gives
    kGxGlDirtyVertexFormat = 1u << 2,  // vertex format
    kGxGlDirtyTransform = 1u << 3,     // world, view, projection
    kGxGlDirtyStages = 1u << 4,        // texture stages, texture factor, alpha test, specular
    kGxGlDirtyBlend = 1u << 5,
    kGxGlDirtyDepth = 1u << 6,
    kGxGlDirtyStencil = 1u << 7,
    kGxGlDirtyRaster = 1u << 8,  // culling, fill mode, depth bias, multisampling
    kGxGlDirtyColorMask = 1u << 9,
    kGxGlDirtySamplers = 1u << 10,
    kGxGlDirtyTextures = 1u << 11,
    kGxGlDirtyProgram = 1u << 12,
    kGxGlDirtyAll = (1u << 13) - 1,
};

// The groups a render state belongs to; 0 for states drawing does not read
// (lighting, fog, clipping, ...), so that setting them never costs a batch.
uint32_t GxGlRenderStateGroups(uint32_t state);
// The same for texture-stage states and transforms.
uint32_t GxGlStageStateGroups(uint32_t type);
uint32_t GxGlTransformGroups(uint32_t index);

struct GxGlBlendRecord {
    uint32_t enable = 0;
    GLenum srcColor = GL_ONE, dstColor = GL_ZERO, srcAlpha = GL_ONE, dstAlpha = GL_ZERO;
    GLenum opColor = GL_FUNC_ADD, opAlpha = GL_FUNC_ADD;
    GxGpuColor factor = 0xFFFFFFFF;
};

struct GxGlDepthRecord {
    uint32_t test = 0;
    GLenum func = GL_LEQUAL;
    uint32_t write = 1;
};

// Index 0 is for triangles that Direct3D calls clockwise (OpenGL's front
// faces here), index 1 for the others.
struct GxGlStencilRecord {
    uint32_t enable = 0;
    GLenum func[2] = {GL_ALWAYS, GL_ALWAYS};
    GLenum fail[2] = {GL_KEEP, GL_KEEP};
    GLenum depthFail[2] = {GL_KEEP, GL_KEEP};
    GLenum pass[2] = {GL_KEEP, GL_KEEP};
    uint32_t ref = 0;
    uint32_t mask = 0xFF;
    uint32_t writeMask = 0xFF;
};

struct GxGlRasterRecord {
    GLenum cullFace = GL_NONE;  // GL_FRONT, GL_BACK or none
    GLenum polygonMode = GL_FILL;
    float offsetFactor = 0.0f;
    float offsetUnits = 0.0f;
    uint32_t multisample = 1;
};

struct GxGlColorMaskRecord {
    uint8_t mask[4] = {0xF, 0xF, 0xF, 0xF};  // Direct3D's write bits per render target
};

struct GxGlSamplerRecord {
    GLenum wrap[3] = {GL_REPEAT, GL_REPEAT, GL_REPEAT};
    GLenum minFilter = GL_NEAREST;
    GLenum magFilter = GL_NEAREST;
    float lodBias = 0.0f;
    float minLod = 0.0f;
    float anisotropy = 1.0f;
    float border[4] = {0, 0, 0, 0};
};

// What the fixed-function pixel stage is compiled for: each variant of the
// program is specialised to one such key (see shaders/fixed_function_fs.glsl),
// because a software rasterizer runs a branch-free pixel program many times
// faster than one that reads its operations from uniforms.
struct GxGlFixedKey {
    uint8_t colorOp[8][4] = {};  // operation, argument 1, argument 2, argument 0
    uint8_t alphaOp[8][4] = {};
    uint8_t setup[8][4] = {};  // texture bound, coordinate set, result into temp, 0
    uint8_t stageCount = 0;
    uint8_t alphaFunc = 0;  // 0: no alpha test
    uint8_t specular = 0;
    uint8_t texCoordSets = 1;  // 1 or 8

    bool operator==(const GxGlFixedKey& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

struct GxGlFixedKeyHash {
    size_t operator()(const GxGlFixedKey& key) const;
};

// The values the pixel stage reads at run time.
struct GxGlStageUniforms {
    float constant[8][4] = {};
    float textureFactor[4] = {};
    int32_t alphaRef = 0;
};

// The uniforms of the fixed-function vertex stage (shaders/fixed_function_vs.glsl).
struct GxGlVertexUniforms {
    int32_t pretransformed = 0;
    float pixelToClip[4] = {};  // scale x, scale y, offset x, offset y
    float worldViewProj[16] = {};
    float pixelShift[2] = {};  // clip-space shift per unit of w
};

struct GxGlViewportRecord {
    GLint x = 0, y = 0;
    GLsizei width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

// Which winding OpenGL calls front for Direct3D's clockwise triangles, given
// the layer's top-left clip origin.
extern const GLenum kGxGlClockwiseFrontFace;

GxGlBlendRecord GxGlMakeBlend(const GxGpuStateBlock& s);
GxGlDepthRecord GxGlMakeDepth(const GxGpuStateBlock& s);
GxGlStencilRecord GxGlMakeStencil(const GxGpuStateBlock& s);
// depthBits: bits of the bound depth buffer, which scale Direct3D's bias.
GxGlRasterRecord GxGlMakeRaster(const GxGpuStateBlock& s, uint32_t depthBits);
GxGlColorMaskRecord GxGlMakeColorMask(const GxGpuStateBlock& s);
GxGlSamplerRecord GxGlMakeSampler(const GxGpuStateBlock& s, uint32_t sampler, bool mirrorOnce,
                                  bool anisotropic);
// hasTexture: bit s set when a texture is bound on stage s; texCoordSets of
// the vertex format.
GxGlFixedKey GxGlMakeFixedKey(const GxGpuStateBlock& s, uint32_t hasTexture, uint32_t texCoordSets);
GxGlStageUniforms GxGlMakeStageUniforms(const GxGpuStateBlock& s, uint32_t boundTextures);
// The stages that run: those before the first whose colour operation is
// disable or, past stage 0, the first without a texture bound.
uint32_t GxGlActiveStageCount(const GxGpuStateBlock& s, uint32_t boundTextures);
// The mapping of pre-transformed pixels to clip space within a viewport.
void GxGlPixelToClip(const GxGpuViewport& viewport, float out[4]);
GxGlVertexUniforms GxGlMakeVertexUniforms(const GxGpuStateBlock& s, const GxGpuViewport& viewport,
                                          bool pretransformed);
GxGlViewportRecord GxGlMakeViewport(const GxGpuViewport& viewport, bool pretransformed);

void GxGlApplyBlend(const GxGlBlendRecord& r);
void GxGlApplyDepth(const GxGlDepthRecord& r);
void GxGlApplyStencil(const GxGlStencilRecord& r);
void GxGlApplyRaster(const GxGlRasterRecord& r);
void GxGlApplyColorMask(const GxGlColorMaskRecord& r);
// anisotropic: the driver offers anisotropic filtering.
void GxGlApplySampler(GLuint sampler, const GxGlSamplerRecord& r, bool anisotropic);
void GxGlApplyViewport(const GxGlViewportRecord& r);

// The records hold no padding, so their bytes compare as values.
template <typename T>
bool GxGlSameRecord(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
