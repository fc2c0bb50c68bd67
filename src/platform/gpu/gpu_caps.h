// What an adapter can do: the capability record, its bit values and the
// adapter's identifier. Field names and bit values follow Direct3D 9, whose
// reports and choices the graphics code reproduces.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gpu/gpu_types.h"

// Plain records and bit constants with which an adapter describes itself in Direct3D 9's terms. A
// capability record starts out claiming nothing: apart from the Hal device type, its fields are
// zero until something fills them in. The constants are grouped by the field they belong to and
// are joined with OR, while the two shader-version functions build the words that
// vertexShaderVersion and pixelShaderVersion are compared with. The device keeps its own copy of
// the record and takes from it the back-buffer size limit and the number of render targets.
struct GxGpuAdapterIdentifier {
    std::string driver;       // ASCII
    std::string description;  // ASCII
    std::string deviceName;
    int64_t driverVersion = 0;  // four 16-bit parts, most significant first
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint32_t subSysId = 0;
    uint32_t revision = 0;
    uint32_t whqlLevel = 0;
};

// What a 2.0 shader may use beyond the base model. GxGpuCaps holds one for vertex and one for
// pixel shaders; in the vertex one numInstructionSlots carries no meaning and stays 0.
struct GxGpuShaderCaps20 {
    uint32_t caps = 0;
    int32_t dynamicFlowControlDepth = 0;
    int32_t numTemps = 0;
    int32_t staticFlowControlDepth = 0;
    int32_t numInstructionSlots = 0;  // pixel shaders only
};

// A field left at zero reads as "not supported" or "none allowed", so forgetting one narrows what
// callers may do. With both texture limits at 0, for example, the device refuses every back-buffer
// size.
struct GxGpuCaps {
    GxGpuDevType deviceType = GxGpuDevType::Hal;
    uint32_t adapterOrdinal = 0;
    uint32_t caps = 0;
    uint32_t caps2 = 0;
    uint32_t caps3 = 0;
    // A set of bits for the intervals on offer, whereas the presentation parameters name just one
    // interval.
    uint32_t presentationIntervals = 0;
    uint32_t cursorCaps = 0;
    uint32_t devCaps = 0;
    uint32_t primitiveMiscCaps = 0;
    uint32_t rasterCaps = 0;
    uint32_t zCmpCaps = 0;
    uint32_t srcBlendCaps = 0;
    uint32_t destBlendCaps = 0;
    uint32_t alphaCmpCaps = 0;
    uint32_t shadeCaps = 0;
    uint32_t textureCaps = 0;
    uint32_t textureFilterCaps = 0;
    uint32_t cubeTextureFilterCaps = 0;
    uint32_t volumeTextureFilterCaps = 0;
    uint32_t textureAddressCaps = 0;
    uint32_t volumeTextureAddressCaps = 0;
    uint32_t lineCaps = 0;
    // Width and height also bound the back buffer: the device takes the smaller of the two for
    // both sides, so 4096 by 2048 allows a back buffer of at most 2048 either way.
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    // One limit shared by the width, height and depth of a volume texture.
    uint32_t maxVolumeExtent = 0;
    uint32_t maxTextureRepeat = 0;
    uint32_t maxTextureAspectRatio = 0;
    uint32_t maxAnisotropy = 0;
    float maxVertexW = 0.0f;
    float guardBandLeft = 0.0f;
    float guardBandTop = 0.0f;
    float guardBandRight = 0.0f;
    float guardBandBottom = 0.0f;
    float extentsAdjust = 0.0f;
    uint32_t stencilCaps = 0;
    uint32_t fvfCaps = 0;
    uint32_t textureOpCaps = 0;
    // Stages of the fixed-function pipeline and textures bound at once are separate limits; a
    // stage need not sample a texture, so the two numbers can differ.
    uint32_t maxTextureBlendStages = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t vertexProcessingCaps = 0;
    uint32_t maxActiveLights = 0;
    uint32_t maxUserClipPlanes = 0;
    uint32_t maxVertexBlendMatrices = 0;
    // The highest index, not a count: 255 means 256 matrices, and 0 means no indexed blending.
    uint32_t maxVertexBlendMatrixIndex = 0;
    float maxPointSize = 0.0f;
    uint32_t maxPrimitiveCount = 0;
    // A value above 0xFFFF also tells callers that 32-bit indices can be used.
    uint32_t maxVertexIndex = 0;
    uint32_t maxStreams = 0;
    uint32_t maxStreamStride = 0;
    // Compare this with a result of GxGpuVertexShaderVersion, never with a pixel version: the
    // upper halves differ, so any pixel word is greater than any vertex word whatever the models
    // are.
    uint32_t vertexShaderVersion = 0;
    uint32_t maxVertexShaderConst = 0;
    uint32_t pixelShaderVersion = 0;
    float pixelShader1xMaxValue = 0.0f;
    uint32_t devCaps2 = 0;
    float maxNpatchTessellationLevel = 0.0f;
    uint32_t masterAdapterOrdinal = 0;
    uint32_t adapterOrdinalInGroup = 0;
    uint32_t numberOfAdaptersInGroup = 0;
    uint32_t declTypes = 0;
    // The device clamps this in its own copy to at least 1 and at most kGxGpuMaxRenderTargets, so
    // the number it reports can differ from the provider's.
    uint32_t numSimultaneousRTs = 0;
    uint32_t stretchRectFilterCaps = 0;
    GxGpuShaderCaps20 vs20Caps;
    GxGpuShaderCaps20 ps20Caps;
    uint32_t vertexTextureFilterCaps = 0;
    uint32_t maxVShaderInstructionsExecuted = 0;
    uint32_t maxPShaderInstructionsExecuted = 0;
    uint32_t maxVertexShader30InstructionSlots = 0;
    uint32_t maxPixelShader30InstructionSlots = 0;
};

// Shader version words: 0xFFFE (vertex) or 0xFFFF (pixel) over major.minor.
constexpr uint32_t GxGpuVertexShaderVersion(uint32_t major, uint32_t minor) {
    // Version 3.0 gives 0xFFFE0300. Both numbers must fit in 8 bits: a larger minor would run into
    // the major, and a larger major into the marker above it.
    return 0xFFFE0000u | (major << 8) | minor;
}
constexpr uint32_t GxGpuPixelShaderVersion(uint32_t major, uint32_t minor) {
    // Within the pixel kind plain number order is version order: 1.4 gives 0xFFFF0104, which is
    // below 0xFFFF0200 for 2.0.
    return 0xFFFF0000u | (major << 8) | minor;
}

// caps2
constexpr uint32_t kGxGpuCaps2CanManageResource = 0x10000000;
constexpr uint32_t kGxGpuCaps2DynamicTextures = 0x20000000;
constexpr uint32_t kGxGpuCaps2CanAutoGenMipMap = 0x40000000;

// devCaps
constexpr uint32_t kGxGpuDevCapsTextureVideoMemory = 0x00000200;
constexpr uint32_t kGxGpuDevCapsDrawPrimTlVertex = 0x00000400;
constexpr uint32_t kGxGpuDevCapsCanRenderAfterFlip = 0x00000800;
constexpr uint32_t kGxGpuDevCapsDrawPrimitives2 = 0x00002000;
constexpr uint32_t kGxGpuDevCapsDrawPrimitives2Ex = 0x00008000;
constexpr uint32_t kGxGpuDevCapsHwTransformAndLight = 0x00010000;
constexpr uint32_t kGxGpuDevCapsHwRasterization = 0x00080000;
constexpr uint32_t kGxGpuDevCapsPureDevice = 0x00100000;

// devCaps2
constexpr uint32_t kGxGpuDevCaps2StreamOffset = 0x00000001;
constexpr uint32_t kGxGpuDevCaps2CanStretchRectFromTextures = 0x00000010;

// primitiveMiscCaps
constexpr uint32_t kGxGpuMiscCapsMaskZ = 0x00000002;
constexpr uint32_t kGxGpuMiscCapsCullNone = 0x00000010;
constexpr uint32_t kGxGpuMiscCapsCullCW = 0x00000020;
constexpr uint32_t kGxGpuMiscCapsCullCCW = 0x00000040;
constexpr uint32_t kGxGpuMiscCapsColorWriteEnable = 0x00000080;
constexpr uint32_t kGxGpuMiscCapsClipTlVerts = 0x00000200;
constexpr uint32_t kGxGpuMiscCapsBlendOp = 0x00000800;
constexpr uint32_t kGxGpuMiscCapsSeparateAlphaBlend = 0x00020000;
// This bit and the next one matter only where numSimultaneousRTs is above 1.
constexpr uint32_t kGxGpuMiscCapsMrtIndependentBitDepths = 0x00040000;
constexpr uint32_t kGxGpuMiscCapsMrtPostPixelShaderBlending = 0x00080000;

// rasterCaps
constexpr uint32_t kGxGpuRasterCapsDither = 0x00000001;
constexpr uint32_t kGxGpuRasterCapsZTest = 0x00000010;
constexpr uint32_t kGxGpuRasterCapsFogVertex = 0x00000080;
constexpr uint32_t kGxGpuRasterCapsFogTable = 0x00000100;
constexpr uint32_t kGxGpuRasterCapsMipMapLodBias = 0x00002000;
constexpr uint32_t kGxGpuRasterCapsFogRange = 0x00010000;
constexpr uint32_t kGxGpuRasterCapsAnisotropy = 0x00020000;
constexpr uint32_t kGxGpuRasterCapsWBuffer = 0x00040000;
constexpr uint32_t kGxGpuRasterCapsScissorTest = 0x01000000;
constexpr uint32_t kGxGpuRasterCapsSlopeScaleDepthBias = 0x02000000;
constexpr uint32_t kGxGpuRasterCapsDepthBias = 0x04000000;

// zCmpCaps and alphaCmpCaps: all eight comparisons
constexpr uint32_t kGxGpuCmpCapsAll = 0x000000FF;

// srcBlendCaps and destBlendCaps: zero ... blend factor
constexpr uint32_t kGxGpuBlendCapsAll = 0x00003FFF;

// shadeCaps
constexpr uint32_t kGxGpuShadeCapsColorGouraudRgb = 0x00000008;
constexpr uint32_t kGxGpuShadeCapsSpecularGouraudRgb = 0x00000200;
constexpr uint32_t kGxGpuShadeCapsAlphaGouraudBlend = 0x00004000;
constexpr uint32_t kGxGpuShadeCapsFogGouraud = 0x00080000;

// textureCaps
constexpr uint32_t kGxGpuTextureCapsPerspective = 0x00000001;
// Read together with NonPow2Conditional. Pow2 alone demands power-of-two sizes, both bits allow
// other sizes under restrictions such as clamped addressing and a single mip level, and neither
// bit allows any size freely.
constexpr uint32_t kGxGpuTextureCapsPow2 = 0x00000002;
constexpr uint32_t kGxGpuTextureCapsAlpha = 0x00000004;
constexpr uint32_t kGxGpuTextureCapsSquareOnly = 0x00000020;
// Has no meaning unless Pow2 is set too.
constexpr uint32_t kGxGpuTextureCapsNonPow2Conditional = 0x00000100;
constexpr uint32_t kGxGpuTextureCapsProjected = 0x00000400;
constexpr uint32_t kGxGpuTextureCapsCubeMap = 0x00000800;
constexpr uint32_t kGxGpuTextureCapsVolumeMap = 0x00002000;
constexpr uint32_t kGxGpuTextureCapsMipMap = 0x00004000;

// textureFilterCaps and stretchRectFilterCaps
constexpr uint32_t kGxGpuFilterCapsMinPoint = 0x00000100;
// Each kind of filter has its own byte: minifying from bit 8, mip from bit 16, magnifying from bit
// 24. Point is the lowest bit in each and linear the next, so MinLinear shifted left by 16 is
// MagLinear.
constexpr uint32_t kGxGpuFilterCapsMinLinear = 0x00000200;
constexpr uint32_t kGxGpuFilterCapsMinAnisotropic = 0x00000400;
constexpr uint32_t kGxGpuFilterCapsMipPoint = 0x00010000;
constexpr uint32_t kGxGpuFilterCapsMipLinear = 0x00020000;
constexpr uint32_t kGxGpuFilterCapsMagPoint = 0x01000000;
constexpr uint32_t kGxGpuFilterCapsMagLinear = 0x02000000;
constexpr uint32_t kGxGpuFilterCapsMagAnisotropic = 0x04000000;

// textureAddressCaps
constexpr uint32_t kGxGpuAddressCapsWrap = 0x00000001;
constexpr uint32_t kGxGpuAddressCapsMirror = 0x00000002;
constexpr uint32_t kGxGpuAddressCapsClamp = 0x00000004;
constexpr uint32_t kGxGpuAddressCapsBorder = 0x00000008;
// Not an address mode itself: it says that U and V may use different modes.
constexpr uint32_t kGxGpuAddressCapsIndependentUV = 0x00000010;
constexpr uint32_t kGxGpuAddressCapsMirrorOnce = 0x00000020;

// stencilCaps: keep ... decrement, and two-sided
constexpr uint32_t kGxGpuStencilCapsAll = 0x000001FF;

// textureOpCaps: disable (bit 0) ... lerp (bit 25)
constexpr uint32_t kGxGpuTexOpCapsDisable = 0x00000001;
// Each bit sits one below the number of its Direct3D 9 operation, so operation n is tested with 1
// << (n - 1). Modulate is operation 4 and has bit 3, 0x8.
constexpr uint32_t kGxGpuTexOpCapsSelectArg1 = 0x00000002;
constexpr uint32_t kGxGpuTexOpCapsSelectArg2 = 0x00000004;
constexpr uint32_t kGxGpuTexOpCapsModulate = 0x00000008;
constexpr uint32_t kGxGpuTexOpCapsModulate2X = 0x00000010;
constexpr uint32_t kGxGpuTexOpCapsModulate4X = 0x00000020;
constexpr uint32_t kGxGpuTexOpCapsAdd = 0x00000040;
constexpr uint32_t kGxGpuTexOpCapsAddSigned = 0x00000080;
constexpr uint32_t kGxGpuTexOpCapsAddSigned2X = 0x00000100;
constexpr uint32_t kGxGpuTexOpCapsSubtract = 0x00000200;
constexpr uint32_t kGxGpuTexOpCapsAddSmooth = 0x00000400;
constexpr uint32_t kGxGpuTexOpCapsBlendDiffuseAlpha = 0x00000800;
constexpr uint32_t kGxGpuTexOpCapsBlendTextureAlpha = 0x00001000;
constexpr uint32_t kGxGpuTexOpCapsBlendFactorAlpha = 0x00002000;
constexpr uint32_t kGxGpuTexOpCapsBlendTextureAlphaPm = 0x00004000;
constexpr uint32_t kGxGpuTexOpCapsBlendCurrentAlpha = 0x00008000;
constexpr uint32_t kGxGpuTexOpCapsPreModulate = 0x00010000;
constexpr uint32_t kGxGpuTexOpCapsModulateAlphaAddColor = 0x00020000;
constexpr uint32_t kGxGpuTexOpCapsModulateColorAddAlpha = 0x00040000;
constexpr uint32_t kGxGpuTexOpCapsModulateInvAlphaAddColor = 0x00080000;
constexpr uint32_t kGxGpuTexOpCapsModulateInvColorAddAlpha = 0x00100000;
constexpr uint32_t kGxGpuTexOpCapsBumpEnvMap = 0x00200000;
constexpr uint32_t kGxGpuTexOpCapsBumpEnvMapLuminance = 0x00400000;
constexpr uint32_t kGxGpuTexOpCapsDotProduct3 = 0x00800000;
constexpr uint32_t kGxGpuTexOpCapsMultiplyAdd = 0x01000000;
constexpr uint32_t kGxGpuTexOpCapsLerp = 0x02000000;

// fvfCaps
constexpr uint32_t kGxGpuFvfCapsTexCoordCountMask = 0x0000FFFF;
// A flag above a number: the low 16 bits count texture coordinate sets and must be masked out, not
// tested as bits. 0x00100008 means 8 sets and a point size in the vertex.
constexpr uint32_t kGxGpuFvfCapsPSize = 0x00100000;

// vertexProcessingCaps
constexpr uint32_t kGxGpuVtxCapsTexGen = 0x00000001;
constexpr uint32_t kGxGpuVtxCapsMaterialSource7 = 0x00000002;
constexpr uint32_t kGxGpuVtxCapsDirectionalLights = 0x00000008;
constexpr uint32_t kGxGpuVtxCapsPositionalLights = 0x00000010;
constexpr uint32_t kGxGpuVtxCapsLocalViewer = 0x00000020;
