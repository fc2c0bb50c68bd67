// Frame comparison: frames that change nothing cost nothing.
//
// While it is on (GxGpuDevice::SetFrameComparison), the device does not draw,
// clear or copy at once: each operation is recorded with everything that
// decides its pixels (the state it was made under, its vertices, its targets,
// and its textures by identity and content version) and kept until Present.
// There the frame is compared with the previous one:
//   - an edit script pairs the commands that are exactly equal; the pixels of
//     every command added, removed or changed are damaged in the targets it
//     writes;
//   - damage follows the frame in order: a command that samples a render
//     target (or copies from one) whose damaged pixels are known brings them
//     to its own target, mapped when the command is an axis-aligned textured
//     rectangle or a copy, else over the whole command; a clear that covers
//     the damage ends it;
//   - each group of targets drawn together (sharing a depth-stencil surface
//     or a draw) is drawn again only inside its damage, under a scissor, with
//     the whole record; a target whose middle-of-frame pixels are sampled
//     between two of its writes is drawn again whole;
//   - Present shows the back buffer only when it changed, or when the window
//     lost its picture (exposure, a new size); otherwise the window keeps the
//     last image.
// Anything the layer cannot prove unchanged counts as changed: a command of a
// program that cannot capture its parameters, a resource written outside
// drawing (uploads, locks, update copies), a device that was lost or reset.
// What is shown equals, pixel for pixel, what drawing every command at once
// shows.
//
// Reading pixels back (locks, render-target readback) and writing a resource
// outside drawing run every kept command first, unscissored; the targets they
// wrote are then drawn whole for the rest of the frame.
//
// GxGpuFrameRecorder by file: gpu_frame_recorder.cpp (recording, kept work
// run early, the device's side), gpu_frame_end.cpp (comparison, damage, the
// scissored run at the end of a frame). Internal to the gpu layer.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_frame_record.h"
#include "platform/gpu/gpu_frame_region.h"

class GxGpuFrameRecorder {
public:
    explicit GxGpuFrameRecorder(GxGpuDevice& device);
    ~GxGpuFrameRecorder();
    GxGpuFrameRecorder(const GxGpuFrameRecorder&) = delete;
    GxGpuFrameRecorder& operator=(const GxGpuFrameRecorder&) = delete;

    // Recording, on the render thread, with the device's checks passed.
    GxGpuResult RecordDraw(GxGpuPrimitiveType type, uint32_t count, uint32_t vertexCount,
                           const uint8_t* vertices, uint32_t stride);
    // Indices from the device's index buffer through its declaration and
    // streams, checked by the device.
    GxGpuResult RecordIndexedDraw(GxGpuPrimitiveType type, uint32_t count, uint32_t indexCount,
                                  uint32_t startIndex, int32_t baseVertex);
    // Rectangles already cut to the viewport.
    GxGpuResult RecordClear(const GxGpuRect* rects, uint32_t rectCount, uint32_t flags, GxGpuColor color,
                            float z, uint32_t stencil);
    GxGpuResult RecordCopy(GxGpuSurface* source, const GxGpuRect& sourceRect, GxGpuSurface* dest,
                           const GxGpuRect& destRect, GxGpuTextureFilter filter);

    // A resource's pixels are about to be read or written outside drawing:
    // kept commands that use it run first.
    void BeforeAccess(uint64_t serial);
    // Runs every kept command now, unscissored.
    void RunKept();
    // A program goes away: kept commands that use it run first when it can
    // still draw, else they are dropped and the frame is drawn whole.
    void ForgetProgram(const GxGpuProgram* program, bool canDraw);

    // The end of a frame: compares it with the previous one and draws what
    // changed. True when the back buffer changed (or may have).
    bool EndFrame(GxGpuSurface* backBuffer);
    // Drops the frame and everything known of earlier ones: the next frame is
    // compared with nothing (device lost or reset).
    void Forget();
    // Off: every frame is drawn whole and shown, through the same steps.
    void SetComparing(bool on);
    bool IsComparing() const { return m_Comparing; }

    // Kept drawing (gpu_frame_kept.cpp; GxGpuDevice::BeginKeptDrawing).
    void BeginKept(uint64_t id);
    bool EndKept(uint64_t id);
    void ForgetKept(uint64_t id);
    // Releases every kept picture (before a reset: they are default-pool surfaces).
    void ForgetAllKept();

    // The damage of the last frame's end in a surface's pixels.
    bool GetLastDamage(const GxGpuSurface* surface, std::vector<GxGpuRect>* rects) const;
    // Pixels drawn again at the ends of frames since the last call, over every target.
    uint64_t TakeRedrawnPixels() { return std::exchange(m_RedrawnPixels, 0); }

private:
    // What the recorder keeps of a target between frames.
    struct Known {
        uint64_t version = 0;
        uint64_t frame = 0;  // the frame whose damage is held
        GxGpuRegion damage;
    };

    // The device's own state, set aside while kept commands run.
    struct LiveState {
        GxGpuRef<GxGpuSurface> targets[kGxGpuMaxRenderTargets];
        GxGpuRef<GxGpuSurface> depth;
        GxGpuRef<GxGpuTexture> textures[kGxGpuSamplerCount];
        GxGpuDrawingStates states;
        GxGpuViewport viewport;
        uint32_t fvf = 0;
        GxGpuVertexLayout layout;
        GxGpuProgram* program = nullptr;
    };

    // What a binding slot (a render target, the depth buffer, a texture
    // unit) referenced last: drawing binds the same objects draw after draw.
    struct Seen {
        const void* object = nullptr;
        int32_t index = -1;
    };

    // --- recording (gpu_frame_recorder.cpp)
    // With seen, a reference of the slot's last object at the version it was
    // synced at this frame is answered without the lookup and the sync.
    int32_t ReferenceSurface(GxGpuSurface* surface, Seen* seen = nullptr);
    int32_t ReferenceTexture(GxGpuTexture* texture, uint64_t* version, Seen* seen);
    int32_t ReferenceBuffer(GxGpuBuffer* buffer, uint64_t* version);
    // A draw's targets, textures, state and program; FinishDraw hashes what
    // they add to `h` and keeps the draw.
    GxGpuFrameCommand BeginDraw(GxGpuPrimitiveType type, uint32_t count);
    bool IsFilled(const GxGpuFrameCommand& c) const;
    void FinishDraw(GxGpuFrameCommand& c, uint64_t h);
    bool StillSynced(const Seen& seen, const void* object, bool texture, uint64_t version) const;
    int32_t AddResource(uint64_t serial, uint64_t version);
    // The frame's entry for a resource, added when new (*added); a version
    // moved since the last look runs kept work that uses it (*changed).
    int32_t Look(uint64_t serial, uint64_t version, bool* added, bool* changed);
    void NoteExternalWrite(int32_t resource);
    uint32_t CurrentSnapshot();
    GxGpuFrameCommand& Append(GxGpuFrameCommand command);
    void CheckSize();

    // --- running kept commands
    void BeginRun();
    void RunCommand(const GxGpuFrameCommand& command, const GxGpuRect* scissor);
    void EndRun();
    void MarkRan(GxGpuFrameCommand& command, bool whole);

    // --- kept drawing (gpu_frame_kept.cpp)
    // What a stretch of drawing into render target 0 and its depth-stencil
    // surface was the last time, and the picture it left once it repeated.
    struct KeptDrawing {
        GxGpuFrameRecord span;  // its commands with their data, identities only
        uint64_t targetSerial = 0;
        uint64_t depthSerial = 0;
        GxGpuFrameCommand clear;  // the whole clear it began on
        GxGpuRef<GxGpuSurface> color;
        GxGpuRef<GxGpuSurface> depth;
        bool held = false;  // color and depth hold the pixels the span leaves
    };
    // The index of the whole clear of both targets that the frame's drawing
    // into them began with, when nothing else wrote or read them since; -1
    // otherwise.
    int64_t ClearBefore(size_t end, int32_t target, int32_t depth) const;
    // The command samples or copies from a resource that passes the test.
    template <typename Test>
    bool ReadsAny(const GxGpuFrameCommand& c, Test test) const {
        if (test(c.source)) return true;
        for (uint32_t u = 0; u < c.unitCount; ++u) {
            if (test(m_Frame.units[c.unitOffset + u].resource)) return true;
        }
        return false;
    }
    // Whether the frame's commands [begin, end) are draws into the two
    // targets alone whose pixels follow from what they record.
    bool IsKeepableSpan(size_t begin, size_t end, int32_t target, int32_t depth) const;
    // The kept picture's surfaces, made for the targets' size and formats.
    bool MakePicture(KeptDrawing& kept, const GxGpuSurfaceDesc& target, const GxGpuSurfaceDesc& depth);

    // --- end of frame (gpu_frame_end.cpp)
    struct FrameGroups {
        std::vector<int32_t> parent;  // union-find over the frame's resources
        std::vector<int64_t> firstWrite;
        std::vector<int64_t> lastWrite;
        std::vector<char> sandwiched;  // sampled between two of its writes
    };
    void FindGroups(FrameGroups* groups);
    bool ReadsGroup(const GxGpuFrameCommand& command, FrameGroups& groups, int32_t group);
    void RunWaiting(FrameGroups& groups, const std::vector<char>& whole,
                    const std::vector<GxGpuRegion>& redraw);
    // A depth-stencil surface's stencil is a plane of its own (`stencil`).
    GxGpuRegion& DamageOf(std::unordered_map<uint64_t, GxGpuRegion>& damage,
                          const GxGpuFrameResource& resource, bool stencil = false);
    void Walk(std::unordered_map<uint64_t, GxGpuRegion>& damage);
    void Spread(std::unordered_map<uint64_t, GxGpuRegion>& damage, const GxGpuFrameRecord& record,
                const GxGpuFrameCommand& command, const GxGpuRegion& area);
    void Follow(std::unordered_map<uint64_t, GxGpuRegion>& damage, const GxGpuFrameCommand& command);

    GxGpuDevice& m_Device;
    GxGpuFrameRecord m_Frame;                     // the frame being recorded
    GxGpuFrameRecord m_Previous;                  // the last frame, identities only
    std::unordered_map<uint64_t, Known> m_Known;  // serial (plane) -> target known between frames
    uint64_t m_FrameNumber = 1;
    uint64_t m_StateSerial = ~0ull;         // the device state the last snapshot looked up holds
    uint32_t m_Snapshot = 0;                // and its index
    GxGpuFrameSnapshot m_SnapshotScratch;   // the device's state, looked up among the frame's snapshots
    std::vector<uint8_t> m_CaptureScratch;  // a program's parameters, kept: recording allocates nothing
    uint64_t m_UniqueHash = 0;
    Seen m_SeenTargets[kGxGpuMaxRenderTargets];
    Seen m_SeenDepth;
    Seen m_SeenUnits[kGxGpuSamplerCount];
    uint32_t m_Waiting = 0;  // commands not yet run
    bool m_Comparing = true;
    // Nothing can be said of this frame's changes: it is drawn whole and the
    // next frame compares with nothing (too large, comparison switched).
    bool m_Unknown = false;
    uint64_t m_RedrawnPixels = 0;

    // Kept drawing: where the stretch being drawn began, in this frame.
    std::unordered_map<uint64_t, KeptDrawing> m_Kept;
    size_t m_KeptBegin = 0;
    uint64_t m_KeptBeginFrame = 0;
    uint64_t m_KeptBeginId = 0;

    // Running kept work.
    LiveState m_Live;
    bool m_Running = false;
    int64_t m_AppliedSnapshot = -1;

    // Scratch of the end of a frame.
    std::vector<uint64_t> m_HashesPrevious;
    std::vector<uint64_t> m_HashesCurrent;
    std::vector<GxGpuDiffStep> m_Script;
    std::vector<int64_t> m_SameSnapshots;                    // see GxGpuFrameRecord::SameCommand
    std::unordered_map<uint64_t, GxGpuRegion> m_LastDamage;  // serial -> damage at the last end
};
