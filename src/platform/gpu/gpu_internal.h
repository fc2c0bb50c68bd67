// Internals shared by the gpu layer's source files: the core that resources
// and device share, the data behind surfaces and textures, and the OpenGL
// helpers that only the render thread calls. Nothing outside src/platform/gpu
// includes this file.
//
// GxGpuCore and GxGpuBackend by file: gl_backend.cpp (context, objects and
// uploads), gl_renderer.cpp (drawing); the device and resource files call
// the backend for their own operations.
#pragma once

#include <epoxy/gl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gpu/gl_format.h"
#include "platform/gpu/gpu_adapter.h"
#include "platform/gpu/gpu_buffer.h"
#include "platform/gpu/gpu_caps.h"
#include "platform/gpu/gpu_pixel_store.h"
#include "platform/gpu/gpu_resource.h"
#include "platform/gpu/gpu_types.h"

// An OpenGL context on a window, made current on the thread that created it.
struct GxGlContext {
    GxGlContext(void* window, void* context) : window(window), context(context) {}
    ~GxGlContext();
    GxGlContext(const GxGlContext&) = delete;
    GxGlContext& operator=(const GxGlContext&) = delete;

    void* window;   // SDL_Window*
    void* context;  // SDL_GLContext
};

class GxGlRenderer;
class GxGpuFrameRecorder;

// A number for each surface, texture and shader program, never given twice,
// by which frame comparison knows them across frames.
uint64_t GxGpuNextSerial();

// What the device and its resources share. Resources keep it alive, so a
// resource released after its device only finds the core closed.
struct GxGpuCore {
    std::thread::id renderThread;
    GxGpuCaps caps;
    GxGpuAdapterProvider* provider = nullptr;  // valid while not closed
    std::atomic<int32_t> resetBlockers{0};     // live default-pool resources
    GLuint readFbo = 0;                        // scratch framebuffers of the render thread
    GLuint drawFbo = 0;
    // The device's drawing, which keeps draws back to send them in batches
    // (render thread; null while there is none).
    GxGlRenderer* renderer = nullptr;
    // Frame comparison, which keeps a frame's work back until its end
    // (render thread; null while off).
    GxGpuFrameRecorder* recorder = nullptr;
    // True while kept work runs: uploads wait, so that it draws with the
    // pixels its textures had when it was recorded.
    bool replaying = false;

    bool IsRenderThread() const { return std::this_thread::get_id() == renderThread; }

    // Called on the render thread before any OpenGL work other than drawing
    // (uploads, copies, clears, readbacks, deletions): the kept draws are sent
    // first, and drawing sets its OpenGL state again afterwards.
    void BeginOtherGlWork();
    // Called on any thread, holding no resource lock, before a resource's
    // pixels are read back, written or uploaded outside drawing: kept work
    // that uses it runs first (gpu_frame_recorder.h).
    void BeforeAccess(const GxGpuSurface& surface);
    void BeforeAccess(const GxGpuTexture& texture);

    // OpenGL names of freed objects, deleted by the render thread at its next
    // device call. After Close the names are dropped: the context is gone.
    void DeleteTextureLater(GLuint name);
    void DeleteRenderbufferLater(GLuint name);
    void DeleteBufferLater(GLuint name);
    void CollectGarbage();
    void Close();
    bool IsClosed();

private:
    std::mutex m_Mutex;
    std::vector<GLuint> m_DeadTextures;
    std::vector<GLuint> m_DeadRenderbuffers;
    std::vector<GLuint> m_DeadBuffers;
    bool m_Closed = false;
};

struct GxGpuTextureData {
    std::mutex mutex;  // guards every level and the OpenGL name
    std::vector<std::unique_ptr<GxGpuSurface>> levels;
    GLuint glTexture = 0;
    uint64_t serial = GxGpuNextSerial();
    std::atomic<uint64_t> version{0};  // counts changes of any level's pixels
    // Set by ReleaseCpuCopyOnceUploaded: a level's CPU copy is freed once the
    // GPU holds all of it. A later lock reads it back and keeps it again.
    bool releaseCpuWhenUploaded = false;
};

// The pixels and state of one surface. The mutex that guards it is its own for
// a stand-alone surface and the texture's for a level.
struct GxGpuSurfaceData {
    GxGpuSurfaceDesc desc;
    uint32_t pitch = 0;
    bool lockable = false;
    // CPU side: the copy of managed, system-memory, scratch and dynamic
    // resources, or the staging copy of a lockable default-pool surface
    // (filled on the render thread when it is locked).
    GxGpuPixelStore cpu;
    bool cpuIsCopy = false;    // the pool keeps the copy (otherwise cpu is staging)
    bool cpuReleased = false;  // the kept copy was freed: the GPU copy is the only one
    GxGpuRect dirty;           // changed on the CPU since the GPU copy, or since the last UpdateTexture
    bool hasDirty = false;
    bool gpuNewer = false;  // the GPU was drawn into since the staging copy
    bool locked = false;
    uint32_t lockFlags = 0;
    GxGpuRect lockRect;
    // OpenGL (render thread only). A level uses its texture's name.
    GLuint glTexture = 0;
    GLuint glRenderbuffer = 0;
    // A depth-stencil surface gets its storage only when a draw first tests
    // or writes depth or stencil: a 2D frame clears it every frame and never
    // reads it. Until then its clears are kept here (kGxGpuClearZBuffer,
    // kGxGpuClearStencil) and done once the storage is made.
    uint32_t pendingClear = 0;
    float pendingZ = 1.0f;
    uint32_t pendingStencil = 0;
    std::mutex ownMutex;
    uint64_t serial = GxGpuNextSerial();
    // Counts changes of the pixels (locks, copies, drawing, clears); a level
    // counts on its texture's.
    std::atomic<uint64_t> version{0};
};

// The bytes of a vertex or index buffer.
struct GxGpuBufferData {
    std::mutex mutex;  // guards the bytes, the lock count and the OpenGL name
    std::vector<uint8_t> cpu;
    uint32_t locks = 0;
    bool written = false;  // a lock that may write is open
    GLuint glBuffer = 0;   // render thread
    uint64_t glVersion = 0;
    bool glValid = false;  // glBuffer holds the bytes of glVersion
    uint64_t serial = GxGpuNextSerial();
    std::atomic<uint64_t> version{1};  // counts unlocks that may have written
    // The index range a draw checked last (index buffers): the bytes of
    // `rangeVersion` from `rangeStart` for `rangeCount` indices hold values
    // from `rangeLow` to `rangeHigh`. Steady meshes draw the same ranges
    // every frame, so they are scanned once.
    uint64_t rangeVersion = 0;
    uint32_t rangeStart = 0, rangeCount = 0, rangeLow = 0, rangeHigh = 0;
};

// Where a surface lives in OpenGL, as the render thread binds it.
struct GxGlImage {
    GLuint texture = 0;       // a texture level, or
    GLuint renderbuffer = 0;  // a renderbuffer (depth-stencil, multisampled)
    GLint level = 0;
    const GxGlFormat* format = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t samples = 0;
    bool IsValid() const { return texture != 0 || renderbuffer != 0; }
};

// The render thread's operations on resources.
class GxGpuBackend {
public:
    static std::mutex& MutexOf(const GxGpuSurface& surface);
    static GxGpuSurfaceData& DataOf(const GxGpuSurface& surface) { return *surface.m_Data; }
    static bool IsBackendSurface(const GxGpuSurface& surface);  // has (or will have) a GPU copy

    // Creates the OpenGL object when missing and uploads what the CPU side
    // changed (levels that are locked wait). The caller holds the mutex.
    static GxGlImage SyncLocked(GxGpuSurface& surface);
    static void SyncTextureLocked(GxGpuTexture& texture);
    // The same, taking the mutex. A depth-stencil surface made here does the
    // clears kept for it first (other OpenGL work: kept draws go first).
    static GxGlImage Sync(GxGpuSurface& surface);
    // Whether the surface has its OpenGL object yet. Render thread.
    static bool HasStorage(const GxGpuSurface& surface);
    // Keeps a clear of a depth-stencil surface that has no storage yet
    // instead of making it: true when kept. `whole` says the clear covers
    // the surface; a partial clear is kept only where it cannot differ from
    // what is already kept (outside it the contents are still undefined).
    static bool KeepClear(GxGpuSurface& surface, uint32_t flags, float z, uint32_t stencil, bool whole);
    // The same for a whole texture, taking its mutex; its OpenGL name, or 0
    // when the back end cannot hold its format.
    static GLuint SyncTexture(GxGpuTexture& texture);

    // Reads the GPU copy into the staging copy when the GPU is newer. Mutex held.
    static bool ReadBackLocked(GxGpuSurface& surface);

    // Marks that the GPU copy was drawn into: a staging copy is now stale.
    static void MarkGpuWritten(GxGpuSurface& surface);

    // Buffers: makes or refreshes the OpenGL buffer (not while locked) and
    // gives its name, 0 when it cannot be made. Render thread.
    static GLuint SyncBuffer(GxGpuBuffer& buffer);
    static GxGpuBufferData& DataOf(const GxGpuBuffer& buffer) { return *buffer.m_Data; }
    static uint64_t SerialOf(const GxGpuBuffer& buffer) { return buffer.m_Data->serial; }
    static uint64_t VersionOf(const GxGpuBuffer& buffer) { return buffer.m_Data->version.load(); }

    // Identity and content version, for frame comparison.
    static uint64_t SerialOf(const GxGpuSurface& surface) { return surface.m_Data->serial; }
    static uint64_t SerialOf(const GxGpuTexture& texture);
    static uint64_t VersionOf(const GxGpuSurface& surface);
    static uint64_t VersionOf(const GxGpuTexture& texture);
    static void BumpVersion(GxGpuSurface& surface);
    static GxGpuSurface* LevelOf(const GxGpuTexture& texture, uint32_t level);

    // Binds a texture on the unit kept for uploads, away from drawing's units.
    static void BindForUpload(GLuint texture);
    // Copies between framebuffers must not be cut by the scissor test or masked.
    static void PrepareCopy();
    // Sets the depth and stencil values and write masks for a clear of what
    // `flags` names (kGxGpuClearZBuffer, kGxGpuClearStencil); the buffer bits to clear.
    static GLbitfield PrepareDepthStencilClear(uint32_t flags, float z, uint32_t stencil);

    // Attaches an image to a framebuffer's colour or depth-stencil point.
    static void AttachColor(GLenum target, GLenum attachment, const GxGlImage& image);
    static void AttachDepthStencil(GLenum target, const GxGlImage& image);

    // Uploads a rectangle of CPU rows into a texture level; rows start at data.
    static void Upload(const GxGlImage& image, const GxGpuRect& rect, const uint8_t* data, uint32_t pitch);
    // Reads a rectangle of a single-sampled colour image into CPU rows.
    static void Download(GxGpuCore& core, const GxGlImage& image, const GxGpuRect& rect, uint8_t* data,
                         uint32_t pitch);
};

// Samples per pixel of a surface: 0 when it is not multisampled. The
// non-maskable kind stands for the smallest multisampled form.
inline uint32_t GxGpuSampleCount(const GxGpuSurfaceDesc& desc) {
    if (desc.multiSampleType == kGxGpuMultiSampleNonMaskable) return 2;
    return desc.multiSampleType > 1 ? desc.multiSampleType : 0;
}

// Region helpers.
bool GxGpuRectIsInside(const GxGpuRect& rect, uint32_t width, uint32_t height);
void GxGpuRectUnion(GxGpuRect* into, bool* valid, const GxGpuRect& add);
// Hands the C library's kept free memory back to the system when there is
// much of it (gpu_system.cpp, beside the heap's tuning).
void GxGpuReleaseKeptMemory();

// The provider that reads the real system: SDL's display modes and the
// current OpenGL context's limits. Made while the context is current.
std::unique_ptr<GxGpuAdapterProvider> GxGlCreateAdapterProvider(void* sdlWindow);
