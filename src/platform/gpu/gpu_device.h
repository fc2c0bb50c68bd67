// The device: what Direct3D 9's device offers the graphics code, over OpenGL
// 3.3 core. It presents an implicit swap chain on its window, clears and copies
// between surfaces, binds render targets and a depth-stencil surface, holds the
// viewport and the fixed-function state under Direct3D's numbers, and goes
// through the lost / not-reset / reset cycle (simulated on demand for tests,
// since an OpenGL device never loses itself).
//
// Conventions kept from Direct3D: image row 0 is the top row in every texture,
// render target and lock; clip depth runs from 0 to 1; a viewport's y counts
// from the top; pixel centres lie on integer coordinates (drawing moves every
// vertex by half a pixel onto OpenGL's centres, so that a sprite placed as
// Direct3D wants it, at -0.5, reproduces its texels); a triangle's winding is
// judged as seen on the screen. Drawing from user memory emulates the
// fixed-function pipeline with GLSL programs (gl_renderer.h).
//
// Threads. The thread that creates the device is its render thread. Resource
// creation, GetDeviceCaps and TestCooperativeLevel work on any thread; every
// other operation belongs to the render thread and fails with
// kGxGpuErrInvalidCall elsewhere.
//
// Frame comparison (gpu_frame_recorder.h), on by default, keeps each frame's
// draws, clears and copies until Present, compares them with the previous
// frame's and draws again only what changed; Present then shows nothing when
// the picture did not change.
//
// GxGpuDevice by file: gpu_device.cpp (creation, scenes, clears, present,
// reset, render targets and viewports), gpu_device_copy.cpp (stretch-rect,
// readback, texture and surface updates), gpu_device_draw.cpp (states,
// vertex formats and drawing), gpu_frame_recorder.cpp (frame comparison).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gpu/gpu_adapter.h"
#include "platform/gpu/gpu_buffer.h"
#include "platform/gpu/gpu_caps.h"
#include "platform/gpu/gpu_resource.h"
#include "platform/gpu/gpu_state.h"
#include "platform/gpu/gpu_types.h"
#include "platform/gpu/gpu_vertex_format.h"

struct GxGpuCore;
struct GxGlContext;
struct GxGlImage;
struct GxGlFormat;
class GxGpuSystem;
class GxGlRenderer;
class GxGpuFrameRecorder;
// A shader program of the shader layer (gpu_program.h); drawing uses it in
// place of the fixed-function stages and transforms while it is set.
class GxGpuProgram;

enum class GxGpuSimulatedLoss {
    None,
    Lost,         // lost, cannot be reset yet
    NotReset,     // lost, can be reset now
    DriverError,  // the driver failed internally
};

constexpr uint32_t kGxGpuMaxRenderTargets = 4;

// What a test can make fail on creation (GxGpuDevice::SimulateCreationFailure).
enum class GxGpuCreation { VertexBuffer, IndexBuffer, VertexDeclaration };

// What frame comparison did so far.
struct GxGpuFrameStats {
    uint64_t framesPresented = 0;  // Present calls that showed the back buffer
    uint64_t framesSkipped = 0;    // Present calls that found the picture unchanged
    uint64_t damagedPixels = 0;    // pixels drawn again at the ends of frames, over every target
    uint64_t keptPutBack = 0;      // kept drawings whose picture went in place of their draws
    // Shader programs compiled and linked, by every device of the process: a
    // software rasterizer also compiles each one to machine code, so a frame
    // that builds one is costly, and one that repeats builds none.
    uint64_t programsBuilt = 0;
};

class GxGpuDevice {
public:
    ~GxGpuDevice();
    GxGpuDevice(const GxGpuDevice&) = delete;
    GxGpuDevice& operator=(const GxGpuDevice&) = delete;

    bool IsRenderThread() const;

    GxGpuResult GetDeviceCaps(GxGpuCaps* caps) const;
    GxGpuResult GetDisplayMode(uint32_t swapChain, GxGpuDisplayMode* mode) const;

    // --- life of the device

    // kGxGpuOk, or the simulated loss: kGxGpuErrDeviceLost, kGxGpuErrDeviceNotReset,
    // kGxGpuErrDriverInternalError. A failed Reset leaves the device not reset.
    GxGpuResult TestCooperativeLevel() const;
    // Fails with kGxGpuErrInvalidCall while default-pool resources (other than
    // the implicit swap chain) are alive or the chain or its back buffer is
    // still held elsewhere; all state returns to its start values.
    GxGpuResult Reset(GxGpuPresentParams* params);
    // The dirty region is not supported and must be null.
    GxGpuResult Present(const GxGpuRect* source, const GxGpuRect* dest, GxWindowHandle destWindow,
                        const void* dirtyRegion);
    GxGpuResult GetSwapChain(uint32_t index, GxGpuSwapChain** chain);
    GxGpuResult GetBackBuffer(uint32_t swapChain, uint32_t index, GxGpuBackBufferType type,
                              GxGpuSurface** surface);
    uint32_t GetNumberOfSwapChains() const { return 1; }
    // Additional swap chains for other windows are not offered: kGxGpuErrNotAvailable.
    GxGpuResult CreateAdditionalSwapChain(GxGpuPresentParams* params, GxGpuSwapChain** chain);

    // Vertical blanks each Present waits for: 1, or 2 to 4 for the intervals
    // of those numbers (an immediate interval also counts 1, without waiting).
    uint32_t GetBlanksPerPresent() const { return m_BlanksPerPresent; }

    // Test hook: makes the device report a loss from now on, until Reset (or None).
    void SetSimulatedLoss(GxGpuSimulatedLoss loss);
    // Runs the work kept for the end of the frame, unscissored, and waits
    // until the GPU has finished it all (benchmarks, captures).
    void Finish();

    // Whether every pixel of render target 0 is known to hold alpha 1: since
    // it was cleared whole with an opaque colour, only draws that cannot
    // lower alpha (their blend keeps the larger alpha, or alpha is not
    // written) went into it. A pass that would only make such a target's
    // pixels opaque changes nothing there.
    bool IsTargetAlphaOpaque() const;

    // --- scene

    GxGpuResult BeginScene();
    GxGpuResult EndScene();
    // Clears the bound render targets and depth-stencil surface, inside the
    // viewport, whole or within each rectangle. Write masks do not apply.
    GxGpuResult Clear(uint32_t rectCount, const GxGpuRect* rects, uint32_t flags, GxGpuColor color, float z,
                      uint32_t stencil);

    // --- resources (any thread)

    // levels 0 makes the full chain down to 1x1.
    GxGpuResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                              GxGpuFormat format, GxGpuPool pool, GxGpuTexture** texture);
    GxGpuResult CreateRenderTarget(uint32_t width, uint32_t height, GxGpuFormat format,
                                   uint32_t multiSampleType, uint32_t multiSampleQuality, bool lockable,
                                   GxGpuSurface** surface);
    GxGpuResult CreateDepthStencilSurface(uint32_t width, uint32_t height, GxGpuFormat format,
                                          uint32_t multiSampleType, uint32_t multiSampleQuality, bool discard,
                                          GxGpuSurface** surface);
    // Pools: default, system memory or scratch (not managed).
    GxGpuResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, GxGpuFormat format,
                                            GxGpuPool pool, GxGpuSurface** surface);

    // Buffers (gpu_buffer.h): `length` bytes, zero-filled. Usages 0,
    // WRITEONLY and DYNAMIC; every pool but scratch. Index formats INDEX16
    // and INDEX32.
    GxGpuResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GxGpuPool pool,
                                   GxGpuVertexBuffer** buffer);
    GxGpuResult CreateIndexBuffer(uint32_t length, uint32_t usage, GxGpuFormat format, GxGpuPool pool,
                                  GxGpuIndexBuffer** buffer);
    // An element list ending with kGxGpuDeclEnd; malformed lists are refused.
    GxGpuResult CreateVertexDeclaration(const GxGpuVertexElement* elements,
                                        GxGpuVertexDeclaration** declaration);
    // Test hook: the creation of that kind after `skip` more successful ones
    // fails with kGxGpuErrOutOfVideoMemory (once).
    void SimulateCreationFailure(GxGpuCreation kind, uint32_t skip);

    // --- copies (render thread)

    // Copies between colour surfaces of the default pool with point or linear
    // filtering. Beyond Direct3D, a level of a managed texture may be the
    // source (kGxGpuDevCaps2CanStretchRectFromTextures is reported).
    GxGpuResult StretchRect(GxGpuSurface* source, const GxGpuRect* sourceRect, GxGpuSurface* dest,
                            const GxGpuRect* destRect, GxGpuTextureFilter filter);
    // Copies a render target (not multisampled) into a system-memory surface of
    // the same size and format.
    GxGpuResult GetRenderTargetData(GxGpuSurface* renderTarget, GxGpuSurface* dest);
    // Copies a system-memory surface's rectangle into a default-pool surface.
    GxGpuResult UpdateSurface(GxGpuSurface* source, const GxGpuRect* sourceRect, GxGpuSurface* dest,
                              const GxGpuPoint* destPoint);
    // Copies the dirty regions of a system-memory texture into a default-pool
    // texture of the same size and format, and clears them.
    GxGpuResult UpdateTexture(GxGpuTexture* source, GxGpuTexture* dest);

    // --- targets (render thread)

    GxGpuResult SetRenderTarget(uint32_t index, GxGpuSurface* surface);
    GxGpuResult GetRenderTarget(uint32_t index, GxGpuSurface** surface);
    GxGpuResult SetDepthStencilSurface(GxGpuSurface* surface);
    GxGpuResult GetDepthStencilSurface(GxGpuSurface** surface);
    GxGpuResult SetViewport(const GxGpuViewport& viewport);
    GxGpuResult GetViewport(GxGpuViewport* viewport) const;

    // --- fixed-function state (render thread; stored for drawing)

    GxGpuResult SetRenderState(uint32_t state, uint32_t value);
    // Calls of SetRenderState and SetTextureStageState so far, changed or not
    // (tests of the callers' caches).
    uint64_t GetStateCallCount() const { return m_StateCallCount; }
    // Calls of DrawPrimitiveUP so far (tests of the callers' culling).
    uint64_t GetDrawCallCount() const { return m_DrawCallCount; }
    GxGpuResult GetRenderState(uint32_t state, uint32_t* value) const;
    GxGpuResult SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
    GxGpuResult GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const;
    GxGpuResult SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value);
    GxGpuResult GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) const;
    GxGpuResult SetTransform(uint32_t index, const GxGpuMatrix& matrix);
    GxGpuResult GetTransform(uint32_t index, GxGpuMatrix* matrix) const;
    // The device holds a reference to each bound texture until it is unbound.
    GxGpuResult SetTexture(uint32_t stage, GxGpuTexture* texture);
    GxGpuResult GetTexture(uint32_t stage, GxGpuTexture** texture);
    GxGpuResult SetSoftwareVertexProcessing(bool software);
    bool GetSoftwareVertexProcessing() const { return m_SoftwareVertexProcessing; }
    // Not owned; the shader layer keeps it alive while it is set.
    GxGpuResult SetProgram(GxGpuProgram* program);
    GxGpuProgram* GetProgram() const { return m_Program; }

    // --- frame comparison (render thread; gpu_frame_recorder.h)

    // Each frame's work is kept until Present (or until something reads or
    // writes the pixels it uses). On (the default): the frame is compared
    // with the previous one, and only what changed is drawn and shown. Off:
    // every frame is drawn whole and shown. Readbacks see the whole current
    // picture either way.
    void SetFrameComparison(bool on);
    bool GetFrameComparison() const;
    // The window lost its picture: the next Present shows the back buffer,
    // changed or not. Exposure and size events of the device window do this
    // by themselves.
    void InvalidateWindow();
    GxGpuFrameStats GetFrameStats() const;
    // The pixels of a render target (or back buffer) that the last frame
    // changed, as disjoint rectangles; false when comparison is off or the
    // last frame did not use it.
    bool GetLastFrameDamage(const GxGpuSurface* surface, std::vector<GxGpuRect>* rects) const;

    // --- kept drawing (render thread; gpu_frame_kept.cpp)

    // Drawing that repeats unchanged first thing on a freshly cleared target
    // (a still 3D scene under moving 2D) need not be drawn again each frame.
    // The draws between BeginKeptDrawing and EndKeptDrawing of one id, into
    // render target 0 and its depth-stencil surface alone, are compared with
    // those of the last time: when they are the same and began on the same
    // whole clear of both targets, the second time the picture they leave
    // (colour and depth) is taken into two surfaces of the device's, and from
    // the third time on that picture is copied in their place instead of
    // drawing them. What is drawn after them sees the same pixels and depths
    // either way. Anything else between the two calls (another target, a
    // sampled render target, a draw run early) draws as usual.
    void BeginKeptDrawing(uint64_t id);
    // True when the kept picture went in place of the draws since BeginKeptDrawing.
    bool EndKeptDrawing(uint64_t id);
    // Releases what is kept under the id. Reset releases every kept picture.
    void ForgetKeptDrawing(uint64_t id);

    // --- drawing (render thread)

    // The flexible vertex format of the vertices drawn next (gpu_vertex_format.h);
    // formats the layer cannot draw are refused.
    GxGpuResult SetFVF(uint32_t fvf);
    GxGpuResult GetFVF(uint32_t* fvf) const;
    // Geometry from buffers (render thread). A declaration replaces the
    // vertex format, and a vertex format (SetFVF) the declaration; SetFVF(0)
    // clears both. The device holds a reference to what is bound.
    GxGpuResult SetVertexDeclaration(GxGpuVertexDeclaration* declaration);
    GxGpuResult GetVertexDeclaration(GxGpuVertexDeclaration** declaration);
    // Stream 0 to 15; a null buffer unbinds the stream.
    GxGpuResult SetStreamSource(uint32_t stream, GxGpuVertexBuffer* buffer, uint32_t offset, uint32_t stride);
    GxGpuResult GetStreamSource(uint32_t stream, GxGpuVertexBuffer** buffer, uint32_t* offset,
                                uint32_t* stride);
    GxGpuResult SetIndices(GxGpuIndexBuffer* indices);
    GxGpuResult GetIndices(GxGpuIndexBuffer** indices);
    // Draws `primitiveCount` primitives from the index buffer's entries from
    // `startIndex` on, each index plus `baseVertex` naming a vertex of the
    // declaration's streams, inside a scene. Under a program every element
    // feeds the attribute of its usage (GxGpuAttribLocation); without one the
    // declaration must be one the fixed-function stage reads. Refused
    // (kGxGpuErrInvalidCall) when an index or any vertex it names lies
    // outside its buffer: no draw reads past its buffers.
    GxGpuResult DrawIndexedPrimitive(GxGpuPrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                     uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount);

    // Draws primitives from user memory, inside a scene: `stride` bytes from
    // one vertex to the next, at least the vertex format's size. The vertices
    // are copied before the call returns; consecutive draws under the same
    // state are sent to OpenGL together.
    GxGpuResult DrawPrimitiveUP(GxGpuPrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                uint32_t stride);

private:
    friend class GxGpuSystem;
    friend class GxGpuSwapChain;
    friend class GxGlRenderer;
    friend class GxGpuFrameRecorder;

    GxGpuDevice();
    GxGpuResult Initialize(std::shared_ptr<GxGlContext> context, GxGpuAdapterProvider* provider,
                           GxWindowHandle window, GxGpuPresentParams* params);
    GxGpuResult CompleteParams(GxGpuPresentParams* params) const;
    GxGpuResult ApplyParams(const GxGpuPresentParams& params);
    void ReleaseBindings();
    bool CheckRenderThread(const char* operation) const;
    // What a draw under the current states does to IsTargetAlphaOpaque.
    void NoteDrawAlpha();
    bool CreationFails(GxGpuCreation kind);
    // The vertices an indexed draw reads lie inside the bound buffers.
    bool CheckIndexedRanges(int32_t baseVertex, uint32_t startIndex, uint32_t indexCount) const;
    void MarkDirty(uint32_t groups);
    uint32_t RenderTargetCount() const;
    bool ResolveInto(const GxGlImage& source, uint32_t* resolvedTexture, GxGlImage* resolved);
    // The work of Clear and StretchRect, checks done, inside `limit` when given.
    GxGpuResult ExecuteClear(const GxGpuRect* rects, uint32_t rectCount, uint32_t flags, GxGpuColor color,
                             float z, uint32_t stencil, const GxGpuRect* limit);
    GxGpuResult ExecuteStretchRect(GxGpuSurface* source, const GxGpuRect& sourceRect, GxGpuSurface* dest,
                                   const GxGpuRect& destRect, GxGpuTextureFilter filter,
                                   const GxGpuRect* limit);
    // A copy between two depth-stencil surfaces of one format, texel for
    // texel (kept pictures; the public StretchRect copies colour only).
    GxGpuResult ExecuteDepthCopy(const GxGlImage& from, const GxGpuRect& src, const GxGlImage& to,
                                 const GxGpuRect& dst, const GxGpuRect* limit, GxGpuSurface& dest);
    // Whether Present must show the back buffer although nothing changed.
    bool WindowNeedsPicture(const GxGpuRect& source, const GxGpuRect& dest);
    GxGpuResult BlitToWindow(const GxGpuRect& source, const GxGpuRect& dest, int drawableHeight);
    // A texture of at least this size in the format, for copies in two steps.
    uint32_t ScratchTexture(const GxGlFormat& format, uint32_t width, uint32_t height);
    friend int GxGpuWatchWindowEvents(void* device, union SDL_Event* event);

    std::shared_ptr<GxGlContext> m_Context;
    std::shared_ptr<GxGpuCore> m_Core;
    GxWindowHandle m_Window = nullptr;
    GxGpuPresentParams m_Params;
    GxGpuRef<GxGpuSwapChain> m_SwapChain;
    GxGpuRef<GxGpuSurface> m_AutoDepthStencil;

    GxGpuRef<GxGpuSurface> m_RenderTargets[kGxGpuMaxRenderTargets];
    GxGpuRef<GxGpuSurface> m_DepthStencil;
    GxGpuRef<GxGpuTexture> m_Textures[kGxGpuSamplerCount];
    GxGpuViewport m_Viewport;
    GxGpuStateBlock m_States;
    GxGpuProgram* m_Program = nullptr;
    bool m_SoftwareVertexProcessing = false;
    uint32_t m_Fvf = 0;
    GxGpuVertexLayout m_Layout;
    struct Stream {
        GxGpuRef<GxGpuVertexBuffer> buffer;
        uint32_t offset = 0;
        uint32_t stride = 0;
    };
    GxGpuRef<GxGpuVertexDeclaration> m_Declaration;
    Stream m_Streams[kGxGpuMaxStreams];
    GxGpuRef<GxGpuIndexBuffer> m_Indices;
    std::atomic<int64_t> m_FailIn[3] = {-1, -1, -1};  // by GxGpuCreation

    bool m_InScene = false;
    bool m_NeedsReset = false;
    uint32_t m_BlanksPerPresent = 1;
    uint64_t m_StateCallCount = 0;
    uint64_t m_DrawCallCount = 0;
    // Render target 0 while its alpha is known opaque (IsTargetAlphaOpaque);
    // forgotten when another target is bound, so it never outlives its binding.
    const GxGpuSurface* m_OpaqueAlphaTarget = nullptr;
    std::atomic<GxGpuSimulatedLoss> m_SimulatedLoss{GxGpuSimulatedLoss::None};

    // Frame comparison.
    std::unique_ptr<GxGpuFrameRecorder> m_Recorder;
    uint64_t m_StateSerial = 0;  // counts changes of the stored state
    std::atomic<bool> m_ShowWhole{true};
    GxGpuRect m_ShownSource;
    GxGpuRect m_ShownDest;
    GxGpuFrameStats m_FrameStats;
    uint32_t m_WindowId = 0;

    // OpenGL objects of the render thread.
    std::unique_ptr<GxGlRenderer> m_Renderer;
    uint32_t m_RenderFbo = 0;
    uint32_t m_ResolveTexture = 0;  // single-sampled copy of a multisampled image
    uint32_t m_ResolveWidth = 0;
    uint32_t m_ResolveHeight = 0;
    uint32_t m_ResolveFormat = 0;
    uint32_t m_ScratchTexture = 0;
    uint32_t m_ScratchWidth = 0;
    uint32_t m_ScratchHeight = 0;
    uint32_t m_ScratchFormat = 0;
};
