// The device's drawing over OpenGL: it turns the stored fixed-function state
// into OpenGL state and draws vertices from user memory. Internal to the gpu
// layer; the device owns one and calls it on its render thread.
//
// One OpenGL draw per draw. A draw's vertices are copied into a CPU batch
// (fans, strips and line strips become lists through the indices), under
// OpenGL state that is set only where it changed. Draws under equal state are
// kept together, go to the streaming buffers in one upload and out in one
// multi-draw call, each still a draw of its own with its own indices. Draws
// are not merged into one draw: a software rasterizer (Mesa's llvmpipe) decides per draw call whether its
// triangles are filled as rectangles or as triangles, which rounds texture coordinates differently, so a draw
// merged with others could get other pixels than the same draw alone. Frame comparison (gpu_frame_recorder.h)
// draws parts of a frame again and needs each draw's pixels to follow from the draw alone. Before other
// OpenGL work (uploads, copies, clears, readbacks, deletions: GxGpuCore::BeginOtherGlWork) drawing sets its
// state again afterwards.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gpu/gl_draw_state.h"
#include "platform/gpu/gl_program.h"
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_vertex_format.h"

class GxGpuDevice;
class GxGpuVertexDeclaration;

// A vertex stream as an indexed draw reads it.
struct GxGlStreamBinding {
    GLuint buffer = 0;
    uint32_t offset = 0;
    uint32_t stride = 0;
};

// An indexed draw with its buffers' OpenGL names, checked by the device.
struct GxGlIndexedDraw {
    GxGpuPrimitiveType type = GxGpuPrimitiveType::TriangleList;
    uint32_t indexCount = 0;
    uint32_t startIndex = 0;
    int32_t baseVertex = 0;
    GLuint indexBuffer = 0;
    uint32_t indexBytes = 2;
    const GxGpuVertexDeclaration* declaration = nullptr;
    GxGlStreamBinding streams[16];
};

class GxGlRenderer {
public:
    // Makes its OpenGL objects (render thread).
    explicit GxGlRenderer(GxGpuDevice& device);
    // Deletes them; the destructor leaves OpenGL alone, since the device may
    // go away on another thread.
    void DeleteObjects();
    GxGlRenderer(const GxGlRenderer&) = delete;
    GxGlRenderer& operator=(const GxGlRenderer&) = delete;

    // Marks groups of stored state (GxGlDirty) as changed.
    void MarkDirty(uint32_t groups) { m_Dirty |= groups; }
    void MarkSamplerDirty(uint32_t sampler) {
        m_Dirty |= kGxGlDirtySamplers;
        m_DirtySamplers |= 1u << sampler;
    }

    // Draws `vertexCount` vertices of the device's vertex format (already
    // checked) as `count` primitives.
    GxGpuResult Draw(GxGpuPrimitiveType type, uint32_t count, uint32_t vertexCount, const uint8_t* vertices,
                     uint32_t stride);
    // Draws indices from buffers through the declaration's streams, under the
    // same state as Draw (the fixed-function stage reads the device's vertex
    // format, which the declaration set).
    GxGpuResult DrawIndexed(const GxGlIndexedDraw& draw);
    // Sends the kept draws.
    void Flush();
    // Flush, and drawing sets its OpenGL state again before its next draw.
    void OnOtherGlWork();
    // Before textures or renderbuffers are deleted: attachments and bindings
    // are made again from scratch.
    void ForgetObjectNames() {
        m_TargetsAttached = false;
        m_Lost = true;
    }
    // Binds the device's render targets and depth-stencil surface for a
    // clear. False when OpenGL cannot combine them (reported). The
    // depth-stencil surface is made and bound when depthWanted or when it
    // has storage already.
    bool BindTargets(bool depthWanted);
    // Whether drawing under these states tests or writes depth or stencil.
    static bool UsesDepth(const GxGpuStateBlock& states);
    // Draws from now on only inside the rectangle (null: everywhere); kept
    // draws go first when it changes.
    void SetScissor(const GxGpuRect* rect);

    // Bit s set when stage s has a texture bound.
    static uint32_t BoundTextures(const GxGpuDevice& device);

private:
    // Kept draws, each with its own indices counting from its own first
    // vertex. Per draw: its index count, where its indices start (bytes into
    // the batch's indices, then into the buffer) and its first vertex (in the
    // batch, then in the buffer).
    struct Batch {
        GLenum mode = GL_TRIANGLES;
        uint32_t stride = 0;
        uint32_t vertexCount = 0;
        std::vector<uint8_t> vertices;
        std::vector<uint32_t> indices;
        std::vector<GLsizei> drawIndexCounts;
        std::vector<const void*> drawIndexStarts;
        std::vector<GLint> drawFirstVertices;
    };

    struct TargetImages {
        GxGlImage color[4];
        GxGlImage depth;
    };

    // The fixed-function program for the wanted key, built on first use;
    // null when it does not build.
    GxGlFixedProgram* FixedProgram();
    // Everything a draw needs before its vertices: targets, textures, state,
    // the program. *draw is false when the draw is to be skipped.
    GxGpuResult Prepare(GLenum mode, uint32_t stride, uint32_t vertexCount, bool* draw);
    bool ResolveTargets(bool depthWanted);
    bool AttachTargets();
    // Called as the targets change. Mesa's software rasterizer starts a new
    // piece of work (a scene) at every target change, and makes a new scene
    // whenever all it has are still rasterizing; a scene it is done with
    // keeps the textures and the binned draws of its last use until it is
    // taken again, which for all but the first may be never. A frame that
    // changes targets many times in quick succession thus left the player
    // with eight scenes holding some 30 MiB of let-go pictures and old draw
    // memory. Waiting at each change for the work of the change before keeps
    // two or three.
    void BoundScenesInFlight();
    void SyncTextures(uint32_t units, GLuint names[]);
    void RefreshWanted(bool pretransformed, uint32_t textureMask);
    // program 0 leaves the current program alone.
    bool Apply(const GLuint textures[], uint32_t units, GLuint program, uint32_t stride);
    void ApplyVertexFormat(uint32_t stride);
    void MarkTargetsWritten();
    void Append(GxGpuPrimitiveType type, uint32_t count, uint32_t vertexCount, const uint8_t* vertices,
                uint32_t stride);
    // Copies data into the bound buffer of the target, after what was copied
    // before; *at receives where it went.
    void Upload(GLenum target, size_t* capacity, size_t* offset, size_t alignment, const void* data,
                size_t size, size_t* at);

    GxGpuDevice& m_Device;

    uint32_t m_Dirty = kGxGlDirtyAll;
    uint32_t m_DirtySamplers = 0xFFFF;
    bool m_Lost = true;            // OpenGL state may have been changed by other work
    bool m_TargetsMarked = false;  // the bound targets are marked as drawn into

    GLuint m_Vao = 0;
    GLuint m_IndexedVao = 0;
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    size_t m_VertexCapacity = 0;
    size_t m_VertexOffset = 0;
    size_t m_IndexCapacity = 0;
    size_t m_IndexOffset = 0;
    GLuint m_Samplers[16] = {};
    bool m_MirrorOnce = false;
    bool m_Anisotropic = false;
    // Built programs; a key whose program failed keeps a null entry, so that
    // it is not compiled again on every draw.
    std::unordered_map<GxGlFixedKey, std::unique_ptr<GxGlFixedProgram>, GxGlFixedKeyHash> m_FixedPrograms;

    // What the stored state asks for, and what OpenGL holds.
    TargetImages m_WantTargets, m_AppliedTargets;
    bool m_TargetsAttached = false;
    bool m_DepthAttached = false;  // the wanted targets include the depth-stencil surface
    uint32_t m_DepthBits = 24;
    GxGlViewportRecord m_WantViewport, m_AppliedViewport;
    GxGlBlendRecord m_WantBlend, m_AppliedBlend;
    GxGlDepthRecord m_WantDepth, m_AppliedDepth;
    GxGlStencilRecord m_WantStencil, m_AppliedStencil;
    GxGlRasterRecord m_WantRaster, m_AppliedRaster;
    GxGlColorMaskRecord m_WantColorMask, m_AppliedColorMask;
    GxGlSamplerRecord m_WantSamplers[16], m_AppliedSamplers[16];
    GxGlVertexUniforms m_WantVertex;
    GxGlFixedKey m_WantKey;
    uint32_t m_WantMask = 0;  // stages with a texture, in m_WantKey
    GxGlStageUniforms m_WantStages;
    GxGlFixedProgram* m_WantFixed = nullptr;  // the program of m_WantKey, once looked up
    uint32_t m_Changed = kGxGlDirtyAll;       // groups whose wanted record differs from the applied one
    uint32_t m_AppliedFvf = ~0u;              // of the vertex arrays
    uint32_t m_AppliedStride = 0;
    GLuint m_UnitTextures[16] = {};
    GLuint m_CurrentProgram = 0;
    uint32_t m_ActiveStages = 0;
    bool m_Scissor = false;
    GxGpuRect m_ScissorRect;

    Batch m_Batch;
    GLsync m_TargetFence = nullptr;  // the fence made at the last change of targets
};
