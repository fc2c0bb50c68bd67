// The numbers of the fixed-function state: render states, texture-stage
// states, sampler states and transforms, and the values they take. Each equals
// Direct3D 9's, because the graphics code sets, caches and re-applies them by
// number. Direct3D's D3DRS_FOO_BAR is kGxGpuRsFooBar here, D3DTSS_ is
// kGxGpuTss, D3DSAMP_ kGxGpuSamp, D3DTS_ kGxGpuTs, and a value of type
// D3DBLEND, D3DCMPFUNC, ... is kGxGpuBlend..., kGxGpuCmp..., and so on.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Render states (0 to 209)

constexpr uint32_t kGxGpuRsZEnable = 7;
constexpr uint32_t kGxGpuRsFillMode = 8;
constexpr uint32_t kGxGpuRsShadeMode = 9;
constexpr uint32_t kGxGpuRsZWriteEnable = 14;
constexpr uint32_t kGxGpuRsAlphaTestEnable = 15;
constexpr uint32_t kGxGpuRsLastPixel = 16;
// The factors take kGxGpuBlend values and matter only while alpha blending is enabled. The result
// is source times SrcBlend combined with destination times DestBlend by BlendOp.
constexpr uint32_t kGxGpuRsSrcBlend = 19;
constexpr uint32_t kGxGpuRsDestBlend = 20;
// gpu_reset_test.cpp passes this state as the plain number 22, so the number is relied on there as
// well as the name.
constexpr uint32_t kGxGpuRsCullMode = 22;
constexpr uint32_t kGxGpuRsZFunc = 23;
// Compared with the pixel's alpha on a scale of 0 to 255, with the pixel's alpha on the left:
// Greater and a reference of 128 keep alphas of 129 and up.
constexpr uint32_t kGxGpuRsAlphaRef = 24;
constexpr uint32_t kGxGpuRsAlphaFunc = 25;
constexpr uint32_t kGxGpuRsDitherEnable = 26;
constexpr uint32_t kGxGpuRsAlphaBlendEnable = 27;
constexpr uint32_t kGxGpuRsFogEnable = 28;
constexpr uint32_t kGxGpuRsSpecularEnable = 29;
constexpr uint32_t kGxGpuRsStencilEnable = 52;
constexpr uint32_t kGxGpuRsStencilFail = 53;
constexpr uint32_t kGxGpuRsStencilZFail = 54;
constexpr uint32_t kGxGpuRsStencilPass = 55;
// The reference is the left operand and both sides are masked first: (ref & mask) func (stored &
// mask). With reference 1 and Less, pixels whose masked stencil is 2 or more pass.
constexpr uint32_t kGxGpuRsStencilFunc = 56;
constexpr uint32_t kGxGpuRsStencilRef = 57;
constexpr uint32_t kGxGpuRsStencilMask = 58;
constexpr uint32_t kGxGpuRsStencilWriteMask = 59;
// An ARGB colour shared by the texture stages, read through kGxGpuTaTFactor; its alpha also weighs
// kGxGpuTopBlendFactorAlpha.
constexpr uint32_t kGxGpuRsTextureFactor = 60;
constexpr uint32_t kGxGpuRsClipping = 136;
constexpr uint32_t kGxGpuRsLighting = 137;
constexpr uint32_t kGxGpuRsColorVertex = 141;
constexpr uint32_t kGxGpuRsDiffuseMaterialSource = 145;
constexpr uint32_t kGxGpuRsSpecularMaterialSource = 146;
constexpr uint32_t kGxGpuRsAmbientMaterialSource = 147;
constexpr uint32_t kGxGpuRsEmissiveMaterialSource = 148;
constexpr uint32_t kGxGpuRsMultiSampleAntialias = 161;
// Write mask of render target 0. Targets 1 to 3 have states 190 to 192, so the state of a target
// cannot be computed as 168 plus its index.
constexpr uint32_t kGxGpuRsColorWriteEnable = 168;
constexpr uint32_t kGxGpuRsBlendOp = 171;
constexpr uint32_t kGxGpuRsScissorTestEnable = 174;
// State values are 32-bit integers, so a float travels as its bit pattern, not as a converted
// number: 1.0f is passed as 0x3F800000, not as 1.
constexpr uint32_t kGxGpuRsSlopeScaleDepthBias = 175;  // a float
// When on, the Ccw states below serve counter-clockwise triangles and the plain stencil states
// clockwise ones; reference and masks are shared. Culling must be off for both windings to reach
// the stencil test in one draw.
constexpr uint32_t kGxGpuRsTwoSidedStencilMode = 185;
constexpr uint32_t kGxGpuRsCcwStencilFail = 186;
constexpr uint32_t kGxGpuRsCcwStencilZFail = 187;
constexpr uint32_t kGxGpuRsCcwStencilPass = 188;
constexpr uint32_t kGxGpuRsCcwStencilFunc = 189;
constexpr uint32_t kGxGpuRsColorWriteEnable1 = 190;
constexpr uint32_t kGxGpuRsColorWriteEnable2 = 191;
constexpr uint32_t kGxGpuRsColorWriteEnable3 = 192;
constexpr uint32_t kGxGpuRsBlendFactor = 193;
constexpr uint32_t kGxGpuRsDepthBias = 195;  // a float
// While this is off, alpha is blended with the same factors and operation as colour, and the three
// states below have no effect.
constexpr uint32_t kGxGpuRsSeparateAlphaBlendEnable = 206;
constexpr uint32_t kGxGpuRsSrcBlendAlpha = 207;
constexpr uint32_t kGxGpuRsDestBlendAlpha = 208;
constexpr uint32_t kGxGpuRsBlendOpAlpha = 209;
// The highest number, not a count: a table indexed by state number needs 210 entries. Many numbers
// below it have no name here.
constexpr uint32_t kGxGpuRsLastDefined = 209;

// Depth buffering (kGxGpuRsZEnable)
constexpr uint32_t kGxGpuZbFalse = 0;
constexpr uint32_t kGxGpuZbTrue = 1;
constexpr uint32_t kGxGpuZbUseW = 2;

constexpr uint32_t kGxGpuFillPoint = 1;
constexpr uint32_t kGxGpuFillWireframe = 2;
constexpr uint32_t kGxGpuFillSolid = 3;

// Culling: which winding on screen is removed. Direct3D calls a triangle
// clockwise when its vertices turn clockwise as seen on the screen (y down).
constexpr uint32_t kGxGpuCullNone = 1;
constexpr uint32_t kGxGpuCullCw = 2;
// The start value of the cull mode; gpu_reset_test.cpp expects it (3) after a reset.
constexpr uint32_t kGxGpuCullCcw = 3;

// Comparisons (depth, alpha and stencil functions)
constexpr uint32_t kGxGpuCmpNever = 1;
// The new value stands on the left: Less passes a pixel whose depth is smaller than the stored
// one.
constexpr uint32_t kGxGpuCmpLess = 2;
constexpr uint32_t kGxGpuCmpEqual = 3;
constexpr uint32_t kGxGpuCmpLessEqual = 4;
constexpr uint32_t kGxGpuCmpGreater = 5;
constexpr uint32_t kGxGpuCmpNotEqual = 6;
constexpr uint32_t kGxGpuCmpGreaterEqual = 7;
constexpr uint32_t kGxGpuCmpAlways = 8;

// Blend factors
constexpr uint32_t kGxGpuBlendZero = 1;
constexpr uint32_t kGxGpuBlendOne = 2;
constexpr uint32_t kGxGpuBlendSrcColor = 3;
constexpr uint32_t kGxGpuBlendInvSrcColor = 4;
constexpr uint32_t kGxGpuBlendSrcAlpha = 5;
constexpr uint32_t kGxGpuBlendInvSrcAlpha = 6;
constexpr uint32_t kGxGpuBlendDestAlpha = 7;
constexpr uint32_t kGxGpuBlendInvDestAlpha = 8;
constexpr uint32_t kGxGpuBlendDestColor = 9;
constexpr uint32_t kGxGpuBlendInvDestColor = 10;
// The colour factor is the smaller of source alpha and 1 - destination alpha, and the alpha factor
// is 1. Source alpha 0.75 over destination alpha 0.5 gives 0.5.
constexpr uint32_t kGxGpuBlendSrcAlphaSat = 11;
// Set as the source factor, it decides the destination factor too, overriding kGxGpuRsDestBlend.
constexpr uint32_t kGxGpuBlendBothSrcAlpha = 12;     // source: alpha, destination: 1 - alpha
constexpr uint32_t kGxGpuBlendBothInvSrcAlpha = 13;  // source: 1 - alpha, destination: alpha
constexpr uint32_t kGxGpuBlendBlendFactor = 14;
constexpr uint32_t kGxGpuBlendInvBlendFactor = 15;

// Blend operations
constexpr uint32_t kGxGpuBlendOpAdd = 1;
constexpr uint32_t kGxGpuBlendOpSubtract = 2;     // source - destination
constexpr uint32_t kGxGpuBlendOpRevSubtract = 3;  // destination - source
constexpr uint32_t kGxGpuBlendOpMin = 4;
constexpr uint32_t kGxGpuBlendOpMax = 5;

// Stencil operations
constexpr uint32_t kGxGpuStencilOpKeep = 1;
constexpr uint32_t kGxGpuStencilOpZero = 2;
constexpr uint32_t kGxGpuStencilOpReplace = 3;
// The two Sat operations stop at the ends of the range, while Incr and Decr wrap: in an 8-bit
// stencil, 255 stays 255 with IncrSat and becomes 0 with Incr.
constexpr uint32_t kGxGpuStencilOpIncrSat = 4;
constexpr uint32_t kGxGpuStencilOpDecrSat = 5;
constexpr uint32_t kGxGpuStencilOpInvert = 6;
constexpr uint32_t kGxGpuStencilOpIncr = 7;
constexpr uint32_t kGxGpuStencilOpDecr = 8;

// Colour write bits (kGxGpuRsColorWriteEnable and its siblings)
constexpr uint32_t kGxGpuColorWriteRed = 1;
// The bits are combined with OR: 1 | 2 | 4 = 7 writes colour and leaves the target's alpha as it
// was.
constexpr uint32_t kGxGpuColorWriteGreen = 2;
constexpr uint32_t kGxGpuColorWriteBlue = 4;
constexpr uint32_t kGxGpuColorWriteAlpha = 8;

// ---------------------------------------------------------------------------
// Texture-stage states (stages 0 to 7, types 0 to 32)

constexpr uint32_t kGxGpuTssColorOp = 1;
constexpr uint32_t kGxGpuTssColorArg1 = 2;
constexpr uint32_t kGxGpuTssColorArg2 = 3;
constexpr uint32_t kGxGpuTssAlphaOp = 4;
constexpr uint32_t kGxGpuTssAlphaArg1 = 5;
constexpr uint32_t kGxGpuTssAlphaArg2 = 6;
// The low 16 bits choose the texture coordinate set, the high 16 bits how coordinates are
// generated, so the value must be split before it is used as an index.
constexpr uint32_t kGxGpuTssTexCoordIndex = 11;
constexpr uint32_t kGxGpuTssTextureTransformFlags = 24;
// The third argument, read only by the operations that take three: MultiplyAdd and Lerp.
constexpr uint32_t kGxGpuTssColorArg0 = 26;
constexpr uint32_t kGxGpuTssAlphaArg0 = 27;
constexpr uint32_t kGxGpuTssResultArg = 28;
constexpr uint32_t kGxGpuTssConstant = 32;

// Texture operations
constexpr uint32_t kGxGpuTopDisable = 1;
// As a stage's colour operation it ends the chain: that stage and those after it do nothing.
constexpr uint32_t kGxGpuTopSelectArg1 = 2;
constexpr uint32_t kGxGpuTopSelectArg2 = 3;
constexpr uint32_t kGxGpuTopModulate = 4;
constexpr uint32_t kGxGpuTopModulate2X = 5;
constexpr uint32_t kGxGpuTopModulate4X = 6;
constexpr uint32_t kGxGpuTopAdd = 7;
// Arg1 + Arg2 - 0.5, so an argument of 0.5 changes nothing: 0.75 and 0.5 give 0.75.
constexpr uint32_t kGxGpuTopAddSigned = 8;
constexpr uint32_t kGxGpuTopAddSigned2X = 9;
constexpr uint32_t kGxGpuTopSubtract = 10;
// Arg1 + Arg2 - Arg1 * Arg2, which cannot pass 1 for inputs from 0 to 1: 0.5 and 0.5 give 0.75.
constexpr uint32_t kGxGpuTopAddSmooth = 11;
// The blend operations compute Arg1 * a + Arg2 * (1 - a) and differ in where a comes from.
constexpr uint32_t kGxGpuTopBlendDiffuseAlpha = 12;
constexpr uint32_t kGxGpuTopBlendTextureAlpha = 13;
constexpr uint32_t kGxGpuTopBlendFactorAlpha = 14;
// For premultiplied textures: Arg1 + Arg2 * (1 - a). Arg1 is not multiplied by alpha again.
constexpr uint32_t kGxGpuTopBlendTextureAlphaPm = 15;
constexpr uint32_t kGxGpuTopBlendCurrentAlpha = 16;
constexpr uint32_t kGxGpuTopPreModulate = 17;
constexpr uint32_t kGxGpuTopModulateAlphaAddColor = 18;
constexpr uint32_t kGxGpuTopModulateColorAddAlpha = 19;
constexpr uint32_t kGxGpuTopModulateInvAlphaAddColor = 20;
constexpr uint32_t kGxGpuTopModulateInvColorAddAlpha = 21;
constexpr uint32_t kGxGpuTopBumpEnvMap = 22;
constexpr uint32_t kGxGpuTopBumpEnvMapLuminance = 23;
constexpr uint32_t kGxGpuTopDotProduct3 = 24;
constexpr uint32_t kGxGpuTopMultiplyAdd = 25;
// Arg0 is the weight: Arg0 * Arg1 + (1 - Arg0) * Arg2. An Arg0 of 0.25 takes a quarter of Arg1.
constexpr uint32_t kGxGpuTopLerp = 26;

// Texture arguments: a source in the low bits and two modifiers
constexpr uint32_t kGxGpuTaDiffuse = 0;
constexpr uint32_t kGxGpuTaCurrent = 1;
constexpr uint32_t kGxGpuTaTexture = 2;
constexpr uint32_t kGxGpuTaTFactor = 3;
constexpr uint32_t kGxGpuTaSpecular = 4;
constexpr uint32_t kGxGpuTaTemp = 5;
constexpr uint32_t kGxGpuTaConstant = 6;
// Separates source from modifiers: 0x12 & 0x0F is 2, the texture, and the remaining 0x10 inverts
// it to 1 - x. With both modifiers set, alpha is copied to the colour channels and then inverted.
constexpr uint32_t kGxGpuTaSelectMask = 0x0000000F;
constexpr uint32_t kGxGpuTaComplement = 0x00000010;
constexpr uint32_t kGxGpuTaAlphaReplicate = 0x00000020;

// ---------------------------------------------------------------------------
// Sampler states (samplers 0 to 15, types 0 to 13)

constexpr uint32_t kGxGpuSampAddressU = 1;
constexpr uint32_t kGxGpuSampAddressV = 2;
constexpr uint32_t kGxGpuSampAddressW = 3;
constexpr uint32_t kGxGpuSampBorderColor = 4;
constexpr uint32_t kGxGpuSampMagFilter = 5;
constexpr uint32_t kGxGpuSampMinFilter = 6;
constexpr uint32_t kGxGpuSampMipFilter = 7;
constexpr uint32_t kGxGpuSampMipMapLodBias = 8;  // a float
// The index of the most detailed level that may be used, so a larger value means a blurrier limit;
// 0 allows the whole chain.
constexpr uint32_t kGxGpuSampMaxMipLevel = 9;
constexpr uint32_t kGxGpuSampMaxAnisotropy = 10;

// Texture addressing
constexpr uint32_t kGxGpuTaddressWrap = 1;
constexpr uint32_t kGxGpuTaddressMirror = 2;
constexpr uint32_t kGxGpuTaddressClamp = 3;
constexpr uint32_t kGxGpuTaddressBorder = 4;
constexpr uint32_t kGxGpuTaddressMirrorOnce = 5;

// Filters take the values of GxGpuTextureFilter (none, point, linear, anisotropic).

// ---------------------------------------------------------------------------
// Transforms

constexpr uint32_t kGxGpuTsView = 2;
constexpr uint32_t kGxGpuTsProjection = 3;
// Stage n uses 16 + n, up to 23 for stage 7.
constexpr uint32_t kGxGpuTsTexture0 = 16;
// World matrix n is 256 + n, far from the numbers above, so a table indexed directly by transform
// number would have to reach past 256.
constexpr uint32_t kGxGpuTsWorld = 256;
