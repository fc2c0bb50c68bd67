/*
 * Answers adapter queries from plain public fields that a test may change at any time before the
 * query is made. The constructor fills in a working adapter, and the methods check the adapter
 * index, apply the test's refusals and then copy out the matching field. Format questions combine
 * the test's refused list with the real format table, so a test can take support away but not add
 * it.
 */
#include "support/platform/gpu_fake_adapter.h"

#include <algorithm>

#include "platform/gpu/gpu_format.h"

GxGpuFakeAdapter::GxGpuFakeAdapter() {
    identifier.description = "Fake Adapter";
    identifier.driver = "fake.drv";
    // Four 16-bit parts packed from the top down, which reads as version 1.2.3.4.
    identifier.driverVersion = (int64_t{1} << 48) | (int64_t{2} << 32) | (int64_t{3} << 16) | 4;
    desktop = {1920, 1080, 60, GxGpuFormat::X8R8G8B8};
    // The list holds a copy, so a test that changes desktop later must change modes as well if the
    // two should agree.
    modes.push_back(desktop);
    caps.devCaps = kGxGpuDevCapsHwTransformAndLight | kGxGpuDevCapsHwRasterization;
    caps.caps2 = kGxGpuCaps2DynamicTextures;
    caps.textureCaps = kGxGpuTextureCapsPerspective | kGxGpuTextureCapsAlpha | kGxGpuTextureCapsMipMap;
    caps.maxTextureWidth = 4096;
    caps.maxTextureHeight = 4096;
    caps.maxVertexIndex = 0xFFFFFF;
    caps.numSimultaneousRTs = 1;
    caps.vertexShaderVersion = 0xFFFE0300;
    caps.pixelShaderVersion = 0xFFFF0300;
    caps.stretchRectFilterCaps = kGxGpuFilterCapsMinPoint | kGxGpuFilterCapsMagPoint |
                                 kGxGpuFilterCapsMinLinear | kGxGpuFilterCapsMagLinear;
}

bool GxGpuFakeAdapter::Refused(GxGpuFormat format) const {
    return std::find(refusedFormats.begin(), refusedFormats.end(), format) != refusedFormats.end();
}

GxGpuResult GxGpuFakeAdapter::GetAdapterIdentifier(uint32_t adapter, uint32_t, GxGpuAdapterIdentifier* out) {
    // Bad arguments and the forced failure give the same error, and out is left untouched in both
    // cases.
    if (adapter != 0 || !out || identifierFails) return kGxGpuErrInvalidCall;
    *out = identifier;
    return kGxGpuOk;
}

GxGpuResult GxGpuFakeAdapter::GetAdapterDisplayMode(uint32_t adapter, GxGpuDisplayMode* out) {
    if (adapter != 0 || !out) return kGxGpuErrInvalidCall;
    *out = desktop;
    return kGxGpuOk;
}

uint32_t GxGpuFakeAdapter::GetAdapterModeCount(uint32_t adapter, GxGpuFormat format) {
    if (adapter != 0) return 0;
    // Uses the same format match as EnumAdapterModes, so each index below this count finds a mode
    // there.
    return static_cast<uint32_t>(std::count_if(
        modes.begin(), modes.end(), [&](const GxGpuDisplayMode& m) { return m.format == format; }));
}

GxGpuResult GxGpuFakeAdapter::EnumAdapterModes(uint32_t adapter, GxGpuFormat format, uint32_t index,
                                               GxGpuDisplayMode* out) {
    if (adapter != 0 || !out) return kGxGpuErrInvalidCall;
    for (const GxGpuDisplayMode& m : modes) {
        if (m.format != format) continue;
        // The index counts down over matching modes only. With modes of formats A, B, A and index
        // 1 for A, the first A lowers it to 0, B is skipped, and the third entry is returned.
        if (index-- == 0) {
            *out = m;
            return kGxGpuOk;
        }
    }
    return kGxGpuErrInvalidCall;
}

GxGpuResult GxGpuFakeAdapter::CheckDeviceType(uint32_t adapter, GxGpuDevType type, GxGpuFormat displayFormat,
                                              GxGpuFormat backBufferFormat, bool windowed) {
    if (adapter != 0) return kGxGpuErrInvalidCall;
    // Either format being on the refused list is enough to fail, while windowedPossible matters
    // only to windowed requests.
    if (type != GxGpuDevType::Hal || (windowed && !windowedPossible) || Refused(displayFormat) ||
        Refused(backBufferFormat)) {
        return kGxGpuErrNotAvailable;
    }
    return kGxGpuOk;
}

GxGpuResult GxGpuFakeAdapter::CheckDeviceFormat(uint32_t adapter, GxGpuDevType type, GxGpuFormat,
                                                uint32_t usage, GxGpuResourceType, GxGpuFormat checkFormat) {
    if (adapter != 0) return kGxGpuErrInvalidCall;
    const GxGpuFormatSupport support = GxGpuGetFormatSupport(checkFormat);
    bool ok = type == GxGpuDevType::Hal && !Refused(checkFormat);
    // Depth-stencil is tested first, so a request with both usage bits is judged on depth-stencil
    // support alone. Without either bit the format must work as a texture.
    if (usage & kGxGpuUsageDepthStencil) {
        ok = ok && support.depthStencil;
    } else if (usage & kGxGpuUsageRenderTarget) {
        ok = ok && support.renderTarget;
    } else {
        ok = ok && support.texture;
    }
    return ok ? kGxGpuOk : kGxGpuErrNotAvailable;
}

GxGpuResult GxGpuFakeAdapter::CheckDeviceMultiSampleType(uint32_t adapter, GxGpuDevType type,
                                                         GxGpuFormat format, bool, uint32_t multiSampleType,
                                                         uint32_t* qualityLevels) {
    // Cleared before the checks, so a caller that ignores the error still reads 0 levels.
    if (qualityLevels) *qualityLevels = 0;
    if (adapter != 0 || multiSampleType > kGxGpuMultiSampleMax) return kGxGpuErrInvalidCall;
    if (type != GxGpuDevType::Hal || Refused(format)) return kGxGpuErrNotAvailable;
    uint32_t levels = multiSampleType == kGxGpuMultiSampleNone ? 1 : 0;
    // An entry in the map overrides the default, even for the type without multisampling: mapping
    // that type to 0 makes it unavailable, while leaving it out gives 1 level.
    if (auto it = multiSampleLevels.find(multiSampleType); it != multiSampleLevels.end()) levels = it->second;
    if (levels == 0) return kGxGpuErrNotAvailable;
    if (qualityLevels) *qualityLevels = levels;
    return kGxGpuOk;
}

GxGpuResult GxGpuFakeAdapter::GetDeviceCaps(uint32_t adapter, GxGpuDevType type, GxGpuCaps* out) {
    if (adapter != 0 || !out) return kGxGpuErrInvalidCall;
    // Forced failure answers as not available, unlike a bad adapter index or null pointer, which
    // is an invalid call.
    if (capsFail || type != GxGpuDevType::Hal) return kGxGpuErrNotAvailable;
    *out = caps;
    return kGxGpuOk;
}

GxGpuResult GxGpuFakeAdapter::GetVideoMemory(uint32_t adapter, uint32_t* megabytes) {
    if (adapter != 0 || !megabytes) return kGxGpuErrInvalidCall;
    *megabytes = videoMemoryMB;
    // The 0 has already been written out by now, so an adapter that does not say gives both an
    // error and a size of 0.
    return videoMemoryMB != 0 ? kGxGpuOk : kGxGpuErrNotAvailable;
}
