/*
 * Translates Direct3D-style device state into OpenGL draw state. When a stored value changes, the
 * group functions tell which parts of the OpenGL state depend on it. The builders then read a
 * GxGpuStateBlock or a viewport into plain records, shader keys and uniform values without calling
 * OpenGL, and the apply functions send such records to the current context. Shader key and stage
 * uniforms both rely on GxGlActiveStageCount, so they agree on the running stages when given the
 * same texture mask. Culling and two-sided stencil both rely on clockwise faces being OpenGL's
 * front faces.
 */
#include "platform/gpu/gl_draw_state.h"

#include <algorithm>
#include <cmath>

#include "platform/gpu/gpu_render_states.h"

// The top-left clip origin turns OpenGL's facing test round along with the
// rows, so a triangle that turns clockwise on screen is clockwise for OpenGL.
const GLenum kGxGlClockwiseFrontFace = GL_CW;

namespace {

// Float settings are stored as the bits of a 32-bit state word, so they are copied bit for bit,
// not converted: 0x3F800000 gives 1.0. Copying the bytes avoids the undefined behaviour of reading
// the word through a float pointer.
float FloatOf(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The packed order is alpha, red, green, blue from the top byte down, while the output order is
// red, green, blue, alpha. For example 0x80FF0000 gives 1, 0, 0 and 128 / 255, about 0.502.
void ColorToFloats(GxGpuColor color, float out[4]) {
    out[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(color & 0xFF) / 255.0f;
    out[3] = static_cast<float>(color >> 24) / 255.0f;
}

// Values outside the known set, 0 included, become GL_ALWAYS, so an unset function rejects
// nothing.
GLenum CompareFunc(uint32_t cmp) {
    switch (cmp) {
        case kGxGpuCmpNever:
            return GL_NEVER;
        case kGxGpuCmpLess:
            return GL_LESS;
        case kGxGpuCmpEqual:
            return GL_EQUAL;
        case kGxGpuCmpLessEqual:
            return GL_LEQUAL;
        case kGxGpuCmpGreater:
            return GL_GREATER;
        case kGxGpuCmpNotEqual:
            return GL_NOTEQUAL;
        case kGxGpuCmpGreaterEqual:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

// The caller picks the fallback because a harmless value differs by side: BlendPair passes GL_ONE
// for the source and GL_ZERO for the destination, so two unknown factors amount to a plain
// overwrite under the add operation.
GLenum BlendFactor(uint32_t factor, GLenum fallback) {
    switch (factor) {
        case kGxGpuBlendZero:
            return GL_ZERO;
        case kGxGpuBlendOne:
            return GL_ONE;
        case kGxGpuBlendSrcColor:
            return GL_SRC_COLOR;
        case kGxGpuBlendInvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case kGxGpuBlendSrcAlpha:
            return GL_SRC_ALPHA;
        case kGxGpuBlendInvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case kGxGpuBlendDestAlpha:
            return GL_DST_ALPHA;
        case kGxGpuBlendInvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case kGxGpuBlendDestColor:
            return GL_DST_COLOR;
        case kGxGpuBlendInvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        case kGxGpuBlendSrcAlphaSat:
            return GL_SRC_ALPHA_SATURATE;
        case kGxGpuBlendBlendFactor:
            return GL_CONSTANT_COLOR;
        case kGxGpuBlendInvBlendFactor:
            return GL_ONE_MINUS_CONSTANT_COLOR;
        default:
            return fallback;
    }
}

// The "both" factors set the destination factor too.
void BlendPair(uint32_t src, uint32_t dst, GLenum* glSrc, GLenum* glDst) {
    // Only the source side is checked for the "both" factors, and dst is then ignored. Given as a
    // destination, such a value is unknown to BlendFactor and ends as GL_ZERO.
    if (src == kGxGpuBlendBothSrcAlpha) {
        *glSrc = GL_SRC_ALPHA;
        *glDst = GL_ONE_MINUS_SRC_ALPHA;
    } else if (src == kGxGpuBlendBothInvSrcAlpha) {
        *glSrc = GL_ONE_MINUS_SRC_ALPHA;
        *glDst = GL_SRC_ALPHA;
    } else {
        *glSrc = BlendFactor(src, GL_ONE);
        *glDst = BlendFactor(dst, GL_ZERO);
    }
}

// Unknown operations fall back to addition, the usual blend equation.
GLenum BlendOp(uint32_t op) {
    switch (op) {
        case kGxGpuBlendOpSubtract:
            return GL_FUNC_SUBTRACT;
        case kGxGpuBlendOpRevSubtract:
            return GL_FUNC_REVERSE_SUBTRACT;
        case kGxGpuBlendOpMin:
            return GL_MIN;
        case kGxGpuBlendOpMax:
            return GL_MAX;
        default:
            return GL_FUNC_ADD;
    }
}

// The plain names differ between the two interfaces: GL_INCR and GL_DECR stop at the ends of the
// range and so serve the saturating operations, while the plain Direct3D ones wrap (255 + 1 gives
// 0) and need the _WRAP forms.
GLenum StencilOp(uint32_t op) {
    switch (op) {
        case kGxGpuStencilOpZero:
            return GL_ZERO;
        case kGxGpuStencilOpReplace:
            return GL_REPLACE;
        case kGxGpuStencilOpIncrSat:
            return GL_INCR;
        case kGxGpuStencilOpDecrSat:
            return GL_DECR;
        case kGxGpuStencilOpInvert:
            return GL_INVERT;
        case kGxGpuStencilOpIncr:
            return GL_INCR_WRAP;
        case kGxGpuStencilOpDecr:
            return GL_DECR_WRAP;
        default:
            return GL_KEEP;
    }
}

// With mirrorOnce false, the mirror-once mode falls back to clamping. The two agree for
// coordinates from 0 up and differ only for negative ones, which would have been mirrored.
GLenum Wrap(uint32_t address, bool mirrorOnce) {
    switch (address) {
        case kGxGpuTaddressMirror:
            return GL_MIRRORED_REPEAT;
        case kGxGpuTaddressClamp:
            return GL_CLAMP_TO_EDGE;
        case kGxGpuTaddressBorder:
            return GL_CLAMP_TO_BORDER;
        case kGxGpuTaddressMirrorOnce:
            return mirrorOnce ? GL_MIRROR_CLAMP_TO_EDGE : GL_CLAMP_TO_EDGE;
        default:
            return GL_REPEAT;
    }
}

// The comparison takes the linear filter and every value numbered above it, so an anisotropic
// request also counts as linear. It depends on the numeric order of the enum.
bool IsLinear(uint32_t filter) {
    return filter >= static_cast<uint32_t>(GxGpuTextureFilter::Linear);
}

}  // namespace

// ---------------------------------------------------------------------------
// Groups

uint32_t GxGlRenderStateGroups(uint32_t state) {
    // The groups follow the builders: each case list holds the states that the matching GxGlMake
    // function reads. A builder that starts to read another state needs it listed here as well, or
    // a change to that state would not be reported.
    switch (state) {
        case kGxGpuRsZEnable:
        case kGxGpuRsZWriteEnable:
        case kGxGpuRsZFunc:
            return kGxGlDirtyDepth;
        case kGxGpuRsFillMode:
        case kGxGpuRsCullMode:
        case kGxGpuRsSlopeScaleDepthBias:
        case kGxGpuRsDepthBias:
        case kGxGpuRsMultiSampleAntialias:
            return kGxGlDirtyRaster;
        // Alpha test, specular and texture factor belong to the stages because they end up in
        // GxGlFixedKey or GxGlStageUniforms, not in a fixed OpenGL switch.
        case kGxGpuRsAlphaTestEnable:
        case kGxGpuRsAlphaRef:
        case kGxGpuRsAlphaFunc:
        case kGxGpuRsSpecularEnable:
        case kGxGpuRsTextureFactor:
            return kGxGlDirtyStages;
        case kGxGpuRsSrcBlend:
        case kGxGpuRsDestBlend:
        case kGxGpuRsAlphaBlendEnable:
        case kGxGpuRsBlendOp:
        case kGxGpuRsBlendFactor:
        case kGxGpuRsSeparateAlphaBlendEnable:
        case kGxGpuRsSrcBlendAlpha:
        case kGxGpuRsDestBlendAlpha:
        case kGxGpuRsBlendOpAlpha:
            return kGxGlDirtyBlend;
        case kGxGpuRsStencilEnable:
        case kGxGpuRsStencilFail:
        case kGxGpuRsStencilZFail:
        case kGxGpuRsStencilPass:
        case kGxGpuRsStencilFunc:
        case kGxGpuRsStencilRef:
        case kGxGpuRsStencilMask:
        case kGxGpuRsStencilWriteMask:
        case kGxGpuRsTwoSidedStencilMode:
        case kGxGpuRsCcwStencilFail:
        case kGxGpuRsCcwStencilZFail:
        case kGxGpuRsCcwStencilPass:
        case kGxGpuRsCcwStencilFunc:
            return kGxGlDirtyStencil;
        case kGxGpuRsColorWriteEnable:
        case kGxGpuRsColorWriteEnable1:
        case kGxGpuRsColorWriteEnable2:
        case kGxGpuRsColorWriteEnable3:
            return kGxGlDirtyColorMask;
        // No builder here reads the remaining states, so changing them marks nothing.
        default:
            return 0;
    }
}

uint32_t GxGlStageStateGroups(uint32_t type) {
    switch (type) {
        case kGxGpuTssColorOp:
        case kGxGpuTssColorArg1:
        case kGxGpuTssColorArg2:
        case kGxGpuTssAlphaOp:
        case kGxGpuTssAlphaArg1:
        case kGxGpuTssAlphaArg2:
        case kGxGpuTssTexCoordIndex:
        case kGxGpuTssColorArg0:
        case kGxGpuTssAlphaArg0:
        case kGxGpuTssResultArg:
        case kGxGpuTssConstant:
            // The colour operation decides which stages run, hence which textures are bound.
            return kGxGlDirtyStages | kGxGlDirtyTextures;
        // The types listed above are those that GxGlMakeFixedKey and GxGlMakeStageUniforms read;
        // other types cannot alter either result.
        default:
            return 0;
    }
}

uint32_t GxGlTransformGroups(uint32_t index) {
    // Only these three matrices enter the product in GxGlMakeVertexUniforms. Any other transform
    // index returns 0.
    const bool drawn = index == kGxGpuTsWorld || index == kGxGpuTsView || index == kGxGpuTsProjection;
    return drawn ? uint32_t{kGxGlDirtyTransform} : 0u;
}

// ---------------------------------------------------------------------------
// Records from stored state

GxGlBlendRecord GxGlMakeBlend(const GxGpuStateBlock& s) {
    GxGlBlendRecord r;
    r.enable = s.Rs(kGxGpuRsAlphaBlendEnable) != 0;
    if (!r.enable) return r;  // the rest does not matter while blending is off
    BlendPair(s.Rs(kGxGpuRsSrcBlend), s.Rs(kGxGpuRsDestBlend), &r.srcColor, &r.dstColor);
    r.opColor = BlendOp(s.Rs(kGxGpuRsBlendOp));
    if (s.Rs(kGxGpuRsSeparateAlphaBlendEnable)) {
        // The alpha pair goes through the same "both" rule as the colour pair, so its source
        // factor can also decide its destination.
        BlendPair(s.Rs(kGxGpuRsSrcBlendAlpha), s.Rs(kGxGpuRsDestBlendAlpha), &r.srcAlpha, &r.dstAlpha);
        r.opAlpha = BlendOp(s.Rs(kGxGpuRsBlendOpAlpha));
    } else {
        // Without separate alpha the colour settings serve both. OpenGL uses the alpha component
        // when a colour factor stands in the alpha slot, so a plain copy is right and
        // GxGlApplyBlend can use the separate calls in either case.
        r.srcAlpha = r.srcColor;
        r.dstAlpha = r.dstColor;
        r.opAlpha = r.opColor;
    }
    // The constant stays packed here and is only split into floats when the record is applied.
    r.factor = s.Rs(kGxGpuRsBlendFactor);
    return r;
}

GxGlDepthRecord GxGlMakeDepth(const GxGpuStateBlock& s) {
    GxGlDepthRecord r;
    // Anything but the false value turns the test on, so a request for a w-buffer also gets the
    // ordinary depth test.
    r.test = s.Rs(kGxGpuRsZEnable) != kGxGpuZbFalse;
    r.func = CompareFunc(s.Rs(kGxGpuRsZFunc));
    r.write = s.Rs(kGxGpuRsZWriteEnable) != 0;
    return r;
}

GxGlStencilRecord GxGlMakeStencil(const GxGpuStateBlock& s) {
    GxGlStencilRecord r;
    r.enable = s.Rs(kGxGpuRsStencilEnable) != 0;
    if (!r.enable) return r;
    // Index 0 holds the clockwise faces and index 1 the counter-clockwise ones, the order
    // GxGlApplyStencil expects.
    r.func[0] = CompareFunc(s.Rs(kGxGpuRsStencilFunc));
    r.fail[0] = StencilOp(s.Rs(kGxGpuRsStencilFail));
    r.depthFail[0] = StencilOp(s.Rs(kGxGpuRsStencilZFail));
    r.pass[0] = StencilOp(s.Rs(kGxGpuRsStencilPass));
    const bool twoSided = s.Rs(kGxGpuRsTwoSidedStencilMode) != 0;
    // With two-sided mode off, the clockwise settings are copied, so both facings behave alike and
    // applying needs no second path.
    r.func[1] = twoSided ? CompareFunc(s.Rs(kGxGpuRsCcwStencilFunc)) : r.func[0];
    r.fail[1] = twoSided ? StencilOp(s.Rs(kGxGpuRsCcwStencilFail)) : r.fail[0];
    r.depthFail[1] = twoSided ? StencilOp(s.Rs(kGxGpuRsCcwStencilZFail)) : r.depthFail[0];
    r.pass[1] = twoSided ? StencilOp(s.Rs(kGxGpuRsCcwStencilPass)) : r.pass[0];
    // Stencil buffers have 8 bits; Direct3D masks the 32-bit values the same way.
    r.ref = s.Rs(kGxGpuRsStencilRef) & 0xFF;
    // A mask of 0xFFFFFFFF becomes 0xFF, for example.
    r.mask = s.Rs(kGxGpuRsStencilMask) & 0xFF;
    r.writeMask = s.Rs(kGxGpuRsStencilWriteMask) & 0xFF;
    return r;
}

GxGlRasterRecord GxGlMakeRaster(const GxGpuStateBlock& s, uint32_t depthBits) {
    GxGlRasterRecord r;
    // The Direct3D mode names the winding to drop. Clockwise faces are front faces under
    // kGxGlClockwiseFrontFace, so culling clockwise means culling GL_FRONT. Changing that constant
    // would mean swapping these two cases. Values other than the two turn culling off.
    switch (s.Rs(kGxGpuRsCullMode)) {
        case kGxGpuCullCw:
            r.cullFace = GL_FRONT;
            break;
        case kGxGpuCullCcw:
            r.cullFace = GL_BACK;
            break;
        default:
            r.cullFace = GL_NONE;
            break;
    }
    switch (s.Rs(kGxGpuRsFillMode)) {
        case kGxGpuFillPoint:
            r.polygonMode = GL_POINT;
            break;
        case kGxGpuFillWireframe:
            r.polygonMode = GL_LINE;
            break;
        default:
            r.polygonMode = GL_FILL;
            break;
    }
    // Direct3D adds its bias to depth as it is; OpenGL counts in steps of the buffer.
    const float bias = FloatOf(s.Rs(kGxGpuRsDepthBias));
    // The slope factor needs no scaling, since both interfaces multiply it by the polygon's
    // greatest depth slope.
    const float slope = FloatOf(s.Rs(kGxGpuRsSlopeScaleDepthBias));
    // One step of an n-bit fixed-point buffer is 1 / 2^n, so the bias is multiplied by 2^n: a bias
    // of 2^-20 on 24 bits gives 2^4 = 16 units. The bits may hold anything, so an infinity or NaN
    // is turned into no offset.
    r.offsetUnits = std::isfinite(bias) ? bias * std::ldexp(1.0f, static_cast<int>(depthBits)) : 0.0f;
    r.offsetFactor = std::isfinite(slope) ? slope : 0.0f;
    r.multisample = s.Rs(kGxGpuRsMultiSampleAntialias) != 0;
    return r;
}

GxGlColorMaskRecord GxGlMakeColorMask(const GxGpuStateBlock& s) {
    GxGlColorMaskRecord r;
    // Each render target has its own state word, and the low four bits stand for red, green, blue
    // and alpha, from bit 0 up. GxGlApplyColorMask reads them in that order.
    r.mask[0] = static_cast<uint8_t>(s.Rs(kGxGpuRsColorWriteEnable) & 0xF);
    r.mask[1] = static_cast<uint8_t>(s.Rs(kGxGpuRsColorWriteEnable1) & 0xF);
    r.mask[2] = static_cast<uint8_t>(s.Rs(kGxGpuRsColorWriteEnable2) & 0xF);
    r.mask[3] = static_cast<uint8_t>(s.Rs(kGxGpuRsColorWriteEnable3) & 0xF);
    return r;
}

GxGlSamplerRecord GxGlMakeSampler(const GxGpuStateBlock& s, uint32_t sampler, bool mirrorOnce,
                                  bool anisotropic) {
    GxGlSamplerRecord r;
    r.wrap[0] = Wrap(s.Samp(sampler, kGxGpuSampAddressU), mirrorOnce);
    r.wrap[1] = Wrap(s.Samp(sampler, kGxGpuSampAddressV), mirrorOnce);
    r.wrap[2] = Wrap(s.Samp(sampler, kGxGpuSampAddressW), mirrorOnce);
    const uint32_t mag = s.Samp(sampler, kGxGpuSampMagFilter);
    const uint32_t min = s.Samp(sampler, kGxGpuSampMinFilter);
    const uint32_t mip = s.Samp(sampler, kGxGpuSampMipFilter);
    // Magnification never uses mipmaps, so the mip filter plays no part here.
    r.magFilter = IsLinear(mag) ? GL_LINEAR : GL_NEAREST;
    // OpenGL folds the min and mip filters into one value: the first word is the filter within a
    // level, the last the one between levels. Linear min with point mip gives
    // GL_LINEAR_MIPMAP_NEAREST. With no mip filter the value has no mipmap part, so only the base
    // level is sampled.
    if (mip == static_cast<uint32_t>(GxGpuTextureFilter::None)) {
        r.minFilter = IsLinear(min) ? GL_LINEAR : GL_NEAREST;
    } else if (IsLinear(mip)) {
        r.minFilter = IsLinear(min) ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    } else {
        r.minFilter = IsLinear(min) ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    }
    const float bias = FloatOf(s.Samp(sampler, kGxGpuSampMipMapLodBias));
    r.lodBias = std::isfinite(bias) ? bias : 0.0f;
    // Despite its name, the Direct3D setting is the index of the most detailed level allowed,
    // which makes it a lower limit on the level of detail. A value of 2 keeps levels 0 and 1 from
    // being used. The cap of 1000 equals OpenGL's default upper limit.
    r.minLod = static_cast<float>(std::min<uint32_t>(s.Samp(sampler, kGxGpuSampMaxMipLevel), 1000));
    const uint32_t anisotropicFilter = static_cast<uint32_t>(GxGpuTextureFilter::Anisotropic);
    // The level is stored only if the caller allows it and one of the two filters asks for it.
    // Raising 0 to 1 matters because OpenGL rejects values below 1.
    if (anisotropic && (min == anisotropicFilter || mag == anisotropicFilter)) {
        r.anisotropy =
            static_cast<float>(std::clamp<uint32_t>(s.Samp(sampler, kGxGpuSampMaxAnisotropy), 1, 16));
    }
    ColorToFloats(s.Samp(sampler, kGxGpuSampBorderColor), r.border);
    return r;
}

uint32_t GxGlActiveStageCount(const GxGpuStateBlock& s, uint32_t boundTextures) {
    // Stages form a cascade, so counting stops at the first one that cannot run, even if later
    // ones could. With every stage modulating and boundTextures at binary 101, stage 1 has no
    // texture and the count is 1; stage 2 is not reached. Stage 0 may run without a texture, and a
    // disabled stage 0 gives 0.
    uint32_t count = 0;
    while (count < kGxGpuTextureStageCount) {
        const uint32_t op = s.Tss(count, kGxGpuTssColorOp);
        // An operation of 0 or beyond the last known one ends the cascade just like a disabled
        // stage.
        if (op == kGxGpuTopDisable || op == 0 || op > kGxGpuTopLerp) break;
        // Past the first stage, a stage without a texture ends the cascade, as
        // the drivers games are made on do: the engine leaves stages 1 to 7
        // modulating with nothing bound, and letting them run would replace
        // every texel's alpha by the vertex alpha.
        if (count > 0 && !(boundTextures & (1u << count))) break;
        ++count;
    }
    return count;
}

size_t GxGlFixedKeyHash::operator()(const GxGlFixedKey& key) const {
    // FNV-1a over the key's bytes.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&key);
    size_t hash = 1469598103934665603ull;
    // Raw bytes are hashed, including padding and fields a builder leaves alone. Equal keys must
    // therefore match in every byte, and a new field needs a definite initial value, or equal keys
    // could hash differently.
    for (size_t i = 0; i < sizeof key; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

namespace {

// Arguments an operation does not read are left 0, so that they make no
// variant of their own.
void KeepUsedArguments(uint8_t op[4]) {
    // Slot 0 is the operation, slots 1 and 2 its first and second arguments, and slot 3 the extra
    // argument 0 that only multiply-add and lerp read.
    const bool usesArg0 = op[0] == kGxGpuTopMultiplyAdd || op[0] == kGxGpuTopLerp;
    if (!usesArg0) op[3] = 0;
    if (op[0] == kGxGpuTopSelectArg1) op[2] = 0;
    if (op[0] == kGxGpuTopSelectArg2) op[1] = 0;
    // Slot 3 is already 0 at this point, because a disabled operation does not use argument 0.
    if (op[0] == kGxGpuTopDisable) op[1] = op[2] = 0;
}

uint8_t Argument(uint32_t value) {
    // Only the source selector and the complement and alpha-replicate flags are kept, so stray
    // bits in a state cannot produce a different key.
    return static_cast<uint8_t>(value & (kGxGpuTaSelectMask | kGxGpuTaComplement | kGxGpuTaAlphaReplicate));
}

}  // namespace

GxGlFixedKey GxGlMakeFixedKey(const GxGpuStateBlock& s, uint32_t hasTexture, uint32_t texCoordSets) {
    GxGlFixedKey k;
    // Bit n of hasTexture stands for stage n. Stages past the count are not written, so leftover
    // settings there do not influence the key.
    k.stageCount = static_cast<uint8_t>(GxGlActiveStageCount(s, hasTexture));
    for (uint32_t stage = 0; stage < k.stageCount; ++stage) {
        auto tss = [&](uint32_t type) { return s.Tss(stage, type); };
        // The cast cannot lose an unknown operation, because GxGlActiveStageCount stops before any
        // colour operation above the last known one.
        k.colorOp[stage][0] = static_cast<uint8_t>(tss(kGxGpuTssColorOp));
        k.colorOp[stage][1] = Argument(tss(kGxGpuTssColorArg1));
        k.colorOp[stage][2] = Argument(tss(kGxGpuTssColorArg2));
        k.colorOp[stage][3] = Argument(tss(kGxGpuTssColorArg0));
        const uint32_t alphaOp = tss(kGxGpuTssAlphaOp);
        // The alpha operation has no part in ending the cascade, so it is checked here: values
        // past the last known one count as disabled.
        k.alphaOp[stage][0] = static_cast<uint8_t>(alphaOp <= kGxGpuTopLerp ? alphaOp : kGxGpuTopDisable);
        k.alphaOp[stage][1] = Argument(tss(kGxGpuTssAlphaArg1));
        k.alphaOp[stage][2] = Argument(tss(kGxGpuTssAlphaArg2));
        k.alphaOp[stage][3] = Argument(tss(kGxGpuTssAlphaArg0));
        // This has to follow the filling of all four slots, since it clears by looking at the
        // operation.
        KeepUsedArguments(k.colorOp[stage]);
        KeepUsedArguments(k.alphaOp[stage]);
        // Among running stages only stage 0 can have 0 here, as a later stage without a texture
        // would have ended the count.
        k.setup[stage][0] = (hasTexture >> stage) & 1;
        // The high bits ask for generated coordinates, which are not emulated.
        if (k.setup[stage][0] && texCoordSets > 1) {
            // The low 16 bits are the set number, limited to 7 to fit the eight sets of the larger
            // layout: 0x00020001 gives set 1. With a single set the index is left alone, since
            // there is nothing to choose.
            k.setup[stage][1] =
                static_cast<uint8_t>(std::min<uint32_t>(tss(kGxGpuTssTexCoordIndex) & 0xFFFF, 7));
        }
        k.setup[stage][2] = tss(kGxGpuTssResultArg) == kGxGpuTaTemp;
    }
    if (s.Rs(kGxGpuRsAlphaTestEnable)) {
        const uint32_t func = s.Rs(kGxGpuRsAlphaFunc);
        // An unknown function leaves alphaFunc untouched, the same outcome as a disabled test. The
        // reference value is not in the key; it travels as a uniform, so changing it needs no new
        // shader variant.
        const bool known = func >= kGxGpuCmpNever && func <= kGxGpuCmpAlways;
        // Always passing needs no test at all.
        if (known && func != kGxGpuCmpAlways) k.alphaFunc = static_cast<uint8_t>(func);
    }
    k.specular = s.Rs(kGxGpuRsSpecularEnable) != 0;
    // Counts are reduced to two layouts to limit the number of variants: 0 and 1 give 1, and
    // anything from 2 up gives 8.
    k.texCoordSets = texCoordSets > 1 ? 8 : 1;
    return k;
}

GxGlStageUniforms GxGlMakeStageUniforms(const GxGpuStateBlock& s, uint32_t boundTextures) {
    GxGlStageUniforms u;
    // Pass the same texture mask as to GxGlMakeFixedKey. With a different one, the shader could
    // run a stage whose constant was never filled in here.
    const uint32_t count = GxGlActiveStageCount(s, boundTextures);
    for (uint32_t stage = 0; stage < count; ++stage)
        ColorToFloats(s.Tss(stage, kGxGpuTssConstant), u.constant[stage]);
    ColorToFloats(s.Rs(kGxGpuRsTextureFactor), u.textureFactor);
    // Only the low byte counts, so 0x180 acts as 0x80 and the result stays between 0 and 255.
    u.alphaRef = static_cast<int32_t>(s.Rs(kGxGpuRsAlphaRef) & 0xFF);
    return u;
}

void GxGlPixelToClip(const GxGpuViewport& viewport, float out[4]) {
    // The result is used as clip = position * scale + offset, with the scales in out[0] and out[1]
    // and the offsets in out[2] and out[3]. Both viewport sizes must be above 0, since they are
    // divided by.
    const float w = static_cast<float>(viewport.width);
    const float h = static_cast<float>(viewport.height);
    const float x = static_cast<float>(viewport.x);
    const float y = static_cast<float>(viewport.y);
    // Direct3D samples pixel (i, j) at (i, j), OpenGL at (i + 0.5, j + 0.5):
    // a pixel position p lands at p + 0.5 in OpenGL's window.
    //
    // An edge that runs exactly through pixel centres is a tie. Direct3D
    // gives such a pixel to the shape on its right and below it (a fill from
    // row 0 covers row 0, one to row 720 stops at row 719); OpenGL, whose
    // rows run the other way, gives the rows to the shape above. Moving every
    // position up by one step of the rasterizer's sub-pixel grid (1/256 of a
    // pixel) settles the ties as Direct3D does and moves nothing else.
    constexpr float kTieBias = 1.0f / 256.0f;
    // For a viewport 1280 wide at x = 0, position 639.5 gives 639.5 * 2 / 1280 + 1 / 1280 - 1 = 0,
    // the centre.
    out[0] = 2.0f / w;
    out[1] = -2.0f / h;
    out[2] = (0.5f - x) * 2.0f / w - 1.0f;
    // Rows count downwards while clip y points up, hence the minus signs. For 720 rows from y = 0,
    // position 359.5 gives 1 - (360 - 1/256) * 2 / 720, about 0.00001: the centre, moved up by the
    // tie bias alone.
    out[3] = 1.0f - (0.5f - y - kTieBias) * 2.0f / h;
}

GxGlVertexUniforms GxGlMakeVertexUniforms(const GxGpuStateBlock& s, const GxGpuViewport& viewport,
                                          bool pretransformed) {
    GxGlVertexUniforms u;
    const float w = static_cast<float>(viewport.width);
    const float h = static_cast<float>(viewport.height);
    u.pretransformed = pretransformed;
    // Positions already in pixels need only the pixel mapping, so the matrix and pixelShift are
    // not filled in. In the other case pixelToClip is the one left alone, so a reader must check
    // the flag first.
    if (pretransformed) {
        GxGlPixelToClip(viewport, u.pixelToClip);
        return u;
    }
    // Row vectors: clip = position * world * view * projection.
    const GxGpuMatrix& world = s.Transform(kGxGpuTsWorld);
    const GxGpuMatrix& view = s.Transform(kGxGpuTsView);
    const GxGpuMatrix& proj = s.Transform(kGxGpuTsProjection);
    // World and view are multiplied first and the projection last. The order matters, because
    // matrix products do not commute.
    float wv[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            wv[r][c] = world.m[r][0] * view.m[0][c] + world.m[r][1] * view.m[1][c] +
                       world.m[r][2] * view.m[2][c] + world.m[r][3] * view.m[3][c];
        }
    }
    // Stored row by row, the matrix reads in GLSL (column-major) as its
    // transpose, so the shader's matrix * column vector equals row vector * matrix.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            u.worldViewProj[r * 4 + c] = wv[r][0] * proj.m[0][c] + wv[r][1] * proj.m[1][c] +
                                         wv[r][2] * proj.m[2][c] + wv[r][3] * proj.m[3][c];
        }
    }
    // The same half-pixel move, in clip space per unit of w (y runs down).
    u.pixelShift[0] = 1.0f / w;
    // The clip range of 2 covers h rows, so half a row is 1 / h: a height of 720 gives -1/720. The
    // shift must be scaled by w in the shader to survive the perspective division.
    u.pixelShift[1] = -1.0f / h;
    return u;
}

GxGlViewportRecord GxGlMakeViewport(const GxGpuViewport& viewport, bool pretransformed) {
    GxGlViewportRecord r;
    // The position is passed on without a flip because the top-left clip origin makes OpenGL count
    // rows from the top, as Direct3D does.
    r.x = static_cast<GLint>(viewport.x);
    r.y = static_cast<GLint>(viewport.y);
    r.width = static_cast<GLsizei>(viewport.width);
    r.height = static_cast<GLsizei>(viewport.height);
    // Pre-transformed depth is the buffer's value itself.
    r.minZ = pretransformed ? 0.0f : viewport.minZ;
    // The full range of 0 to 1 keeps the viewport's own depth range from being applied to depth
    // that is already final. The same viewport can thus give two different records, so switching
    // between the two kinds of vertices calls for a new one.
    r.maxZ = pretransformed ? 1.0f : viewport.maxZ;
    return r;
}

// ---------------------------------------------------------------------------
// Applying records

void GxGlApplyBlend(const GxGlBlendRecord& r) {
    // Factors and equations keep their earlier values while blending is off. That does no harm,
    // because the enabled path sets all of them again.
    if (!r.enable) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(r.srcColor, r.dstColor, r.srcAlpha, r.dstAlpha);
    glBlendEquationSeparate(r.opColor, r.opAlpha);
    float factor[4];
    ColorToFloats(r.factor, factor);
    glBlendColor(factor[0], factor[1], factor[2], factor[3]);
}

void GxGlApplyDepth(const GxGlDepthRecord& r) {
    if (r.test) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthFunc(r.func);
    // OpenGL writes no depth while the test is off, whatever the mask says. The mask also governs
    // glClear, so a depth clear after a record with writing off needs it turned on first.
    glDepthMask(r.write ? GL_TRUE : GL_FALSE);
}

void GxGlApplyStencil(const GxGlStencilRecord& r) {
    if (!r.enable) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    // These names hold only while glFrontFace is set to clockwise, which GxGlApplyRaster does. It
    // must have run in this context before a draw that relies on two-sided stencil.
    const GLenum clockwise = GL_FRONT;
    const GLenum counterClockwise = GL_BACK;
    glStencilFuncSeparate(clockwise, r.func[0], static_cast<GLint>(r.ref), r.mask);
    glStencilFuncSeparate(counterClockwise, r.func[1], static_cast<GLint>(r.ref), r.mask);
    glStencilOpSeparate(clockwise, r.fail[0], r.depthFail[0], r.pass[0]);
    glStencilOpSeparate(counterClockwise, r.fail[1], r.depthFail[1], r.pass[1]);
    // This sets the write mask for both facings. It also limits stencil clears and stays in force
    // after a later record turns the test off.
    glStencilMask(r.writeMask);
}

void GxGlApplyRaster(const GxGlRasterRecord& r) {
    // Set on every call, so that culling here and the facings in GxGlApplyStencil rest on the same
    // winding.
    glFrontFace(kGxGlClockwiseFrontFace);
    if (r.cullFace == GL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(r.cullFace);
    }
    glPolygonMode(GL_FRONT_AND_BACK, r.polygonMode);
    const bool offset = r.offsetFactor != 0.0f || r.offsetUnits != 0.0f;
    // OpenGL has one offset switch per polygon mode. Setting all three together makes the bias
    // hold for filled, line and point drawing alike, without looking at polygonMode.
    for (GLenum mode : {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT}) {
        if (offset) {
            glEnable(mode);
        } else {
            glDisable(mode);
        }
    }
    glPolygonOffset(r.offsetFactor, r.offsetUnits);
    if (r.multisample) {
        glEnable(GL_MULTISAMPLE);
    } else {
        glDisable(GL_MULTISAMPLE);
    }
}

void GxGlApplyColorMask(const GxGlColorMaskRecord& r) {
    for (GLuint i = 0; i < 4; ++i) {
        // A mask of 7, for instance, writes red, green and blue and leaves the target's alpha as
        // it is.
        const uint8_t m = r.mask[i];
        glColorMaski(i, (m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
    }
}

void GxGlApplySampler(GLuint sampler, const GxGlSamplerRecord& r, bool anisotropic) {
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(r.wrap[0]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(r.wrap[1]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(r.wrap[2]));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(r.minFilter));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(r.magFilter));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, r.lodBias);
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, r.minLod);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, r.border);
    // The parameter comes from an extension, and a context without it would raise an error, so the
    // caller must pass false there.
    if (anisotropic) glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, r.anisotropy);
}

void GxGlApplyViewport(const GxGlViewportRecord& r) {
    glViewport(r.x, r.y, r.width, r.height);
    // The depth range belongs with the viewport because pre-transformed and ordinary vertices need
    // different ranges for the same rectangle.
    glDepthRange(r.minZ, r.maxZ);
}
