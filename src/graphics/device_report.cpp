// The adapter, mode and format searches and their report in "device.log".
#include "graphics/device_report.h"

#include <algorithm>
#include <vector>

#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/text_convert.h"

using F = GxGpuFormat;

namespace GxGraphics {

namespace {

// Questions the adapter at start-up and stores the answers in the shared State(), writing each
// finding to the device log as it goes. SearchAdapterModes reads the identity, the desktop mode
// and the full-screen modes, then picks resource formats that suit the chosen mode. ReadDeviceCaps
// and CheckMultiSampleTypes fill the capability record and the multisample tables, and the two
// report functions print settings beside what was found. State().system must be set before any of
// the queries, since they all reach the adapter through it.
GxGpuAdapterProvider& Adapter() {
    return State().system->Adapter();
}

// Used both for each candidate while searching and for the final choice, so the chosen mode
// appears in the log a second time under its own heading.
void ReportMode(const GxGpuDisplayMode& mode) {
    GxPrintDevice(u"\t・%u x %u %uHz (%s)\n", mode.width, mode.height, mode.refreshRate,
                  GetFormatName(mode.format));
}

// Steps 5 and 6 of the search: modes of the given size in the display
// formats, the first with a preferred refresh rate chosen.
bool FindFullScreenMode(uint32_t width, uint32_t height, const F (&formats)[4], const uint32_t (&rates)[7],
                        GxGpuDisplayMode* chosen) {
    // Limits the candidates, not the log: a matching mode beyond the 128th is still reported but
    // can no longer be chosen.
    constexpr size_t kMaxKept = 128;
    std::vector<GxGpuDisplayMode> kept;
    // Formats are walked in order of preference, so the front of the kept list is the first
    // matching mode of the most preferred format that has one.
    for (F format : formats) {
        const uint32_t count = Adapter().GetAdapterModeCount(State().adapter, format);
        for (uint32_t i = 0; i < count; ++i) {
            GxGpuDisplayMode mode;
            // A mode that cannot be read is skipped and the search goes on with the next index.
            if (GxGpuFailed(Adapter().EnumAdapterModes(State().adapter, format, i, &mode))) continue;
            if (mode.width != width || mode.height != height || mode.format != format) continue;
            ReportMode(mode);
            if (kept.size() < kMaxKept) kept.push_back(mode);
        }
    }
    // With no match the function leaves *chosen untouched, so callers must look at the result
    // before using the mode.
    if (kept.empty()) return false;
    *chosen = kept.front();
    // The refresh rate outranks the format, because each rate is sought through the kept modes of
    // all formats. With 59 Hz in the first format and 60 Hz in the second, a wanted rate of 60
    // picks the second. If no rate matches, the front mode set above stands.
    for (uint32_t rate : rates) {
        auto it = std::find_if(kept.begin(), kept.end(),
                               [rate](const GxGpuDisplayMode& m) { return m.refreshRate == rate; });
        if (it != kept.end()) {
            *chosen = *it;
            // Stops at the first rate that matches; going on would let a less preferred rate
            // overwrite the choice.
            break;
        }
    }
    return true;
}

// Asks whether the hardware device can use the format for this usage and resource type while the
// display runs in adapterFormat. The answer holds only for that display format, so a different one
// needs a new search.
bool FormatAccepted(F adapterFormat, uint32_t usage, GxGpuResourceType type, F format) {
    return GxGpuSucceeded(
        Adapter().CheckDeviceFormat(State().adapter, GxGpuDevType::Hal, adapterFormat, usage, type, format));
}

// The first accepted format of the list, or `fallback` when none is.
template <size_t N>
F FirstAccepted(F adapterFormat, uint32_t usage, GxGpuResourceType type, const F (&formats)[N], F fallback) {
    for (F format : formats) {
        if (FormatAccepted(adapterFormat, usage, type, format)) return format;
    }
    // The fallback has not been accepted by the adapter unless it was also in the list, where it
    // has just been refused. Callers that must know about missing support pass Unknown here.
    return fallback;
}

// Chooses the texture, render-target, depth and float formats by trying short lists in order. The
// bit settings only decide which format is tried first; the other size remains as a substitute. It
// has to run after the full-screen search, whose result supplies the display format.
void SearchFormats() {
    GxGraphicsState& s = State();
    const GxGraphicsSettings& set = Settings();
    GxPrintDevice(u"使用するリソースのフォーマットを検索します\n");
    // Formats are checked against the full-screen mode when one was found, otherwise against the
    // desktop. fullScreenMode holds no search result while fullScreenFound is false.
    const F adapterFormat = s.fullScreenFound ? s.fullScreenMode.format : s.desktopMode.format;
    using T = GxGpuResourceType;

    const F texture16[] = {F::A4R4G4B4, F::A8R8G8B8};
    const F texture32[] = {F::A8R8G8B8, F::A4R4G4B4};
    // Both arrays have the same length, so the reference binds to one of them without a copy and
    // keeps its size for the template. A setting other than 16 is treated as 32.
    const auto& textures = set.textureBits == 16 ? texture16 : texture32;
    // Falls back to the preferred format, so textureFormat is never Unknown. With textureBits 16,
    // the order is A4R4G4B4, then A8R8G8B8, then A4R4G4B4 again as the unverified fallback.
    s.textureFormat = FirstAccepted(adapterFormat, 0, T::Texture, textures, textures[0]);

    // No setting influences this list: the 32-bit format with alpha is tried first and is also the
    // fallback.
    const F targets[] = {F::A8R8G8B8, F::A4R4G4B4};
    s.renderTargetFormat =
        FirstAccepted(adapterFormat, kGxGpuUsageRenderTarget, T::Texture, targets, F::A8R8G8B8);

    const F depth16[] = {F::D15S1, F::D24S8, F::D24X8, F::D24X4S4};
    const F depth32[] = {F::D24S8, F::D24X8, F::D24X4S4, F::D15S1};
    // Read before the field is overwritten: if the adapter accepts none of the candidates, a
    // format already in the state survives, and D24S8 is used only when there was none.
    const F keptDepth = s.depthStencilFormat == F::Unknown ? F::D24S8 : s.depthStencilFormat;
    s.depthStencilFormat = FirstAccepted(adapterFormat, kGxGpuUsageDepthStencil, T::Surface,
                                         set.depthStencilBits == 16 ? depth16 : depth32, keptDepth);

    // The float formats are checked as render targets, not as plain textures. Unknown is a real
    // outcome here and means that neither the 16-bit nor the 32-bit variant is available.
    const F float16[] = {F::R16F, F::R32F};
    const F float32[] = {F::R32F, F::R16F};
    s.floatTextureFormat = FirstAccepted(adapterFormat, kGxGpuUsageRenderTarget, T::Texture,
                                         set.floatTextureBits == 16 ? float16 : float32, F::Unknown);
    // The two-channel pair is searched separately, so one float format may be available while the
    // other is Unknown.
    const F float2x16[] = {F::G16R16F, F::G32R32F};
    const F float2x32[] = {F::G32R32F, F::G16R16F};
    s.float2TextureFormat = FirstAccepted(adapterFormat, kGxGpuUsageRenderTarget, T::Texture,
                                          set.float2TextureBits == 16 ? float2x16 : float2x32, F::Unknown);

    GxPrintDevice(u"\t・TextureFormat:%s\n", GetFormatName(s.textureFormat));
    GxPrintDevice(u"\t・RenderTargetFormat:%s\n", GetFormatName(s.renderTargetFormat));
    GxPrintDevice(u"\t・DepthStencilFormat:%s\n", GetFormatName(s.depthStencilFormat));
    GxPrintDevice(u"\t・FloatTextureFormat:%s\n", GetFormatName(s.floatTextureFormat));
    GxPrintDevice(u"\t・Float2TextureFormat:%s\n", GetFormatName(s.float2TextureFormat));
}

}  // namespace

// Fills the state in an order that matters: identity, desktop mode, window check, the two
// full-screen searches, then formats. The found and possible flags are only ever set to true here,
// so they must be false on entry, as in a fresh state. Finding no full-screen mode is not a
// failure; it only leaves the matching flag false.
bool SearchAdapterModes() {
    GxGraphicsState& s = State();
    GxGraphicsSettings& set = Settings();
    GxPrintDevice(u"\t・ビデオカード数:%u\n", s.adapterCount);

    GxGpuAdapterIdentifier id;
    // The only early exit. Display modes and formats are then left as they were.
    if (GxGpuFailed(Adapter().GetAdapterIdentifier(s.adapter, 0, &id))) {
        GxPrintError(u"GetAdapterIdentifierに失敗。ビデオカード情報が取得できません\n");
        return false;
    }
    s.adapterDescription = GxAnsiToWide(id.description);
    s.driverName = GxAnsiToWide(id.driver);
    const auto part = [&](int shift) { return static_cast<uint32_t>((id.driverVersion >> shift) & 0xFFFF); };
    s.driverVersion = GxFormatString(u"%u.%u.%u.%u", part(48), part(32), part(16), part(0));
    GxPrintDevice(u"\t・ビデオカード名:%s\n", s.adapterDescription);
    GxPrintDevice(u"\t・ドライバ名:%s (%s)\n", s.driverName, s.driverVersion);

    // Both records start as the current desktop mode, but only this one gets the back-buffer size
    // below. It thus keeps the desktop's format and refresh rate, while desktopMode keeps the real
    // size for the fixed full-screen search.
    Adapter().GetAdapterDisplayMode(s.adapter, &s.windowedMode);
    Adapter().GetAdapterDisplayMode(s.adapter, &s.desktopMode);
    s.windowedMode.width = static_cast<uint32_t>(set.backBufferWidth);
    s.windowedMode.height = static_cast<uint32_t>(set.backBufferHeight);
    // The desktop format is passed as display and back-buffer format alike, and the last argument
    // asks about windowed use.
    if (GxGpuSucceeded(Adapter().CheckDeviceType(s.adapter, GxGpuDevType::Hal, s.desktopMode.format,
                                                 s.desktopMode.format, true))) {
        s.windowPossible = true;
        s.windowSizePossible = true;
    } else {
        // Kept as a flag of its own, which ReportStartMode reads to say whether a window can be
        // used.
        s.windowImpossible = true;
    }

    // The setting moves its preferred depth to the front but drops nothing, so a 16-bit request
    // can still end in a 32-bit mode when that is all the adapter lists.
    const F formats16[4] = {F::R5G6B5, F::X1R5G5B5, F::X8R8G8B8, F::A2R10G10B10};
    const F formats32[4] = {F::X8R8G8B8, F::R5G6B5, F::X1R5G5B5, F::A2R10G10B10};
    const auto& formats = set.backBufferBits == 16 ? formats16 : formats32;
    // The configured rate comes first and may repeat a later entry, which is harmless. The closing
    // 0 matches only a mode that reports a rate of 0.
    const uint32_t rates[7] = {static_cast<uint32_t>(set.refreshRate), 60, 70, 72, 75, 85, 0};

    GxPrintDevice(u"フルスクリーンモードで利用可能な画面モード一覧\n");
    // First search: the size from the settings.
    if (FindFullScreenMode(static_cast<uint32_t>(set.backBufferWidth),
                           static_cast<uint32_t>(set.backBufferHeight), formats, rates, &s.fullScreenMode)) {
        GxPrintDevice(u"\tフルスクリーンモードで利用する画面モードが見つかりました\n");
        ReportMode(s.fullScreenMode);
        s.fullScreenFound = true;
    } else {
        GxPrintDevice(u"\tフルスクリーンモードで利用する画面モードが見つかりませんでした\n");
    }

    GxPrintDevice(u"フルスクリーン固定モードモードで利用可能な画面モード一覧\n");
    // Second search: the size the desktop already has, with the same formats and rates, so this
    // mode changes no resolution.
    if (FindFullScreenMode(s.desktopMode.width, s.desktopMode.height, formats, rates,
                           &s.fullScreenFixedMode)) {
        GxPrintDevice(u"\tフルスクリーン固定モードで利用する画面モードが見つかりました\n");
        ReportMode(s.fullScreenFixedMode);
        s.fullScreenFixedFound = true;
    } else {
        GxPrintDevice(u"\tフルスクリーン固定モードで利用する画面モードが見つかりませんでした\n");
    }

    // Must stay behind the first search, because it reads fullScreenFound and fullScreenMode.
    SearchFormats();
    return true;
}

}  // namespace GxGraphics

namespace GxGraphics {

namespace {

// Reduces a masked word to 0 or 1. Without this, a set flag would be logged as its mask value, for
// example 8192 for 0x2000.
int Bit(uint32_t word, uint32_t bit) {
    return (word & bit) != 0 ? 1 : 0;
}

// Replaces the whole record, so nothing from the failed query remains. Fields not assigned below
// keep the values of an empty record, which leaves the remaining capability bits unset.
void SetDefaultCaps(GxGpuCaps& c) {
    c = GxGpuCaps{};
    c.textureCaps = kGxGpuTextureCapsPow2;
    c.maxTextureWidth = 2048;
    c.maxTextureHeight = 2048;
    c.maxTextureRepeat = 8192;
    c.maxTextureAspectRatio = 8192;
    c.maxVertexW = 1.0e10f;
    c.guardBandLeft = -1.0e8f;
    c.guardBandTop = -1.0e8f;
    c.guardBandRight = 1.0e8f;
    c.guardBandBottom = 1.0e8f;
    c.maxPointSize = 64.0f;
    c.maxVertexIndex = 0xFFFE;
    c.maxStreams = 1;
    c.maxStreamStride = 255;
    c.numSimultaneousRTs = 1;
    c.maxTextureBlendStages = 4;
    c.maxSimultaneousTextures = 4;
    c.maxActiveLights = 8;
    c.maxVertexShaderConst = 256;
}

// The format string comes in two kinds: the filter rows are complete lines without a placeholder,
// the operation and misc rows expect one %u. A row must match the loop that prints its table.
struct NamedBit {
    const char16_t* format;
    uint32_t bit;
};

}  // namespace

bool ReadDeviceCaps() {
    // A reference into the shared state: the query and the defaults write straight into the record
    // that the rest of the graphics code reads.
    GxGpuCaps& c = State().caps;
    if (GxGpuFailed(Adapter().GetDeviceCaps(State().adapter, GxGpuDevType::Hal, &c))) {
        GxPrintDevice(u"ビデオデバイス情報が取得できませんでした\n");
        // The state holds usable limits even when false is returned, and the log gets only the
        // failure line, not the defaults.
        SetDefaultCaps(c);
        return false;
    }
    GxPrintDevice(u"ビデオデバイスの能力情報\n");
    // The raw words are padded to eight digits, so 0x2000 appears as 0x00002000. The summary below
    // picks single bits out of some of these same words.
    GxPrintDevice(u"\t・Caps:0x%08X\n", c.caps);
    GxPrintDevice(u"\t・Caps2:0x%08X\n", c.caps2);
    GxPrintDevice(u"\t・Caps3:0x%08X\n", c.caps3);
    GxPrintDevice(u"\t・DevCaps:0x%08X\n", c.devCaps);
    GxPrintDevice(u"\t・RasterCaps:0x%08X\n", c.rasterCaps);
    GxPrintDevice(u"\t・ZCmpCaps:0x%08X\n", c.zCmpCaps);
    GxPrintDevice(u"\t・SrcBlendCaps:0x%08X\n", c.srcBlendCaps);
    GxPrintDevice(u"\t・DestBlendCaps:0x%08X\n", c.destBlendCaps);
    GxPrintDevice(u"\t・AlphaCmpCaps:0x%08X\n", c.alphaCmpCaps);
    GxPrintDevice(u"\t・ShadeCaps:0x%08X\n", c.shadeCaps);
    GxPrintDevice(u"\t・TextureCaps:0x%08X\n", c.textureCaps);
    GxPrintDevice(u"\t・TextureOpCaps:0x%08X\n", c.textureOpCaps);

    GxPrintDevice(u"ビデオデバイスの能力情報(概要)\n");
    GxPrintDevice(u"\t・D3DDEVCAPS_PUREDEVICE:%d\n", Bit(c.devCaps, kGxGpuDevCapsPureDevice));
    GxPrintDevice(u"\t・D3DDEVCAPS_HWTRANSFORMANDLIGHT:%d\n",
                  Bit(c.devCaps, kGxGpuDevCapsHwTransformAndLight));
    GxPrintDevice(u"\t・D3DDEVCAPS_HWRASTERIZATION:%d\n", Bit(c.devCaps, kGxGpuDevCapsHwRasterization));
    GxPrintDevice(u"\t・D3DPRASTERCAPS_DITHER:%d\n", Bit(c.rasterCaps, kGxGpuRasterCapsDither));
    GxPrintDevice(u"\t・D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS:%d\n",
                  Bit(c.rasterCaps, kGxGpuRasterCapsSlopeScaleDepthBias));
    GxPrintDevice(u"\t・D3DPRASTERCAPS_DEPTHBIAS:%d\n", Bit(c.rasterCaps, kGxGpuRasterCapsDepthBias));
    GxPrintDevice(u"\t・D3DPRASTERCAPS_WBUFFER:%d\n", Bit(c.rasterCaps, kGxGpuRasterCapsWBuffer));
    // This bit, like the dynamic-texture bit further down, is in caps2, although its neighbours in
    // the log come from textureCaps.
    GxPrintDevice(u"\t・D3DCAPS2_CANAUTOGENMIPMAP:%d\n", Bit(c.caps2, kGxGpuCaps2CanAutoGenMipMap));
    GxPrintDevice(u"\t・D3DPTEXTURECAPS_CUBEMAP:%d\n", Bit(c.textureCaps, kGxGpuTextureCapsCubeMap));
    GxPrintDevice(u"\t・D3DPTEXTURECAPS_MIPMAP:%d\n", Bit(c.textureCaps, kGxGpuTextureCapsMipMap));
    GxPrintDevice(u"\t・D3DPTEXTURECAPS_PERSPECTIVE:%d\n", Bit(c.textureCaps, kGxGpuTextureCapsPerspective));
    GxPrintDevice(u"\t・D3DPTEXTURECAPS_POW2:%d\n", Bit(c.textureCaps, kGxGpuTextureCapsPow2));
    GxPrintDevice(u"\t・D3DPTEXTURECAPS_SQUAREONLY:%d\n", Bit(c.textureCaps, kGxGpuTextureCapsSquareOnly));
    GxPrintDevice(u"\t・D3DPTEXTURECAPS_NONPOW2CONDITIONAL:%d\n",
                  Bit(c.textureCaps, kGxGpuTextureCapsNonPow2Conditional));
    GxPrintDevice(u"\t・D3DCAPS2_DYNAMICTEXTURES:%d\n", Bit(c.caps2, kGxGpuCaps2DynamicTextures));
    GxPrintDevice(u"\t・MaxTextureWidth:%u\n", c.maxTextureWidth);
    GxPrintDevice(u"\t・MaxTextureHeight:%u\n", c.maxTextureHeight);
    GxPrintDevice(u"\t・MaxTextureRepeat:%u\n", c.maxTextureRepeat);
    GxPrintDevice(u"\t・MaxTextureAspectRatio:%u\n", c.maxTextureAspectRatio);
    GxPrintDevice(u"\t・MaxAnisotropy:%u\n", c.maxAnisotropy);
    GxPrintDevice(u"\t・MaxVertexBlendMatrices:%u\n", c.maxVertexBlendMatrices);
    GxPrintDevice(u"\t・MaxVertexBlendMatrixIndex:%u\n", c.maxVertexBlendMatrixIndex);
    GxPrintDevice(u"\t・StretchRectFilterCaps:0x%X\n", c.stretchRectFilterCaps);
    const NamedBit filters[] = {
        {u"\t\t·D3DPTFILTERCAPS_MINFPOINT\n", kGxGpuFilterCapsMinPoint},
        {u"\t\t·D3DPTFILTERCAPS_MAGFPOINT\n", kGxGpuFilterCapsMagPoint},
        {u"\t\t·D3DPTFILTERCAPS_MINFLINEAR\n", kGxGpuFilterCapsMinLinear},
        {u"\t\t·D3DPTFILTERCAPS_MAGFLINEAR\n", kGxGpuFilterCapsMagLinear},
    };
    for (const NamedBit& f : filters) {
        // A filter is listed only if its bit is set, unlike the tables below, which print a 0 or 1
        // for each row.
        if (c.stretchRectFilterCaps & f.bit) GxPrintDevice(f.format);
    }
    GxPrintDevice(u"\t・MaxVertexW:%.4lf\n", c.maxVertexW);
    GxPrintDevice(u"\t・GuardBandLeft:%.4lf\n", c.guardBandLeft);
    GxPrintDevice(u"\t・GuardBandTop:%.4lf\n", c.guardBandTop);
    GxPrintDevice(u"\t・GuardBandRight:%.4lf\n", c.guardBandRight);
    GxPrintDevice(u"\t・GuardBandBottom:%.4lf\n", c.guardBandBottom);
    GxPrintDevice(u"\t・MaxPointSize:%.4lf\n", c.maxPointSize);
    GxPrintDevice(u"\t・MaxVertexIndex:%u\n", c.maxVertexIndex);
    GxPrintDevice(u"\t・MaxStreams:%u\n", c.maxStreams);
    GxPrintDevice(u"\t・MaxStreamStride:%u\n", c.maxStreamStride);
    GxPrintDevice(u"\t・MaxRenderTarget:%u\n", c.numSimultaneousRTs);
    GxPrintDevice(u"\t・MaxTextureBlendStages:%u\n", c.maxTextureBlendStages);
    GxPrintDevice(u"\t・MaxSimultaneousTextures:%u\n", c.maxSimultaneousTextures);
    GxPrintDevice(u"\t・MaxActiveLights:%u\n", c.maxActiveLights);
    // Direct3D keeps the major version in the second-lowest byte and the minor in the lowest. The
    // masks drop the upper half, which marks the shader type: 0xFFFE0300 is printed as 3.0.
    GxPrintDevice(u"\t・VertexShaderVersion:%u.%u\n", (c.vertexShaderVersion >> 8) & 0xFF,
                  c.vertexShaderVersion & 0xFF);
    GxPrintDevice(u"\t・PixelShaderVersion:%u.%u\n", (c.pixelShaderVersion >> 8) & 0xFF,
                  c.pixelShaderVersion & 0xFF);
    GxPrintDevice(u"\t・MaxVertexShaderConst:%u\n", c.maxVertexShaderConst);
    GxPrintDevice(u"\t・PixelShader1xMaxValue:%f\n", c.pixelShader1xMaxValue);
    GxPrintDevice(u"\t・DynamicFlowControlDepth:%u\n",
                  static_cast<uint32_t>(c.vs20Caps.dynamicFlowControlDepth));
    GxPrintDevice(u"\t・StaticFlowControlDepth:%u\n",
                  static_cast<uint32_t>(c.vs20Caps.staticFlowControlDepth));
    GxPrintDevice(u"\t・MaxVShaderInstructionsExecuted:%u\n", c.maxVShaderInstructionsExecuted);
    GxPrintDevice(u"\t・MaxPShaderInstructionsExecuted:%u\n", c.maxPShaderInstructionsExecuted);

    GxPrintDevice(u"有効なテクスチャオペレーション\n");
    const NamedBit ops[] = {
        {u"\t・TEXOP_ADD:%u\n", kGxGpuTexOpCapsAdd},
        {u"\t・TEXOP_ADDSIGNED:%u\n", kGxGpuTexOpCapsAddSigned},
        {u"\t・TEXOP_ADDSIGNED2X:%u\n", kGxGpuTexOpCapsAddSigned2X},
        {u"\t・TEXOP_ADDSMOOTH:%u\n", kGxGpuTexOpCapsAddSmooth},
        {u"\t・TEXOP_BLENDCURRENTALPHA:%u\n", kGxGpuTexOpCapsBlendCurrentAlpha},
        {u"\t・TEXOP_BLENDDIFFUSEALPHA:%u\n", kGxGpuTexOpCapsBlendDiffuseAlpha},
        {u"\t・TEXOP_BLENDFACTORALPHA:%u\n", kGxGpuTexOpCapsBlendFactorAlpha},
        {u"\t・TEXOP_BLENDTEXTUREALPHA:%u\n", kGxGpuTexOpCapsBlendTextureAlpha},
        {u"\t・TEXOP_BLENDTEXTUREALPHAPM:%u\n", kGxGpuTexOpCapsBlendTextureAlphaPm},
        {u"\t・TEXOP_BUMPENVMAP:%u\n", kGxGpuTexOpCapsBumpEnvMap},
        {u"\t・TEXOP_BUMPENVMAPLUMINANCE:%u\n", kGxGpuTexOpCapsBumpEnvMapLuminance},
        {u"\t・TEXOP_DISABLE:%u\n", kGxGpuTexOpCapsDisable},
        {u"\t・TEXOP_DOTPRODUCT3:%u\n", kGxGpuTexOpCapsDotProduct3},
        {u"\t・TEXOP_LERP:%u\n", kGxGpuTexOpCapsLerp},
        {u"\t・TEXOP_MODULATE:%u\n", kGxGpuTexOpCapsModulate},
        {u"\t・TEXOP_MODULATE2X:%u\n", kGxGpuTexOpCapsModulate2X},
        {u"\t・TEXOP_MODULATE4X:%u\n", kGxGpuTexOpCapsModulate4X},
        {u"\t・TEXOP_MODULATEALPHA_ADDCOLOR:%u\n", kGxGpuTexOpCapsModulateAlphaAddColor},
        {u"\t・TEXOP_MODULATECOLOR_ADDALPHA:%u\n", kGxGpuTexOpCapsModulateColorAddAlpha},
        {u"\t・TEXOP_MODULATEINVALPHA_ADDCOLOR:%u\n", kGxGpuTexOpCapsModulateInvAlphaAddColor},
        {u"\t・TEXOP_MODULATEINVCOLOR_ADDALPHA:%u\n", kGxGpuTexOpCapsModulateInvColorAddAlpha},
        {u"\t・TEXOP_MULTIPLYADD:%u\n", kGxGpuTexOpCapsMultiplyAdd},
        {u"\t・TEXOP_PREMODULATE:%u\n", kGxGpuTexOpCapsPreModulate},
        {u"\t・TEXOP_SELECTARG1:%u\n", kGxGpuTexOpCapsSelectArg1},
        {u"\t・TEXOP_SELECTARG2:%u\n", kGxGpuTexOpCapsSelectArg2},
        {u"\t・TEXOP_SUBTRACT:%u\n", kGxGpuTexOpCapsSubtract},
    };
    // The row's own string is the format, and Bit supplies its single argument.
    for (const NamedBit& op : ops) GxPrintDevice(op.format, Bit(c.textureOpCaps, op.bit));

    GxPrintDevice(u"その他のドライバ能力\n");
    const NamedBit misc[] = {
        {u"\t・MISC_SEPARATEALPHABLEND:%u\n", kGxGpuMiscCapsSeparateAlphaBlend},
        {u"\t・MISC_MRTINDEPENDENTBITDEPTHS:%u\n", kGxGpuMiscCapsMrtIndependentBitDepths},
        {u"\t・MISC_MRTPOSTPIXELSHADERBLENDING:%u\n", kGxGpuMiscCapsMrtPostPixelShaderBlending},
        {u"\t・MISC_COLORWRITEENABLE:%u\n", kGxGpuMiscCapsColorWriteEnable},
    };
    for (const NamedBit& m : misc) GxPrintDevice(m.format, Bit(c.primitiveMiscCaps, m.bit));
    return true;
}

// Fills both tables of the state anew, so they describe the formats of the latest call only. An
// entry is the number of quality levels for a sample type, and 0 means that the type cannot be
// used.
bool CheckMultiSampleTypes(GxGpuFormat renderTargetFormat, GxGpuFormat depthStencilFormat, bool withDepth) {
    GxGraphicsState& s = State();
    s.multiSampleFull.fill(0);
    s.multiSampleWindowed.fill(0);
    GxPrintDevice(withDepth ? u"有効なアンチエイリアス処理(深度バッファあり)\n"
                            : u"有効なアンチエイリアス処理(深度バッファ無し)\n");
    // Types 0 to 16 need 17 entries in each table. Types 0 and 1 are the "none" and "non-maskable"
    // settings; from 2 upwards the type is the sample count.
    for (uint32_t type = 0; type <= 16; ++type) {
        for (bool windowed : {false, true}) {
            uint32_t quality = 0;
            if (GxGpuFailed(Adapter().CheckDeviceMultiSampleType(
                    s.adapter, GxGpuDevType::Hal, renderTargetFormat, windowed, type, &quality))) {
                // Clears whatever the failed call may have written, so that a refused type is
                // stored as 0.
                quality = 0;
            } else if (withDepth) {
                // Runs only for a colour format that has passed. A refusal of the depth format
                // also gives 0, so with depth a type counts only if both formats accept it; the
                // stored number is then the depth format's.
                uint32_t depthQuality = 0;
                quality =
                    GxGpuSucceeded(Adapter().CheckDeviceMultiSampleType(
                        s.adapter, GxGpuDevType::Hal, depthStencilFormat, windowed, type, &depthQuality))
                        ? depthQuality
                        : 0;
            }
            (windowed ? s.multiSampleWindowed : s.multiSampleFull)[type] = quality;
        }
    }
    GxPrintDevice(u"\t・SAMPLES\tFUL\tWIN\n");
    for (uint32_t type = 0; type <= 16; ++type) {
        const uint32_t full = s.multiSampleFull[type];
        const uint32_t win = s.multiSampleWindowed[type];
        if (type == 0) {
            GxPrintDevice(u"\t・NONE   \t%u\t%u\n", full, win);
        } else if (type == 1) {
            GxPrintDevice(u"\t・NONMASK\t%u\t%u\n", full, win);
        } else {
            // The type is printed twice as a two-digit number, so type 4 reads "04 x 04".
            GxPrintDevice(u"\t・%02u x %02u\t%u\t%u\n", type, type, full, win);
        }
    }
    return true;
}

namespace {

// Shared by the requested and the start report. Both print these values from the settings, so the
// start report does not take them from the present parameters.
void ReportCommonSettings() {
    const GxGraphicsSettings& set = Settings();
    GxPrintDevice(u"\t・VSYNCインターバル回数:%u\n", set.vsyncInterval);
    GxPrintDevice(u"\t・ロック可能なバックバッファ:%u\n", set.lockableBackBuffer ? 1u : 0u);
}

void ReportSize(uint32_t width, uint32_t height, uint32_t refreshRate) {
    GxPrintDevice(u"\t・BackBufferWidth:%u\n", width);
    GxPrintDevice(u"\t・BackBufferHeight:%u\n", height);
    GxPrintDevice(u"\t・RefreshRate:%u\n", refreshRate);
}

}  // namespace

// Prints the settings first and the desktop mode second. The desktop part comes from the state, so
// SearchAdapterModes has to run first for it to show the real desktop.
void ReportRequestedMode() {
    const GxGraphicsSettings& set = Settings();
    const GxGraphicsState& s = State();
    GxPrintDevice(u"要求された画面モード\n");
    GxPrintDevice(u"\t・画面モード:%s\n", GxGetScreenModeName(set.requestedScreenMode));
    ReportCommonSettings();
    ReportSize(static_cast<uint32_t>(set.backBufferWidth), static_cast<uint32_t>(set.backBufferHeight),
               static_cast<uint32_t>(set.refreshRate));
    GxPrintDevice(u"\t・TextureBits:%u\n", set.textureBits);
    GxPrintDevice(u"\t・BackBufferBits:%u\n", set.backBufferBits);
    GxPrintDevice(u"\t・DepthStencilBits:%u\n", set.depthStencilBits);
    GxPrintDevice(u"\t・FloatTextureBits:%u\n", set.floatTextureBits);
    GxPrintDevice(u"\t・Float2TextureBits:%u\n", set.float2TextureBits);
    GxPrintDevice(u"\t・MultiSampleMode:%u\n", set.multiSampleMode);
    GxPrintDevice(u"起動前画面モード\n");
    ReportSize(s.desktopMode.width, s.desktopMode.height, s.desktopMode.refreshRate);
    GxPrintDevice(u"\t・BackBufferFormat:%s\n", GetFormatName(s.desktopMode.format));
}

// Prints size, rate and back-buffer format from the present parameters of the start mode, so these
// are the values prepared for the device and may differ from the requested ones. The other formats
// come from the search.
void ReportStartMode(int32_t startMode) {
    const GxGraphicsSettings& set = Settings();
    const GxGraphicsState& s = State();
    // startMode is used as an index without a range check, so it must name an existing entry; the
    // parameters must be filled in beforehand.
    const GxGpuPresentParams& p = s.presentParams[static_cast<size_t>(startMode)];
    GxPrintDevice(u"起動画面モード\n");
    GxPrintDevice(u"\t・画面モード:%s\n", GxGetScreenModeName(startMode));
    ReportCommonSettings();
    ReportSize(p.backBufferWidth, p.backBufferHeight, p.fullScreenRefreshRateInHz);
    GxPrintDevice(u"\t・TextureFormat:%s\n", GetFormatName(s.textureFormat));
    GxPrintDevice(u"\t・BackBufferFormat:%s\n", GetFormatName(p.backBufferFormat));
    GxPrintDevice(u"\t・RenderTargetFormat:%s\n", GetFormatName(s.renderTargetFormat));
    GxPrintDevice(u"\t・DepthStencilFormat:%s\n", GetFormatName(s.depthStencilFormat));
    GxPrintDevice(u"\t・MultiSampleMode:%u\n", set.multiSampleMode);
    // Relies on the window check of SearchAdapterModes; before that check the flag still has its
    // initial value.
    if (!s.windowImpossible) {
        GxPrintDevice(u"\t・ウインドウモードで起動が可能です\n");
    } else {
        GxPrintDevice(
            u"\t・ウインドウモードではアクセラレーションが効きません(強制的にフルスクリーンモードにします)"
            u"\n");
    }
}

}  // namespace GxGraphics
