// The adapter as the real system reports it: display modes from SDL, the
// identifier and limits from the OpenGL context, and the format and
// multisample answers from what the OpenGL back end can hold.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_format.h"
#include "platform/gpu/gpu_internal.h"

namespace {

// Both the desktop mode and the listed modes pass through here, so ModesOf compares these reduced
// formats: two SDL formats that fall to the default count as the same one.
GxGpuFormat DisplayFormatOf(uint32_t sdlFormat) {
    switch (sdlFormat) {
        case SDL_PIXELFORMAT_RGB565:
            return GxGpuFormat::R5G6B5;
        case SDL_PIXELFORMAT_RGB555:
            return GxGpuFormat::X1R5G5B5;
        case SDL_PIXELFORMAT_ARGB2101010:
            return GxGpuFormat::A2R10G10B10;
        default:
            return GxGpuFormat::X8R8G8B8;  // every 24- and 32-bit desktop
    }
}

bool IsDisplayFormat(GxGpuFormat format) {
    return format == GxGpuFormat::X8R8G8B8 || format == GxGpuFormat::R5G6B5 ||
           format == GxGpuFormat::X1R5G5B5 || format == GxGpuFormat::A2R10G10B10;
}

// Adds the two formats with an alpha channel that a back buffer may have but a display mode may
// not.
bool IsBackBufferFormat(GxGpuFormat format) {
    return IsDisplayFormat(format) || format == GxGpuFormat::A8R8G8B8 || format == GxGpuFormat::A1R5G5B5;
}

// SDL's fields are signed. Clamping at 0 keeps a negative one from turning into a huge unsigned
// number.
GxGpuDisplayMode ModeOf(const SDL_DisplayMode& mode) {
    GxGpuDisplayMode out;
    out.width = static_cast<uint32_t>(std::max(mode.w, 0));
    out.height = static_cast<uint32_t>(std::max(mode.h, 0));
    out.refreshRate = static_cast<uint32_t>(std::max(mode.refresh_rate, 0));
    out.format = DisplayFormatOf(mode.format);
    return out;
}

// glGetString gives null on an error, and a std::string must not be built from null, so the answer
// is then an empty string.
std::string GlString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// The version word holds four 16-bit parts; OpenGL gives "4.5 (Core Profile)
// Mesa 22.3.6": the context version, then the driver's own numbers.
int64_t DriverVersionOf(const std::string& version) {
    // For "4.5 (Core Profile) Mesa 22.3.6" the first two parts are 4 and 5. The loop then tries
    // the text after each space: "(Core", "Profile)" and "Mesa" do not start with a number,
    // "22.3.6" does and gives 22 and 3 * 100 + 6 = 306. Parts that are not found stay 0.
    unsigned parts[4] = {0, 0, 0, 0};
    std::sscanf(version.c_str(), "%u.%u", &parts[0], &parts[1]);
    size_t pos = version.find(' ');
    while (pos != std::string::npos) {
        unsigned a = 0;
        unsigned b = 0;
        unsigned c = 0;
        // Two numbers are enough: "22.3" leaves c at 0 and gives 22 and 300. A lone number is
        // passed over and the search goes on.
        if (std::sscanf(version.c_str() + pos + 1, "%u.%u.%u", &a, &b, &c) >= 2) {
            parts[2] = a;
            parts[3] = b * 100 + c;
            break;
        }
        pos = version.find(' ', pos + 1);
    }
    int64_t word = 0;
    // The first part ends up in the highest 16 bits. The mask keeps a part above 65535 from
    // spilling into its neighbour, at the price of its upper bits.
    for (unsigned part : parts) word = (word << 16) | (part & 0xFFFF);
    return word;
}

// OpenGL leaves the value alone when it refuses the name, so a failed query reads as 0. The
// callers here clamp the result to the least they can work with.
GLint GetInt(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Needs a current OpenGL context. Most answers are fixed by what the back end does; the driver is
// asked for the texture size, anisotropy, point size and number of draw buffers.
GxGpuCaps ReadCaps() {
    GxGpuCaps c;
    c.deviceType = GxGpuDevType::Hal;
    c.caps2 = kGxGpuCaps2CanManageResource | kGxGpuCaps2DynamicTextures;
    c.presentationIntervals = kGxGpuPresentIntervalOne | kGxGpuPresentIntervalTwo |
                              kGxGpuPresentIntervalThree | kGxGpuPresentIntervalFour |
                              kGxGpuPresentIntervalImmediate;
    c.devCaps = kGxGpuDevCapsTextureVideoMemory | kGxGpuDevCapsDrawPrimTlVertex |
                kGxGpuDevCapsCanRenderAfterFlip | kGxGpuDevCapsDrawPrimitives2 |
                kGxGpuDevCapsDrawPrimitives2Ex | kGxGpuDevCapsHwTransformAndLight |
                kGxGpuDevCapsHwRasterization;
    c.primitiveMiscCaps = kGxGpuMiscCapsMaskZ | kGxGpuMiscCapsCullNone | kGxGpuMiscCapsCullCW |
                          kGxGpuMiscCapsCullCCW | kGxGpuMiscCapsColorWriteEnable | kGxGpuMiscCapsClipTlVerts |
                          kGxGpuMiscCapsBlendOp | kGxGpuMiscCapsSeparateAlphaBlend |
                          kGxGpuMiscCapsMrtIndependentBitDepths | kGxGpuMiscCapsMrtPostPixelShaderBlending;
    // Only what the fixed-function emulation does: no fog and no scissor test.
    c.rasterCaps = kGxGpuRasterCapsDither | kGxGpuRasterCapsZTest | kGxGpuRasterCapsMipMapLodBias |
                   kGxGpuRasterCapsAnisotropy | kGxGpuRasterCapsSlopeScaleDepthBias |
                   kGxGpuRasterCapsDepthBias;
    c.zCmpCaps = kGxGpuCmpCapsAll;
    c.alphaCmpCaps = kGxGpuCmpCapsAll;
    c.srcBlendCaps = kGxGpuBlendCapsAll;
    c.destBlendCaps = kGxGpuBlendCapsAll;
    c.shadeCaps =
        kGxGpuShadeCapsColorGouraudRgb | kGxGpuShadeCapsSpecularGouraudRgb | kGxGpuShadeCapsAlphaGouraudBlend;
    // Any size, not only powers of two or squares.
    c.textureCaps = kGxGpuTextureCapsPerspective | kGxGpuTextureCapsAlpha | kGxGpuTextureCapsMipMap;
    c.textureFilterCaps = kGxGpuFilterCapsMinPoint | kGxGpuFilterCapsMinLinear | kGxGpuFilterCapsMipPoint |
                          kGxGpuFilterCapsMipLinear | kGxGpuFilterCapsMagPoint | kGxGpuFilterCapsMagLinear;
    c.textureAddressCaps = kGxGpuAddressCapsWrap | kGxGpuAddressCapsMirror | kGxGpuAddressCapsClamp |
                           kGxGpuAddressCapsBorder | kGxGpuAddressCapsIndependentUV |
                           kGxGpuAddressCapsMirrorOnce;
    // The lower bound of 1 stands in for a failed query and keeps the conversion to unsigned from
    // wrapping. One limit serves for width, height and aspect ratio, since a texture of maxSize x
    // 1 is the most extreme shape.
    const uint32_t maxSize = static_cast<uint32_t>(std::max(GetInt(GL_MAX_TEXTURE_SIZE), 1));
    c.maxTextureWidth = maxSize;
    c.maxTextureHeight = maxSize;
    c.maxTextureRepeat = 8192;
    c.maxTextureAspectRatio = maxSize;
    c.maxAnisotropy = 1;
    // The limit may be asked for only where the extension or OpenGL 4.6, which took it into the
    // core, is present; elsewhere the query is an error. The filter bits follow the number: a
    // limit of 1 means no anisotropic filtering, so they stay off.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") || epoxy_gl_version() >= 46) {
        GLfloat anisotropy = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        c.maxAnisotropy = static_cast<uint32_t>(std::max(anisotropy, 1.0f));
        if (c.maxAnisotropy > 1) {
            c.textureFilterCaps |= kGxGpuFilterCapsMinAnisotropic | kGxGpuFilterCapsMagAnisotropic;
        }
    }
    c.maxVertexW = 1.0e10f;
    c.guardBandLeft = -1.0e8f;
    c.guardBandTop = -1.0e8f;
    c.guardBandRight = 1.0e8f;
    c.guardBandBottom = 1.0e8f;
    c.stencilCaps = kGxGpuStencilCapsAll;
    c.fvfCaps = 8 | kGxGpuFvfCapsPSize;
    // Every operation from disable to lerp but those the pixel stage does not
    // emulate: premodulation and bump mapping.
    c.textureOpCaps = 0x03FFFFFF & ~(kGxGpuTexOpCapsPreModulate | kGxGpuTexOpCapsBumpEnvMap |
                                     kGxGpuTexOpCapsBumpEnvMapLuminance);
    c.maxTextureBlendStages = 8;
    c.maxSimultaneousTextures = 8;
    // Transforms only: lighting, materials and generated texture coordinates
    // are not emulated, so no light is offered.
    c.vertexProcessingCaps = 0;
    c.maxActiveLights = 0;
    c.maxUserClipPlanes = 6;
    c.maxVertexBlendMatrices = 4;
    // The query fills in the smallest and the largest size, and only the largest is reported. The
    // starting values stand if it fails.
    GLfloat pointSizes[2] = {1.0f, 64.0f};
    glGetFloatv(GL_POINT_SIZE_RANGE, pointSizes);
    c.maxPointSize = pointSizes[1];
    c.maxPrimitiveCount = 0x00FFFFFF;
    c.maxVertexIndex = 0x00FFFFFF;
    c.maxStreams = 16;
    c.maxStreamStride = 508;
    c.vertexShaderVersion = GxGpuVertexShaderVersion(3, 0);
    c.maxVertexShaderConst = 256;
    c.pixelShaderVersion = GxGpuPixelShaderVersion(3, 0);
    c.pixelShader1xMaxValue = 65504.0f;
    c.devCaps2 = kGxGpuDevCaps2StreamOffset | kGxGpuDevCaps2CanStretchRectFromTextures;
    c.numberOfAdaptersInGroup = 1;
    // The back end's own limit and the driver's both hold, so the smaller one is offered.
    c.numSimultaneousRTs = std::min<uint32_t>(
        kGxGpuMaxRenderTargets, static_cast<uint32_t>(std::max(GetInt(GL_MAX_DRAW_BUFFERS), 1)));
    c.stretchRectFilterCaps = kGxGpuFilterCapsMinPoint | kGxGpuFilterCapsMagPoint |
                              kGxGpuFilterCapsMinLinear | kGxGpuFilterCapsMagLinear;
    c.vs20Caps.dynamicFlowControlDepth = 24;
    c.vs20Caps.numTemps = 32;
    c.vs20Caps.staticFlowControlDepth = 4;
    c.ps20Caps.dynamicFlowControlDepth = 24;
    c.ps20Caps.numTemps = 32;
    c.ps20Caps.staticFlowControlDepth = 4;
    c.ps20Caps.numInstructionSlots = 512;
    c.maxVShaderInstructionsExecuted = 65535;
    c.maxPShaderInstructionsExecuted = 65535;
    c.maxVertexShader30InstructionSlots = 32768;
    c.maxPixelShader30InstructionSlots = 32768;
    return c;
}

// Answers for a single adapter, number 0. Identifier, caps and sample limit are read once in the
// constructor and handed out as copies, while display modes are asked of SDL at every call, so
// they follow a change of desktop mode or a window moved to another display.
class GlAdapterProvider final : public GxGpuAdapterProvider {
public:
    // The context must be current on the calling thread, because the strings and limits are read
    // here. The window is only kept for finding its display and is not destroyed with this object,
    // so it has to outlive it.
    explicit GlAdapterProvider(SDL_Window* window) : m_Window(window) {
        m_Identifier.description = GlString(GL_RENDERER);
        m_Identifier.driver = GlString(GL_VENDOR);
        m_Identifier.deviceName = "OpenGL";
        m_Identifier.driverVersion = DriverVersionOf(GlString(GL_VERSION));
        m_Caps = ReadCaps();
        // Caps the sample counts that CheckDeviceMultiSampleType accepts; a failed query leaves 0,
        // which turns multisampling off.
        m_MaxSamples = static_cast<uint32_t>(std::max(GetInt(GL_MAX_SAMPLES), 0));
    }

    uint32_t GetAdapterCount() override { return 1; }

    GxGpuResult GetAdapterIdentifier(uint32_t adapter, uint32_t, GxGpuAdapterIdentifier* out) override {
        if (adapter != 0 || !out) return kGxGpuErrInvalidCall;
        *out = m_Identifier;
        return kGxGpuOk;
    }

    GxGpuResult GetAdapterDisplayMode(uint32_t adapter, GxGpuDisplayMode* out) override {
        if (adapter != 0 || !out) return kGxGpuErrInvalidCall;
        SDL_DisplayMode mode;
        // The mode is the desktop's and not the window's size, so a small window still reports the
        // whole display.
        if (SDL_GetDesktopDisplayMode(Display(), &mode) != 0) return kGxGpuErrNotAvailable;
        *out = ModeOf(mode);
        return kGxGpuOk;
    }

    // Builds the same list as EnumAdapterModes and returns its length. The two calls agree as long
    // as the window's display and its modes do not change between them.
    uint32_t GetAdapterModeCount(uint32_t adapter, GxGpuFormat format) override {
        return adapter == 0 ? static_cast<uint32_t>(ModesOf(format).size()) : 0;
    }

    GxGpuResult EnumAdapterModes(uint32_t adapter, GxGpuFormat format, uint32_t index,
                                 GxGpuDisplayMode* out) override {
        if (adapter != 0 || !out) return kGxGpuErrInvalidCall;
        const std::vector<GxGpuDisplayMode> modes = ModesOf(format);
        // A caller may also count up from 0 until this refusal: with 12 modes, index 11 is the
        // last that succeeds.
        if (index >= modes.size()) return kGxGpuErrInvalidCall;
        *out = modes[index];
        return kGxGpuOk;
    }

    GxGpuResult CheckDeviceType(uint32_t adapter, GxGpuDevType type, GxGpuFormat displayFormat,
                                GxGpuFormat backBufferFormat, bool) override {
        if (adapter != 0) return kGxGpuErrInvalidCall;
        // Just the hardware device type is offered. The adapter number is tested first, so a wrong
        // adapter is an invalid call whatever the type.
        if (type != GxGpuDevType::Hal) return kGxGpuErrNotAvailable;
        // The back buffer is an image of our own, so any display format can show
        // any back-buffer format.
        if (!IsDisplayFormat(displayFormat) || !IsBackBufferFormat(backBufferFormat))
            return kGxGpuErrNotAvailable;
        return kGxGpuOk;
    }

    GxGpuResult CheckDeviceFormat(uint32_t adapter, GxGpuDevType type, GxGpuFormat, uint32_t usage,
                                  GxGpuResourceType resourceType, GxGpuFormat checkFormat) override {
        if (adapter != 0) return kGxGpuErrInvalidCall;
        if (type != GxGpuDevType::Hal) return kGxGpuErrNotAvailable;
        // The answer depends on the checked format alone; the display format is left unnamed
        // because it has no influence.
        const GxGpuFormatSupport support = GxGpuGetFormatSupport(checkFormat);
        if (resourceType != GxGpuResourceType::Texture && resourceType != GxGpuResourceType::Surface) {
            return kGxGpuErrNotAvailable;
        }
        // Depth-stencil usage is decided first and on its own. It is granted to surfaces and not
        // to textures, in line with the renderbuffers that SyncLocked in gl_backend.cpp makes for
        // such formats.
        if ((usage & kGxGpuUsageDepthStencil) != 0) {
            return support.depthStencil && resourceType == GxGpuResourceType::Surface ? kGxGpuOk
                                                                                      : kGxGpuErrNotAvailable;
        }
        if ((usage & kGxGpuUsageRenderTarget) != 0)
            return support.renderTarget ? kGxGpuOk : kGxGpuErrNotAvailable;
        if ((usage & kGxGpuUsageAutoGenMipMap) != 0) return kGxGpuErrNotAvailable;
        // Reached when none of the usages above was asked for: the format then just has to work
        // for sampling.
        return support.texture ? kGxGpuOk : kGxGpuErrNotAvailable;
    }

    GxGpuResult CheckDeviceMultiSampleType(uint32_t adapter, GxGpuDevType type, GxGpuFormat surfaceFormat,
                                           bool, uint32_t multiSampleType, uint32_t* qualityLevels) override {
        // Written before the checks so that each refusal leaves 0 levels behind. The pointer may
        // be null.
        if (qualityLevels) *qualityLevels = 0;
        if (adapter != 0 || multiSampleType > kGxGpuMultiSampleMax) return kGxGpuErrInvalidCall;
        if (type != GxGpuDevType::Hal) return kGxGpuErrNotAvailable;
        const GxGpuFormatSupport support = GxGpuGetFormatSupport(surfaceFormat);
        // Samples matter for images that are drawn to, so a format that is neither a render target
        // nor a depth-stencil format is refused even without multisampling.
        if (!support.renderTarget && !support.depthStencil) return kGxGpuErrNotAvailable;
        if (multiSampleType == kGxGpuMultiSampleNone) {
            if (qualityLevels) *qualityLevels = 1;
            return kGxGpuOk;
        }
        // This type names no sample count, so it must not reach the comparison below. It needs a
        // driver that can do at least 2 samples.
        if (multiSampleType == kGxGpuMultiSampleNonMaskable) {
            if (m_MaxSamples < 2) return kGxGpuErrNotAvailable;
            if (qualityLevels) *qualityLevels = 1;
            return kGxGpuOk;
        }
        // From here on the type is the sample count itself: with a driver limit of 4, type 4
        // passes and type 5 does not.
        if (multiSampleType > m_MaxSamples) return kGxGpuErrNotAvailable;
        if (qualityLevels) *qualityLevels = 1;
        return kGxGpuOk;
    }

    GxGpuResult GetDeviceCaps(uint32_t adapter, GxGpuDevType type, GxGpuCaps* out) override {
        if (adapter != 0 || !out) return kGxGpuErrInvalidCall;
        if (type != GxGpuDevType::Hal) return kGxGpuErrNotAvailable;
        *out = m_Caps;
        return kGxGpuOk;
    }

    // Neither OpenGL nor SDL tells how much memory the display device has (the
    // vendor extensions that do are missing on most drivers and count
    // differently), so the answer is always "unknown".
    GxGpuResult GetVideoMemory(uint32_t adapter, uint32_t* megabytes) override {
        // Both results below are errors; they tell a proper question without an answer from a
        // wrong adapter or a null pointer.
        if (megabytes) *megabytes = 0;
        return adapter == 0 && megabytes ? kGxGpuErrNotAvailable : kGxGpuErrInvalidCall;
    }

private:
    // SDL gives a negative index when it cannot tell the display; the first display is used then.
    int Display() const { return std::max(SDL_GetWindowDisplayIndex(m_Window), 0); }

    // The display's own modes, and the usual game sizes at the desktop's
    // format and rate: full screen never switches the display but scales the
    // back buffer onto it, so every one of those sizes can be shown.
    std::vector<GxGpuDisplayMode> ModesOf(GxGpuFormat format) const {
        std::vector<GxGpuDisplayMode> modes;
        // An error makes the count negative, so the loop does not run and the list starts empty.
        const int count = SDL_GetNumDisplayModes(Display());
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(Display(), i, &mode) != 0) continue;
            const GxGpuDisplayMode m = ModeOf(mode);
            // Only modes in the requested format are kept, which is why the duplicate test further
            // down need not compare formats.
            if (m.format == format) modes.push_back(m);
        }
        SDL_DisplayMode desktop;
        // The extra sizes carry the desktop's format, so they are added just when that is the one
        // asked for. On a 32-bit desktop a request for R5G6B5 gets the display's own modes of that
        // format, if it has some, and nothing more.
        if (SDL_GetDesktopDisplayMode(Display(), &desktop) == 0 && ModeOf(desktop).format == format) {
            static constexpr uint32_t kSizes[][2] = {{640, 480},  {800, 600},  {1024, 576}, {1024, 768},
                                                     {1280, 720}, {1280, 800}, {1280, 960}, {1280, 1024},
                                                     {1600, 900}, {1920, 1080}};
            // Starts as the desktop mode to take over its format and refresh rate; the loop
            // replaces the size alone.
            GxGpuDisplayMode scaled = ModeOf(desktop);
            for (const auto& size : kSizes) {
                scaled.width = size[0];
                scaled.height = size[1];
                // Size and rate together make a duplicate. At a 60 Hz desktop a listed 1920x1080
                // at 60 Hz is not added again, but a 1280x720 listed at 50 Hz alone gets a second
                // entry at 60 Hz.
                const bool listed = std::any_of(modes.begin(), modes.end(), [&](const GxGpuDisplayMode& m) {
                    return m.width == scaled.width && m.height == scaled.height &&
                           m.refreshRate == scaled.refreshRate;
                });
                if (!listed) modes.push_back(scaled);
            }
        }
        // The display's modes come first in SDL's order, then the added sizes, so the list as a
        // whole is not sorted. Sizes above the desktop's are in it too.
        return modes;
    }

    SDL_Window* m_Window;
    GxGpuAdapterIdentifier m_Identifier;
    GxGpuCaps m_Caps;
    uint32_t m_MaxSamples = 0;
};

}  // namespace

// The pointer must be an SDL_Window, since the cast cannot check it. Call this with the OpenGL
// context current: the provider reads its strings and limits at once.
std::unique_ptr<GxGpuAdapterProvider> GxGlCreateAdapterProvider(void* sdlWindow) {
    return std::make_unique<GlAdapterProvider>(static_cast<SDL_Window*>(sdlWindow));
}
