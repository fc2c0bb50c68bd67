// Pixel stage of the fixed-function emulation: Direct3D 9's texture stages,
// the specular sum and the alpha test.
//
// Each stage combines up to three arguments with a colour operation and an
// alpha operation; the stages run in order until one whose colour operation
// is "disable". Stage 0's "current" is the diffuse colour. A stage without a
// texture samples opaque white. Each stage's result is clamped to 0..1.
//
// The program is built once for each set of operations in use: the layer
// puts "#version 330 core" and these definitions before this text (numbers
// of operations and arguments are Direct3D's):
//   GX_TEXCOORD_SETS   1 or 8
//   GX_STAGE_COUNT     the stages that run, 0 to 8
//   GX_COLOR_OPS       ivec4[8]: colour operation, argument 1, 2 and 0 of each stage
//   GX_ALPHA_OPS       ivec4[8]: the same for alpha
//   GX_STAGE_SETUP     ivec4[8]: texture bound, coordinate set, result into temp, 0
//   GX_ALPHA_FUNC      the alpha test's comparison, 0 for none
//   GX_SPECULAR        1 to add the specular colour
// With all of them constant the compiler removes every choice below, which
// matters for a software rasterizer.

in vec4 v_Diffuse;
in vec4 v_Specular;
in vec2 v_TexCoord[GX_TEXCOORD_SETS];

const ivec4 kColorOps[8] = GX_COLOR_OPS;
const ivec4 kAlphaOps[8] = GX_ALPHA_OPS;
const ivec4 kStageSetup[8] = GX_STAGE_SETUP;

uniform sampler2D u_Texture[8];
uniform vec4 u_StageConstant[8];
uniform vec4 u_TextureFactor;
uniform int u_AlphaRef;           // 0..255

layout(location = 0) out vec4 o_Color;

const int kDisable = 1;
const int kSelectArg1 = 2;
const int kSelectArg2 = 3;
const int kModulate = 4;
const int kModulate2X = 5;
const int kModulate4X = 6;
const int kAdd = 7;
const int kAddSigned = 8;
const int kAddSigned2X = 9;
const int kSubtract = 10;
const int kAddSmooth = 11;
const int kBlendDiffuseAlpha = 12;
const int kBlendTextureAlpha = 13;
const int kBlendFactorAlpha = 14;
const int kBlendTextureAlphaPm = 15;
const int kBlendCurrentAlpha = 16;
const int kModulateAlphaAddColor = 18;
const int kModulateColorAddAlpha = 19;
const int kModulateInvAlphaAddColor = 20;
const int kModulateInvColorAddAlpha = 21;
const int kDotProduct3 = 24;
const int kMultiplyAdd = 25;
const int kLerp = 26;

vec2 Coordinates(int set) {
#if GX_TEXCOORD_SETS == 1
    return v_TexCoord[0];
#else
    if (set == 0) return v_TexCoord[0];
    if (set == 1) return v_TexCoord[1];
    if (set == 2) return v_TexCoord[2];
    if (set == 3) return v_TexCoord[3];
    if (set == 4) return v_TexCoord[4];
    if (set == 5) return v_TexCoord[5];
    if (set == 6) return v_TexCoord[6];
    return v_TexCoord[7];
#endif
}

// Sampler arrays take only constant indices in this GLSL version.
vec4 Sample(int stage, vec2 uv) {
    if (stage == 0) return texture(u_Texture[0], uv);
    if (stage == 1) return texture(u_Texture[1], uv);
    if (stage == 2) return texture(u_Texture[2], uv);
    if (stage == 3) return texture(u_Texture[3], uv);
    if (stage == 4) return texture(u_Texture[4], uv);
    if (stage == 5) return texture(u_Texture[5], uv);
    if (stage == 6) return texture(u_Texture[6], uv);
    return texture(u_Texture[7], uv);
}

vec4 Argument(int arg, vec4 current, vec4 temp, vec4 tex, vec4 constant) {
    int source = arg & 15;
    vec4 v;
    if (source == 0) v = v_Diffuse;
    else if (source == 1) v = current;
    else if (source == 2) v = tex;
    else if (source == 3) v = u_TextureFactor;
    else if (source == 4) v = v_Specular;
    else if (source == 5) v = temp;
    else v = constant;
    if ((arg & 0x20) != 0) v = v.aaaa;   // alpha replicate
    if ((arg & 0x10) != 0) v = 1.0 - v;  // complement
    return v;
}

vec4 Operate(int op, vec4 a0, vec4 a1, vec4 a2, vec4 tex, vec4 current) {
    if (op == kSelectArg1) return a1;
    if (op == kSelectArg2) return a2;
    if (op == kModulate) return a1 * a2;
    if (op == kModulate2X) return a1 * a2 * 2.0;
    if (op == kModulate4X) return a1 * a2 * 4.0;
    if (op == kAdd) return a1 + a2;
    if (op == kAddSigned) return a1 + a2 - 0.5;
    if (op == kAddSigned2X) return (a1 + a2 - 0.5) * 2.0;
    if (op == kSubtract) return a1 - a2;
    if (op == kAddSmooth) return a1 + a2 - a1 * a2;
    if (op == kBlendDiffuseAlpha) return mix(a2, a1, v_Diffuse.a);
    if (op == kBlendTextureAlpha) return mix(a2, a1, tex.a);
    if (op == kBlendFactorAlpha) return mix(a2, a1, u_TextureFactor.a);
    if (op == kBlendTextureAlphaPm) return a1 + a2 * (1.0 - tex.a);
    if (op == kBlendCurrentAlpha) return mix(a2, a1, current.a);
    if (op == kModulateAlphaAddColor) return vec4(a1.rgb + a1.a * a2.rgb, a1.a);
    if (op == kModulateColorAddAlpha) return vec4(a1.rgb * a2.rgb + a1.a, a1.a);
    if (op == kModulateInvAlphaAddColor) return vec4((1.0 - a1.a) * a2.rgb + a1.rgb, a1.a);
    if (op == kModulateInvColorAddAlpha) return vec4((1.0 - a1.rgb) * a2.rgb + a1.a, a1.a);
    if (op == kDotProduct3) return vec4(clamp(dot(a1.rgb - 0.5, a2.rgb - 0.5) * 4.0, 0.0, 1.0));
    if (op == kMultiplyAdd) return a0 + a1 * a2;
    if (op == kLerp) return mix(a2, a1, a0);
    return current;  // premodulate and bump mapping are not emulated
}

bool AlphaPasses(float alpha) {
    int a = int(alpha * 255.0 + 0.5);
    if (GX_ALPHA_FUNC == 1) return false;
    if (GX_ALPHA_FUNC == 2) return a < u_AlphaRef;
    if (GX_ALPHA_FUNC == 3) return a == u_AlphaRef;
    if (GX_ALPHA_FUNC == 4) return a <= u_AlphaRef;
    if (GX_ALPHA_FUNC == 5) return a > u_AlphaRef;
    if (GX_ALPHA_FUNC == 6) return a != u_AlphaRef;
    if (GX_ALPHA_FUNC == 7) return a >= u_AlphaRef;
    return true;
}

// Called with a constant stage number, so that every choice folds away.
void RunStage(int stage, inout vec4 current, inout vec4 temp) {
    ivec4 colorOp = kColorOps[stage];
    ivec4 alphaOp = kAlphaOps[stage];
    ivec4 setup = kStageSetup[stage];
    vec4 tex = setup.x != 0 ? Sample(stage, Coordinates(setup.y)) : vec4(1.0);
    vec4 k = u_StageConstant[stage];
    vec4 result = Operate(colorOp.x, Argument(colorOp.w, current, temp, tex, k),
                          Argument(colorOp.y, current, temp, tex, k), Argument(colorOp.z, current, temp, tex, k),
                          tex, current);
    // A dot product goes to all four channels, whatever the alpha operation.
    if (colorOp.x != kDotProduct3) {
        result.a = alphaOp.x == kDisable
                       ? current.a
                       : Operate(alphaOp.x, Argument(alphaOp.w, current, temp, tex, k),
                                 Argument(alphaOp.y, current, temp, tex, k),
                                 Argument(alphaOp.z, current, temp, tex, k), tex, current).a;
    }
    result = clamp(result, 0.0, 1.0);
    if (setup.z != 0) temp = result; else current = result;
}

void main() {
    vec4 current = v_Diffuse;
    vec4 temp = vec4(0.0);
#if GX_STAGE_COUNT > 0
    RunStage(0, current, temp);
#endif
#if GX_STAGE_COUNT > 1
    RunStage(1, current, temp);
#endif
#if GX_STAGE_COUNT > 2
    RunStage(2, current, temp);
#endif
#if GX_STAGE_COUNT > 3
    RunStage(3, current, temp);
#endif
#if GX_STAGE_COUNT > 4
    RunStage(4, current, temp);
#endif
#if GX_STAGE_COUNT > 5
    RunStage(5, current, temp);
#endif
#if GX_STAGE_COUNT > 6
    RunStage(6, current, temp);
#endif
#if GX_STAGE_COUNT > 7
    RunStage(7, current, temp);
#endif
#if GX_SPECULAR
    current.rgb = min(current.rgb + v_Specular.rgb, vec3(1.0));
#endif
#if GX_ALPHA_FUNC != 0
    if (!AlphaPasses(current.a)) discard;
#endif
    o_Color = current;
}
