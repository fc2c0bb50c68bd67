// Plain types of the gpu layer: result codes, pixel formats, pools, usages,
// flags and the small records that cross its interface.
//
// Every number here equals the one Direct3D 9 uses for the same thing, because
// the graphics code, its logs and its stored data carry those numbers. Names are
// our own: Direct3D's FOO_BAR_BAZ becomes GxGpuFoo::BarBaz for enumerations and
// kGxGpuFooBarBaz for flag bits and result codes.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Results (32-bit codes; negative means failure)

using GxGpuResult = int32_t;

constexpr bool GxGpuSucceeded(GxGpuResult r) {
    return r >= 0;
}
constexpr bool GxGpuFailed(GxGpuResult r) {
    return r < 0;
}

constexpr GxGpuResult GxGpuMakeError(uint32_t code) {
    return static_cast<GxGpuResult>(0x88760000u | code);
}

constexpr GxGpuResult kGxGpuOk = 0;
constexpr GxGpuResult kGxGpuErrNotImpl = static_cast<GxGpuResult>(0x80004001u);
constexpr GxGpuResult kGxGpuErrNoInterface = static_cast<GxGpuResult>(0x80004002u);
constexpr GxGpuResult kGxGpuErrFail = static_cast<GxGpuResult>(0x80004005u);
constexpr GxGpuResult kGxGpuErrOutOfMemory = static_cast<GxGpuResult>(0x8007000Eu);
constexpr GxGpuResult kGxGpuErrInvalidArg = static_cast<GxGpuResult>(0x80070057u);
constexpr GxGpuResult kGxGpuErrOutOfVideoMemory = GxGpuMakeError(380);
constexpr GxGpuResult kGxGpuErrWasStillDrawing = GxGpuMakeError(540);
constexpr GxGpuResult kGxGpuErrWrongTextureFormat = GxGpuMakeError(2072);
constexpr GxGpuResult kGxGpuErrUnsupportedColorOperation = GxGpuMakeError(2073);
constexpr GxGpuResult kGxGpuErrUnsupportedColorArg = GxGpuMakeError(2074);
constexpr GxGpuResult kGxGpuErrUnsupportedAlphaOperation = GxGpuMakeError(2075);
constexpr GxGpuResult kGxGpuErrUnsupportedAlphaArg = GxGpuMakeError(2076);
constexpr GxGpuResult kGxGpuErrTooManyOperations = GxGpuMakeError(2077);
constexpr GxGpuResult kGxGpuErrConflictingTextureFilter = GxGpuMakeError(2078);
constexpr GxGpuResult kGxGpuErrUnsupportedFactorValue = GxGpuMakeError(2079);
constexpr GxGpuResult kGxGpuErrConflictingRenderState = GxGpuMakeError(2081);
constexpr GxGpuResult kGxGpuErrUnsupportedTextureFilter = GxGpuMakeError(2082);
constexpr GxGpuResult kGxGpuErrConflictingTexturePalette = GxGpuMakeError(2086);
constexpr GxGpuResult kGxGpuErrDriverInternalError = GxGpuMakeError(2087);
constexpr GxGpuResult kGxGpuErrNotFound = GxGpuMakeError(2150);
constexpr GxGpuResult kGxGpuErrMoreData = GxGpuMakeError(2151);
constexpr GxGpuResult kGxGpuErrDeviceLost = GxGpuMakeError(2152);
constexpr GxGpuResult kGxGpuErrDeviceNotReset = GxGpuMakeError(2153);
constexpr GxGpuResult kGxGpuErrNotAvailable = GxGpuMakeError(2154);
constexpr GxGpuResult kGxGpuErrInvalidDevice = GxGpuMakeError(2155);
constexpr GxGpuResult kGxGpuErrInvalidCall = GxGpuMakeError(2156);
constexpr GxGpuResult kGxGpuErrDriverInvalidCall = GxGpuMakeError(2157);
// The helper-library codes (meshes and data) share the facility.
constexpr GxGpuResult kGxGpuErrCannotModifyIndexBuffer = GxGpuMakeError(2900);
constexpr GxGpuResult kGxGpuErrInvalidMesh = GxGpuMakeError(2901);
constexpr GxGpuResult kGxGpuErrCannotAttrSort = GxGpuMakeError(2902);
constexpr GxGpuResult kGxGpuErrSkinningNotSupported = GxGpuMakeError(2903);
constexpr GxGpuResult kGxGpuErrTooManyInfluences = GxGpuMakeError(2904);
constexpr GxGpuResult kGxGpuErrInvalidData = GxGpuMakeError(2905);
constexpr GxGpuResult kGxGpuErrLoadedMeshHasNoData = GxGpuMakeError(2906);
constexpr GxGpuResult kGxGpuErrDuplicateNamedFragment = GxGpuMakeError(2907);
constexpr GxGpuResult kGxGpuErrCannotRemoveLastItem = GxGpuMakeError(2908);

// ---------------------------------------------------------------------------
// Pixel formats

constexpr uint32_t GxGpuFourCC(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

enum class GxGpuFormat : uint32_t {
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    R3G3B2 = 27,
    A8 = 28,
    A8R3G3B2 = 29,
    X4R4G4B4 = 30,
    A2B10G10R10 = 31,
    A8B8G8R8 = 32,
    X8B8G8R8 = 33,
    G16R16 = 34,
    A2R10G10B10 = 35,
    A16B16G16R16 = 36,
    A8P8 = 40,
    P8 = 41,
    L8 = 50,
    A8L8 = 51,
    A4L4 = 52,
    V8U8 = 60,
    L6V5U5 = 61,
    X8L8V8U8 = 62,
    Q8W8V8U8 = 63,
    V16U16 = 64,
    A2W10V10U10 = 67,
    UYVY = GxGpuFourCC('U', 'Y', 'V', 'Y'),
    R8G8_B8G8 = GxGpuFourCC('R', 'G', 'B', 'G'),
    YUY2 = GxGpuFourCC('Y', 'U', 'Y', '2'),
    G8R8_G8B8 = GxGpuFourCC('G', 'R', 'G', 'B'),
    DXT1 = GxGpuFourCC('D', 'X', 'T', '1'),
    DXT2 = GxGpuFourCC('D', 'X', 'T', '2'),
    DXT3 = GxGpuFourCC('D', 'X', 'T', '3'),
    DXT4 = GxGpuFourCC('D', 'X', 'T', '4'),
    DXT5 = GxGpuFourCC('D', 'X', 'T', '5'),
    D16_LOCKABLE = 70,
    D32 = 71,
    D15S1 = 73,
    D24S8 = 75,
    D24X8 = 77,
    D24X4S4 = 79,
    D16 = 80,
    L16 = 81,
    D32F_LOCKABLE = 82,
    D24FS8 = 83,
    D32_LOCKABLE = 84,
    S8_LOCKABLE = 85,
    VERTEXDATA = 100,
    INDEX16 = 101,
    INDEX32 = 102,
    Q16W16V16U16 = 110,
    R16F = 111,
    G16R16F = 112,
    A16B16G16R16F = 113,
    R32F = 114,
    G32R32F = 115,
    A32B32G32R32F = 116,
    CxV8U8 = 117,
};

// ---------------------------------------------------------------------------
// Resources

enum class GxGpuPool : uint32_t {
    Default = 0,    // GPU memory only; released before a reset
    Managed = 1,    // CPU copy plus a GPU copy made on demand; survives a reset
    SystemMem = 2,  // CPU memory the device can copy from and to
    Scratch = 3,    // CPU memory the device never touches
};

enum class GxGpuResourceType : uint32_t {
    Surface = 1,
    Volume = 2,
    Texture = 3,
    VolumeTexture = 4,
    CubeTexture = 5,
    VertexBuffer = 6,
    IndexBuffer = 7,
};

constexpr uint32_t kGxGpuUsageRenderTarget = 0x00000001;
constexpr uint32_t kGxGpuUsageDepthStencil = 0x00000002;
constexpr uint32_t kGxGpuUsageWriteOnly = 0x00000008;
constexpr uint32_t kGxGpuUsageDynamic = 0x00000200;
constexpr uint32_t kGxGpuUsageAutoGenMipMap = 0x00000400;

constexpr uint32_t kGxGpuLockReadOnly = 0x00000010;
constexpr uint32_t kGxGpuLockNoSysLock = 0x00000800;
constexpr uint32_t kGxGpuLockNoOverwrite = 0x00001000;
constexpr uint32_t kGxGpuLockDiscard = 0x00002000;
constexpr uint32_t kGxGpuLockDoNotWait = 0x00004000;
constexpr uint32_t kGxGpuLockNoDirtyUpdate = 0x00008000;

enum class GxGpuTextureFilter : uint32_t {
    None = 0,
    Point = 1,
    Linear = 2,
    Anisotropic = 3,
};

// Multisample types are plain sample counts 2..16; 0 is none, 1 the
// non-maskable kind whose levels are qualities.
constexpr uint32_t kGxGpuMultiSampleNone = 0;
constexpr uint32_t kGxGpuMultiSampleNonMaskable = 1;
constexpr uint32_t kGxGpuMultiSampleMax = 16;

// ---------------------------------------------------------------------------
// Device creation and presentation

enum class GxGpuDevType : uint32_t {
    Hal = 1,
    Ref = 2,
    Sw = 3,
    NullRef = 4,
};

constexpr uint32_t kGxGpuCreateFpuPreserve = 0x00000002;
constexpr uint32_t kGxGpuCreateMultithreaded = 0x00000004;
constexpr uint32_t kGxGpuCreatePureDevice = 0x00000010;
constexpr uint32_t kGxGpuCreateSoftwareVertexProcessing = 0x00000020;
constexpr uint32_t kGxGpuCreateHardwareVertexProcessing = 0x00000040;
constexpr uint32_t kGxGpuCreateMixedVertexProcessing = 0x00000080;

enum class GxGpuSwapEffect : uint32_t {
    Discard = 1,
    Flip = 2,
    Copy = 3,
};

enum class GxGpuBackBufferType : uint32_t {
    Mono = 0,
    Left = 1,
    Right = 2,
};

constexpr uint32_t kGxGpuPresentFlagLockableBackBuffer = 0x00000001;
constexpr uint32_t kGxGpuPresentFlagDiscardDepthStencil = 0x00000002;

constexpr uint32_t kGxGpuPresentIntervalDefault = 0x00000000;
constexpr uint32_t kGxGpuPresentIntervalOne = 0x00000001;
constexpr uint32_t kGxGpuPresentIntervalTwo = 0x00000002;
constexpr uint32_t kGxGpuPresentIntervalThree = 0x00000004;
constexpr uint32_t kGxGpuPresentIntervalFour = 0x00000008;
constexpr uint32_t kGxGpuPresentIntervalImmediate = 0x80000000;

constexpr uint32_t kGxGpuClearTarget = 0x00000001;
constexpr uint32_t kGxGpuClearZBuffer = 0x00000002;
constexpr uint32_t kGxGpuClearStencil = 0x00000004;

// The platform's window. Inside src/platform it is an SDL window made with
// the OpenGL flag; everywhere else it is only passed along.
struct GxNativeWindow;
using GxWindowHandle = GxNativeWindow*;

// ---------------------------------------------------------------------------
// Records

// Right and bottom are exclusive.
struct GxGpuRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct GxGpuPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// A 32-bit colour: alpha in the top byte, then red, green, blue.
using GxGpuColor = uint32_t;

struct GxGpuViewport {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

struct GxGpuDisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;  // 0 when the system does not say
    GxGpuFormat format = GxGpuFormat::Unknown;
};

struct GxGpuPresentParams {
    uint32_t backBufferWidth = 0;  // 0 takes the window's client size
    uint32_t backBufferHeight = 0;
    GxGpuFormat backBufferFormat = GxGpuFormat::Unknown;  // unknown takes the display format (windowed)
    uint32_t backBufferCount = 1;
    uint32_t multiSampleType = kGxGpuMultiSampleNone;
    uint32_t multiSampleQuality = 0;
    GxGpuSwapEffect swapEffect = GxGpuSwapEffect::Copy;
    GxWindowHandle deviceWindow = nullptr;
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    GxGpuFormat autoDepthStencilFormat = GxGpuFormat::Unknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRateInHz = 0;
    uint32_t presentationInterval = kGxGpuPresentIntervalDefault;
};

struct GxGpuSurfaceDesc {
    GxGpuFormat format = GxGpuFormat::Unknown;
    GxGpuResourceType type = GxGpuResourceType::Surface;
    uint32_t usage = 0;
    GxGpuPool pool = GxGpuPool::Default;
    uint32_t multiSampleType = kGxGpuMultiSampleNone;
    uint32_t multiSampleQuality = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct GxGpuLockedRect {
    int32_t pitch = 0;     // bytes from one row to the next
    void* bits = nullptr;  // the first pixel of the locked rectangle
};
