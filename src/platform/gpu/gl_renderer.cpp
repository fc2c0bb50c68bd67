/*
 * Turns Direct3D-style draws into OpenGL calls, joining consecutive draws from memory into one
 * batch while the state stays the same. Prepare resolves render targets and textures, rebuilds the
 * wanted records of the groups marked dirty and compares them with what was applied; a difference
 * sends the kept batch through Flush before Apply changes OpenGL. Append then copies the vertices
 * and writes list indices, and Flush uploads both and issues one multi-draw. Indexed draws from
 * buffers take the same preparation but are sent at once on their own vertex array. Kept draws
 * rely on the OpenGL state they were prepared under, so other OpenGL work has to announce itself
 * through BeginOtherGlWork before it starts.
 */
#include "platform/gpu/gl_renderer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_format.h"
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_message.h"
#include "platform/gpu/gpu_program.h"

namespace {

// The streaming buffers start small: a 2D frame sends a few dozen kilobytes,
// a software driver clears (and keeps resident) all it is given, and a larger
// batch makes its buffer grow to fit.
constexpr size_t kInitialVertexBytes = size_t{256} << 10;
// Room for 16384 indices of four bytes each.
constexpr size_t kInitialIndexBytes = size_t{64} << 10;
// A batch is sent once it holds this many vertices, so that it never grows
// without end while nothing changes.
constexpr uint32_t kMaxBatchVertices = 1u << 16;

// What other OpenGL work may have changed of drawing's state.
constexpr uint32_t kGroupsOtherWorkTouches = kGxGlDirtyTargets | kGxGlDirtyColorMask | kGxGlDirtyDepth |
                                             kGxGlDirtyStencil | kGxGlDirtyTextures | kGxGlDirtyProgram |
                                             kGxGlDirtyVertexFormat;

// The mode a batch is sent with. Strips and fans become plain lists, since Append writes out their
// indices, so a triangle fan can share a batch with a triangle list.
GLenum ModeOf(GxGpuPrimitiveType type) {
    switch (type) {
        case GxGpuPrimitiveType::PointList:
            return GL_POINTS;
        case GxGpuPrimitiveType::LineList:
        case GxGpuPrimitiveType::LineStrip:
            return GL_LINES;
        default:
            return GL_TRIANGLES;
    }
}

// Indexed draws keep their primitive type: OpenGL draws each the same way.
GLenum IndexedModeOf(GxGpuPrimitiveType type) {
    switch (type) {
        case GxGpuPrimitiveType::PointList:
            return GL_POINTS;
        case GxGpuPrimitiveType::LineList:
            return GL_LINES;
        case GxGpuPrimitiveType::LineStrip:
            return GL_LINE_STRIP;
        case GxGpuPrimitiveType::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case GxGpuPrimitiveType::TriangleFan:
            return GL_TRIANGLE_FAN;
        default:
            return GL_TRIANGLES;
    }
}

// Attribute locations every program may read (gpu_program.h).
constexpr GLuint kAttributes = 16;

// The level counts too: two mip levels of one texture are different targets.
bool SameImage(const GxGlImage& a, const GxGlImage& b) {
    return a.texture == b.texture && a.renderbuffer == b.renderbuffer && a.level == b.level;
}

// Gives the depth precision that GxGlMakeRaster scales the depth bias by. Formats not named here,
// the floating-point ones included, count as 24 bits.
uint32_t DepthBitsOf(GxGpuFormat format) {
    switch (format) {
        case GxGpuFormat::D16:
        case GxGpuFormat::D16_LOCKABLE:
        case GxGpuFormat::D15S1:
            return 16;
        case GxGpuFormat::D32:
        case GxGpuFormat::D32_LOCKABLE:
            return 32;
        default:
            return 24;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// GxGpuCore's side of batching

void GxGpuCore::BeginOtherGlWork() {
    // To be called before the other work touches OpenGL, because the kept draws are sent from here
    // and need their state still in place. Without a renderer there is nothing kept.
    if (renderer) renderer->OnOtherGlWork();
}

// ---------------------------------------------------------------------------
// Life

GxGlRenderer::GxGlRenderer(GxGpuDevice& device) : m_Device(device) {
    glGenVertexArrays(1, &m_Vao);
    glBindVertexArray(m_Vao);
    glGenBuffers(1, &m_VertexBuffer);
    glGenBuffers(1, &m_IndexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kInitialVertexBytes), nullptr, GL_STREAM_DRAW);
    m_VertexCapacity = kInitialVertexBytes;
    // The index buffer binding is part of the vertex array, so m_Vao has to be bound by now;
    // binding m_Vao later brings this buffer back with it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kInitialIndexBytes), nullptr,
                 GL_STREAM_DRAW);
    m_IndexCapacity = kInitialIndexBytes;

    // Direct3D's values for parts a vertex does not have.
    glVertexAttrib4f(kGxGpuAttribDiffuse, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib4f(kGxGpuAttribSpecular, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(kGxGpuAttribNormal, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(kGxGpuAttribPointSize, 1.0f, 0.0f, 0.0f, 1.0f);
    // These constants belong to the context and not to a vertex array, so they serve both m_Vao
    // and m_IndexedVao wherever an attribute array is disabled.
    for (GLuint set = 0; set < kGxGpuMaxTexCoordSets; ++set) {
        glVertexAttrib4f(kGxGpuAttribTexCoord0 + set, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    glVertexAttrib4f(kGxGpuAttribTangent, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(kGxGpuAttribBlendWeight, 1.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(kGxGpuAttribBlendIndices, 0.0f, 0.0f, 0.0f, 0.0f);
    glGenVertexArrays(1, &m_IndexedVao);
    glBindVertexArray(m_Vao);

    glGenSamplers(16, m_Samplers);
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Mirror-once wrapping is core from OpenGL 4.4 on: 4.3 needs one of the extensions below,
    // while 4.4 and 5.0 pass by version.
    const bool gl44 = major > 4 || (major == 4 && minor >= 4);
    m_MirrorOnce = gl44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge") ||
                   epoxy_has_gl_extension("GL_EXT_texture_mirror_clamp");
    m_Anisotropic = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                    epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    // Samplers are compared one by one with what they hold: they start as the
    // record says, not with OpenGL's own start values.
    for (GLuint unit = 0; unit < 16; ++unit) {
        glBindSampler(unit, m_Samplers[unit]);
        GxGlApplySampler(m_Samplers[unit], m_AppliedSamplers[unit], m_Anisotropic);
    }
    // Reserved once so that filling a batch seldom reallocates: 1048576 bytes of vertices, 131072
    // indices and 4096 draws. Flush clears the vectors but keeps this memory.
    m_Batch.vertices.reserve(size_t{1} << 20);
    m_Batch.indices.reserve(size_t{1} << 17);
    m_Batch.drawIndexCounts.reserve(size_t{1} << 12);
    m_Batch.drawIndexStarts.reserve(size_t{1} << 12);
    m_Batch.drawFirstVertices.reserve(size_t{1} << 12);
}

void GxGlRenderer::DeleteObjects() {
    // Entries can be null, because a key whose program failed to build stays in the map. The
    // programs' destructors leave OpenGL alone, so they have to be deleted here while the context
    // is current.
    for (auto& [key, program] : m_FixedPrograms) {
        if (program) program->Delete();
    }
    glDeleteSamplers(16, m_Samplers);
    glDeleteBuffers(1, &m_VertexBuffer);
    glDeleteBuffers(1, &m_IndexBuffer);
    glDeleteVertexArrays(1, &m_Vao);
    glDeleteVertexArrays(1, &m_IndexedVao);
    if (m_TargetFence) glDeleteSync(m_TargetFence);
    m_TargetFence = nullptr;
}

// Returns the program for m_WantKey, first from the pointer kept since the last draw, then from
// the map, and builds it only when the key is new. RefreshWanted clears the pointer when the key
// changes.
GxGlFixedProgram* GxGlRenderer::FixedProgram() {
    if (m_WantFixed) return m_WantFixed;
    auto found = m_FixedPrograms.find(m_WantKey);
    if (found != m_FixedPrograms.end()) return m_WantFixed = found->second.get();
    // Building makes the new program current: kept draws go first.
    Flush();
    // Build has called glUseProgram, so the program noted as current no longer is. This makes
    // Prepare go through Apply, which selects the program again.
    m_Lost = true;
    auto program = std::make_unique<GxGlFixedProgram>();
    if (!program->Build(m_WantKey)) program.reset();
    m_WantFixed = program.get();
    // A failed build is stored as null, so the same key is not compiled and reported again at each
    // draw; Prepare turns the null into an error.
    m_FixedPrograms.emplace(m_WantKey, std::move(program));
    return m_WantFixed;
}

// The kept draws go out while OpenGL still holds their state. Only then is that state declared
// unknown, which makes the next draw run Apply.
void GxGlRenderer::OnOtherGlWork() {
    Flush();
    m_Lost = true;
    m_TargetsMarked = false;
}

// ---------------------------------------------------------------------------
// Render targets

bool GxGlRenderer::UsesDepth(const GxGpuStateBlock& states) {
    // Stencil lives in the same surface, so it needs the surface even with the depth test off.
    return states.Rs(kGxGpuRsZEnable) != 0 || states.Rs(kGxGpuRsStencilEnable) != 0;
}

// Gathers the images the next draw should render into, without attaching them. Sync may do OpenGL
// work of its own, so this has to run before Prepare changes any state. On failure the dirty bit
// stays set and the next draw tries again.
bool GxGlRenderer::ResolveTargets(bool depthWanted) {
    GxGpuDevice& d = m_Device;
    TargetImages want;
    for (uint32_t i = 0; i < kGxGpuMaxRenderTargets; ++i) {
        if (!d.m_RenderTargets[i]) continue;
        want.color[i] = GxGpuBackend::Sync(*d.m_RenderTargets[i]);
        if (!want.color[i].IsValid()) {
            GxGpuReport(GxGpuMessageLevel::Error,
                        "render target " + std::to_string(i) + " has no image that can be drawn into");
            return false;
        }
    }
    // With no depth surface bound the last bit count is kept, so unbinding it does not by itself
    // change the raster state.
    uint32_t depthBits = m_DepthBits;
    m_DepthAttached = false;
    if (GxGpuSurface* depth = d.m_DepthStencil.Get()) {
        depthBits = DepthBitsOf(GxGpuBackend::DataOf(*depth).desc.format);
        // A depth-stencil surface no draw has used yet stays without storage.
        if (depthWanted || GxGpuBackend::HasStorage(*depth)) {
            want.depth = GxGpuBackend::Sync(*depth);
            m_DepthAttached = true;
        }
    }
    // The depth bias is scaled by these bits: going from D24S8 to D16 changes 24 to 16, and the
    // raster record has to be made again.
    if (depthBits != m_DepthBits) {
        m_DepthBits = depthBits;
        m_Dirty |= kGxGlDirtyRaster;
    }
    m_WantTargets = want;
    // The work moves from dirty, meaning to be resolved, to changed, meaning to be applied.
    // AttachTargets still compares the images and may find nothing to do.
    m_Changed |= kGxGlDirtyTargets;
    m_Dirty &= ~kGxGlDirtyTargets;
    return true;
}

bool GxGlRenderer::AttachTargets() {
    // Bound before the comparison, because other work may have left another framebuffer bound even
    // when the attachments are unchanged.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Device.m_RenderFbo);
    TargetImages& want = m_WantTargets;
    TargetImages& have = m_AppliedTargets;
    bool changed = !m_TargetsAttached;
    GLenum buffers[kGxGpuMaxRenderTargets];
    for (uint32_t i = 0; i < kGxGpuMaxRenderTargets; ++i) {
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + i;
        // Filled in before the skip below, because glDrawBuffers takes the whole list. An empty
        // slot gets GL_NONE in its place, so output i still reaches target i.
        buffers[i] = want.color[i].IsValid() ? attachment : GL_NONE;
        if (m_TargetsAttached && SameImage(want.color[i], have.color[i])) continue;
        changed = true;
        if (want.color[i].IsValid()) {
            GxGpuBackend::AttachColor(GL_DRAW_FRAMEBUFFER, attachment, want.color[i]);
        } else {
            // An empty slot is detached explicitly, since an image left there would still count
            // when OpenGL checks completeness.
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, 0);
        }
    }
    if (!m_TargetsAttached || !SameImage(want.depth, have.depth)) {
        changed = true;
        GxGpuBackend::AttachDepthStencil(GL_DRAW_FRAMEBUFFER, want.depth);
    }
    if (!changed) return true;
    BoundScenesInFlight();
    glDrawBuffers(kGxGpuMaxRenderTargets, buffers);
    have = want;
    m_TargetsAttached = true;
    // These are other surfaces now, so they have to be marked as written again.
    m_TargetsMarked = false;
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        GxGpuReport(GxGpuMessageLevel::Error,
                    "render targets cannot be combined (framebuffer status " + std::to_string(status) + ")");
        m_TargetsAttached = false;  // try again on the next use
        return false;
    }
    return true;
}

void GxGlRenderer::BoundScenesInFlight() {
    // The fence flushes the old targets' work; waiting for the one made at
    // the switch before leaves one piece of work rasterizing while the next
    // is built.
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // There is none at the first switch. At the third switch this waits for the fence of the
    // second, so only work sent since the second can still be running.
    if (m_TargetFence) {
        glClientWaitSync(m_TargetFence, 0, GL_TIMEOUT_IGNORED);
        glDeleteSync(m_TargetFence);
    }
    m_TargetFence = fence;
}

// Resolves and attaches the targets without preparing a draw. It does not itself call Flush, so
// kept draws have to be sent beforehand, or they would land in the new targets.
bool GxGlRenderer::BindTargets(bool depthWanted) {
    // A depth surface may have been left out while no draw needed it. Once depth is wanted the
    // targets are resolved again, which gives it storage.
    if (depthWanted && !m_DepthAttached && m_Device.m_DepthStencil) m_Dirty |= kGxGlDirtyTargets;
    if ((m_Dirty & kGxGlDirtyTargets) && !ResolveTargets(depthWanted)) return false;
    if (!AttachTargets()) return false;
    m_Changed &= ~kGxGlDirtyTargets;
    return true;
}

// The flag spares a run of draws to the same targets from marking them each time. It is cleared
// when the targets change or other OpenGL work comes between.
void GxGlRenderer::MarkTargetsWritten() {
    for (auto& target : m_Device.m_RenderTargets) {
        if (target) GxGpuBackend::MarkGpuWritten(*target);
    }
    m_TargetsMarked = true;
}

// Null turns the scissor off. Setting the rectangle already in force returns early and so does not
// break the batch.
void GxGlRenderer::SetScissor(const GxGpuRect* rect) {
    const bool same = rect
                          ? m_Scissor && rect->left == m_ScissorRect.left && rect->top == m_ScissorRect.top &&
                                rect->right == m_ScissorRect.right && rect->bottom == m_ScissorRect.bottom
                          : !m_Scissor;
    if (same) return;
    // The kept draws belong to the old rectangle, so they are sent before it is overwritten.
    Flush();
    m_Scissor = rect != nullptr;
    if (rect) m_ScissorRect = *rect;
    // Applied with the rest of the state before the next draw.
    m_Lost = true;
}

// ---------------------------------------------------------------------------
// State

void GxGlRenderer::SyncTextures(uint32_t units, GLuint names[]) {
    // Fetching a texture's name may upload new pixels, which is other OpenGL work and can send the
    // kept batch. A unit without a texture gets 0.
    for (uint32_t unit = 0; unit < units; ++unit) {
        GxGpuTexture* texture = m_Device.m_Textures[unit].Get();
        names[unit] = texture ? GxGpuBackend::SyncTexture(*texture) : 0;
    }
}

// Looks only at what is bound, without uploading anything. Textures on units 0 and 2 give the mask
// 5.
uint32_t GxGlRenderer::BoundTextures(const GxGpuDevice& device) {
    uint32_t mask = 0;
    for (uint32_t unit = 0; unit < kGxGpuTextureStageCount; ++unit) {
        if (device.m_Textures[unit].Get()) mask |= 1u << unit;
    }
    return mask;
}

// Rebuilds the wanted records of the dirty groups and marks as changed those that differ from what
// OpenGL holds. Switching blending on and off again between two draws makes the blend group dirty,
// yet the new record equals the applied one and the batch goes on.
void GxGlRenderer::RefreshWanted(bool pretransformed, uint32_t textureMask) {
    const GxGpuDevice& d = m_Device;
    const GxGpuStateBlock& s = d.m_States;
    const uint32_t dirty = m_Dirty;
    auto refresh = [this](auto& want, const auto& applied, auto made, uint32_t group) {
        want = made;
        if (!GxGlSameRecord(want, applied)) m_Changed |= group;
    };
    if (dirty & (kGxGlDirtyViewport | kGxGlDirtyVertexFormat)) {
        refresh(m_WantViewport, m_AppliedViewport, GxGlMakeViewport(d.m_Viewport, pretransformed),
                kGxGlDirtyViewport);
    }
    if (dirty & (kGxGlDirtyViewport | kGxGlDirtyVertexFormat | kGxGlDirtyTransform)) {
        const GxGlVertexUniforms made = GxGlMakeVertexUniforms(s, d.m_Viewport, pretransformed);
        // Compared with the last wanted values, because each program keeps its own copy of what
        // was uploaded. Apply has no step for this bit; it only makes Prepare flush the batch and
        // call SetVertexUniforms.
        if (!GxGlSameRecord(made, m_WantVertex)) m_Changed |= kGxGlDirtyTransform;
        m_WantVertex = made;
    }
    if ((dirty & (kGxGlDirtyStages | kGxGlDirtyTextures | kGxGlDirtyVertexFormat)) ||
        textureMask != m_WantMask) {
        const GxGlFixedKey key = GxGlMakeFixedKey(s, textureMask, d.m_Layout.texCoordSets);
        // Dropping the pointer makes FixedProgram look the new key up. An equal key keeps the
        // pointer and saves the search.
        if (!(key == m_WantKey)) {
            m_WantKey = key;
            m_WantFixed = nullptr;
        }
        m_WantMask = textureMask;
    }
    if ((dirty & (kGxGlDirtyStages | kGxGlDirtyTextures)) || textureMask != m_WantMask) {
        const GxGlStageUniforms made = GxGlMakeStageUniforms(s, textureMask);
        if (!GxGlSameRecord(made, m_WantStages)) m_Changed |= kGxGlDirtyStages;
        m_WantStages = made;
    }
    if (dirty & kGxGlDirtyBlend) refresh(m_WantBlend, m_AppliedBlend, GxGlMakeBlend(s), kGxGlDirtyBlend);
    if (dirty & kGxGlDirtyDepth) refresh(m_WantDepth, m_AppliedDepth, GxGlMakeDepth(s), kGxGlDirtyDepth);
    if (dirty & kGxGlDirtyStencil) {
        refresh(m_WantStencil, m_AppliedStencil, GxGlMakeStencil(s), kGxGlDirtyStencil);
    }
    // Uses m_DepthBits, so the targets must have been resolved before this point.
    if (dirty & kGxGlDirtyRaster) {
        refresh(m_WantRaster, m_AppliedRaster, GxGlMakeRaster(s, m_DepthBits), kGxGlDirtyRaster);
    }
    if (dirty & kGxGlDirtyColorMask) {
        refresh(m_WantColorMask, m_AppliedColorMask, GxGlMakeColorMask(s), kGxGlDirtyColorMask);
    }
    if (dirty & kGxGlDirtySamplers) {
        for (uint32_t sampler = 0; sampler < kGxGpuSamplerCount; ++sampler) {
            // One bit per sampler, so a change to sampler 3 (bit 8) remakes that record alone.
            if (!(m_DirtySamplers & (1u << sampler))) continue;
            refresh(m_WantSamplers[sampler], m_AppliedSamplers[sampler],
                    GxGlMakeSampler(s, sampler, m_MirrorOnce, m_Anisotropic), kGxGlDirtySamplers);
        }
        m_DirtySamplers = 0;
    }
    m_Dirty &= kGxGlDirtyTargets;  // targets are resolved apart
}

// Describes the vertices of the batch to m_Vao. glVertexAttribPointer remembers the buffer bound
// to GL_ARRAY_BUFFER, which has to be m_VertexBuffer here. The offsets count from the start of the
// buffer; the first vertex of each draw is added at the draw call.
void GxGlRenderer::ApplyVertexFormat(uint32_t stride) {
    const GxGpuVertexLayout& layout = m_Device.m_Layout;
    auto attrib = [stride](GLuint location, int32_t offset, GLint size, GLenum type, GLboolean normalized) {
        // A negative offset means that the format lacks this part. With its array disabled, the
        // attribute takes the constant set in the constructor.
        if (offset < 0) {
            glDisableVertexAttribArray(location);
            return;
        }
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, type, normalized, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
    };
    attrib(kGxGpuAttribPosition, layout.position, static_cast<GLint>(layout.positionComponents), GL_FLOAT,
           GL_FALSE);
    attrib(kGxGpuAttribNormal, layout.normal, 3, GL_FLOAT, GL_FALSE);
    attrib(kGxGpuAttribPointSize, layout.pointSize, 1, GL_FLOAT, GL_FALSE);
    // A 32-bit ARGB colour lies in memory as blue, green, red, alpha.
    attrib(kGxGpuAttribDiffuse, layout.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    attrib(kGxGpuAttribSpecular, layout.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    for (uint32_t set = 0; set < kGxGpuMaxTexCoordSets; ++set) {
        attrib(kGxGpuAttribTexCoord0 + set, layout.texCoord[set],
               static_cast<GLint>(layout.texCoordComponents[set]), GL_FLOAT, GL_FALSE);
    }
    // Noted so that Prepare and Apply can see a new format or stride even when no group is marked.
    m_AppliedFvf = m_Device.m_Fvf;
    m_AppliedStride = stride;
}

// Sends OpenGL the records that changed and notes them as applied. Prepare calls it after Flush,
// since kept draws still need the old state.
bool GxGlRenderer::Apply(const GLuint textures[], uint32_t units, GLuint program, uint32_t stride) {
    uint32_t apply = m_Changed;
    if (m_Lost) {
        // Other work must leave the viewport, blending, raster state and samplers as it found
        // them, since those groups are not sent again here unless they changed.
        apply |= kGroupsOtherWorkTouches;
        glBindVertexArray(m_Vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
        // The scissor test stays on. Without a rectangle the box is 32768 pixels on each side, so
        // switching the scissor off needs no separate state.
        glEnable(GL_SCISSOR_TEST);
        if (m_Scissor) {
            glScissor(m_ScissorRect.left, m_ScissorRect.top, m_ScissorRect.right - m_ScissorRect.left,
                      m_ScissorRect.bottom - m_ScissorRect.top);
        } else {
            glScissor(0, 0, 1 << 15, 1 << 15);
        }
        // The value ~0u stands for unknown. Zero would not do, because it is the name given for a
        // unit without a texture and its binding would then be skipped.
        std::fill(std::begin(m_UnitTextures), std::end(m_UnitTextures), ~0u);
        m_CurrentProgram = ~0u;
        m_Lost = false;
        m_TargetsMarked = false;
    }
    // Returning here leaves m_Changed as it was, so the next draw attempts the targets again.
    if ((apply & kGxGlDirtyTargets) && !AttachTargets()) return false;
    if (apply & kGxGlDirtyViewport) GxGlApplyViewport(m_AppliedViewport = m_WantViewport);
    if (apply & kGxGlDirtyBlend) GxGlApplyBlend(m_AppliedBlend = m_WantBlend);
    if (apply & kGxGlDirtyDepth) GxGlApplyDepth(m_AppliedDepth = m_WantDepth);
    if (apply & kGxGlDirtyStencil) GxGlApplyStencil(m_AppliedStencil = m_WantStencil);
    if (apply & kGxGlDirtyRaster) GxGlApplyRaster(m_AppliedRaster = m_WantRaster);
    if (apply & kGxGlDirtyColorMask) GxGlApplyColorMask(m_AppliedColorMask = m_WantColorMask);
    if (apply & kGxGlDirtySamplers) {
        for (uint32_t sampler = 0; sampler < kGxGpuSamplerCount; ++sampler) {
            // The group bit does not say which sampler changed, so each is compared.
            if (GxGlSameRecord(m_WantSamplers[sampler], m_AppliedSamplers[sampler])) continue;
            m_AppliedSamplers[sampler] = m_WantSamplers[sampler];
            GxGlApplySampler(m_Samplers[sampler], m_AppliedSamplers[sampler], m_Anisotropic);
        }
    }
    for (uint32_t unit = 0; unit < units; ++unit) {
        if (textures[unit] == m_UnitTextures[unit]) continue;
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
        m_UnitTextures[unit] = textures[unit];
    }
    if ((apply & kGxGlDirtyVertexFormat) || m_AppliedFvf != m_Device.m_Fvf || m_AppliedStride != stride) {
        ApplyVertexFormat(stride);
    }
    // Zero means that a user program is set, which binds itself later through Use.
    if (program != 0 && program != m_CurrentProgram) {
        glUseProgram(program);
        m_CurrentProgram = program;
    }
    m_Changed = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Drawing

GxGpuResult GxGlRenderer::Prepare(GLenum mode, uint32_t stride, uint32_t vertexCount, bool* draw) {
    GxGpuDevice& d = m_Device;
    GxGpuProgram* userProgram = d.m_Program;
    *draw = false;

    // Giving a render target its storage or a texture its new pixels is other
    // OpenGL work: it sends the kept draws first, under the state they were
    // recorded with, so both come before any state changes.
    const bool depthWanted = UsesDepth(d.m_States);
    if (depthWanted && !m_DepthAttached && d.m_DepthStencil) m_Dirty |= kGxGlDirtyTargets;
    if ((m_Dirty & kGxGlDirtyTargets) && !ResolveTargets(depthWanted)) return kGxGpuErrInvalidCall;
    if (m_Dirty & (kGxGlDirtyStages | kGxGlDirtyTextures))
        m_ActiveStages = GxGlActiveStageCount(d.m_States, BoundTextures(d));
    // The fixed-function path looks only at the stages that run, so a texture bound past them is
    // neither uploaded nor able to break a batch. A user program may read any sampler.
    const uint32_t units = userProgram ? kGxGpuSamplerCount : m_ActiveStages;
    GLuint textures[kGxGpuSamplerCount];
    SyncTextures(units, textures);
    uint32_t textureMask = 0;
    bool texturesChanged = false;
    for (uint32_t unit = 0; unit < units; ++unit) {
        if (textures[unit]) textureMask |= 1u << unit;
        texturesChanged |= textures[unit] != m_UnitTextures[unit];
    }
    // With a user program the mask of the last fixed-function draw is passed, so that the mask
    // alone does not cause a new key.
    RefreshWanted(d.m_Layout.pretransformed, userProgram ? m_WantMask : textureMask);
    GxGlFixedProgram* fixed = userProgram ? nullptr : FixedProgram();
    if (!userProgram && !fixed) return kGxGpuErrDriverInternalError;

    const GLuint program = fixed ? fixed->Name() : 0;
    const bool stateDiffers = m_Lost || m_Changed != 0 || texturesChanged || userProgram ||
                              program != m_CurrentProgram || m_AppliedFvf != d.m_Fvf ||
                              m_AppliedStride != stride;
    // An empty batch takes a draw of any size. Otherwise 65000 kept vertices and 600 new ones make
    // 65600, more than 65536, so the batch is sent first.
    const bool batchFits = m_Batch.indices.empty() ||
                           (m_Batch.mode == mode && m_Batch.vertexCount + vertexCount <= kMaxBatchVertices);
    if (stateDiffers || !batchFits) {
        Flush();
        if (stateDiffers && !Apply(textures, units, program, stride)) return kGxGpuErrInvalidCall;
        // Comes after Flush, so that kept draws see their own uniforms, and after Apply, which
        // makes this program current as the setters require.
        if (fixed) {
            fixed->SetVertexUniforms(m_WantVertex);
            fixed->SetStageUniforms(m_WantStages);
        }
    }
    // Placed after Apply, which clears the flag when the targets or the tracked state were
    // renewed.
    if (!m_TargetsMarked) MarkTargetsWritten();
    if (userProgram) {
        // The program sets its own parameters between draws, unseen: its draws are sent at once.
        m_CurrentProgram = ~0u;
        if (!userProgram->Use()) return kGxGpuOk;
    }
    *draw = true;
    return kGxGpuOk;
}

GxGpuResult GxGlRenderer::Draw(GxGpuPrimitiveType type, uint32_t count, uint32_t vertexCount,
                               const uint8_t* vertices, uint32_t stride) {
    bool draw = false;
    const GxGpuResult result = Prepare(ModeOf(type), stride, vertexCount, &draw);
    if (!draw) return result;
    // The vertices are copied, so the caller may reuse its memory as soon as the call returns.
    Append(type, count, vertexCount, vertices, stride);
    // A program's own parameters change between its draws unseen.
    if (m_Device.m_Program) Flush();
    return kGxGpuOk;
}

GxGpuResult GxGlRenderer::DrawIndexed(const GxGlIndexedDraw& draw) {
    bool ready = false;
    const GxGpuResult result = Prepare(IndexedModeOf(draw.type), 0, 0, &ready);
    if (!ready) return result;
    // Prepare leaves the batch in place when the state is unchanged. It has to go out now, to keep
    // the order of drawing and because its vertex array is about to be unbound.
    Flush();
    // The streams are bound on a vertex array of their own, so that the
    // arrays of drawing from memory keep their state.
    glBindVertexArray(m_IndexedVao);
    // Clears what the last indexed draw enabled, so that parts missing from this declaration take
    // their constants and do not read an old buffer.
    for (GLuint location = 0; location < kAttributes; ++location) glDisableVertexAttribArray(location);
    for (const GxGpuVertexElement& e : draw.declaration->Elements()) {
        const int32_t location = GxGpuAttribLocation(e.usage, e.usageIndex);
        // The programs have no input for this usage, so the element is skipped.
        if (location < 0) continue;
        const GxGlStreamBinding& stream = draw.streams[e.stream];
        glBindBuffer(GL_ARRAY_BUFFER, stream.buffer);
        // With a buffer bound, the pointer argument is a byte offset into it: where the stream
        // starts plus where the element lies in the vertex.
        const auto at = reinterpret_cast<const void*>(static_cast<uintptr_t>(stream.offset) + e.offset);
        const auto loc = static_cast<GLuint>(location);
        const auto stride = static_cast<GLsizei>(stream.stride);
        glEnableVertexAttribArray(loc);
        switch (e.type) {
            case kGxGpuDeclTypeColor:
                // Blue, green, red, alpha in memory: read as RGBA.
                glVertexAttribPointer(loc, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at);
                break;
            case kGxGpuDeclTypeUByte4:
                glVertexAttribPointer(loc, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at);
                break;
            default:
                // Remaining types are read as 32-bit floats, so an element of 12 bytes gives 3
                // components.
                glVertexAttribPointer(loc, static_cast<GLint>(GxGpuDeclTypeSize(e.type) / 4), GL_FLOAT,
                                      GL_FALSE, stride, at);
                break;
        }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, draw.indexBuffer);
    // The start is given in bytes: index 100 of a 16-bit buffer begins at byte 200. The base
    // vertex is added to each index after it is read.
    glDrawElementsBaseVertex(
        IndexedModeOf(draw.type), static_cast<GLsizei>(draw.indexCount),
        draw.indexBytes == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(static_cast<uintptr_t>(draw.startIndex) * draw.indexBytes),
        draw.baseVertex);
    // This brings back the arrays and index buffer of m_Vao. GL_ARRAY_BUFFER is not part of a
    // vertex array, so it is bound separately; Flush uploads through it.
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    return kGxGpuOk;
}

// Adds one draw to the batch. Indices count from the draw's own first vertex, and
// drawFirstVertices holds what must be added to them. Prepare has already ensured that the mode
// and stride match the draws kept so far.
void GxGlRenderer::Append(GxGpuPrimitiveType type, uint32_t count, uint32_t vertexCount,
                          const uint8_t* vertices, uint32_t stride) {
    Batch& b = m_Batch;
    b.mode = ModeOf(type);
    b.stride = stride;
    const size_t bytes = static_cast<size_t>(vertexCount) * stride;
    const size_t vertexAt = b.vertices.size();
    b.vertices.resize(vertexAt + bytes);
    std::memcpy(b.vertices.data() + vertexAt, vertices, bytes);

    size_t indexCount = 0;
    switch (type) {
        case GxGpuPrimitiveType::PointList:
        case GxGpuPrimitiveType::LineList:
        case GxGpuPrimitiveType::TriangleList:
            indexCount = vertexCount;
            break;
        case GxGpuPrimitiveType::LineStrip:
            // Each segment names both its ends: a strip of 3 lines gives 0 1, 1 2, 2 3, which is 6
            // indices.
            indexCount = size_t{count} * 2;
            break;
        case GxGpuPrimitiveType::TriangleStrip:
        case GxGpuPrimitiveType::TriangleFan:
            indexCount = size_t{count} * 3;
            break;
    }
    const size_t indexAt = b.indices.size();
    b.indices.resize(indexAt + indexCount);
    uint32_t* out = b.indices.data() + indexAt;
    switch (type) {
        case GxGpuPrimitiveType::PointList:
        case GxGpuPrimitiveType::LineList:
        case GxGpuPrimitiveType::TriangleList:
            for (uint32_t i = 0; i < vertexCount; ++i) out[i] = i;
            break;
        case GxGpuPrimitiveType::LineStrip:
            for (uint32_t i = 0; i < count; ++i) {
                *out++ = i;
                *out++ = i + 1;
            }
            break;
        case GxGpuPrimitiveType::TriangleStrip:
            // Every second triangle is listed backwards to keep its winding.
            for (uint32_t i = 0; i < count; ++i) {
                *out++ = i + (i & 1);
                *out++ = i + 1 - (i & 1);
                *out++ = i + 2;
            }
            break;
        case GxGpuPrimitiveType::TriangleFan:
            // Vertex 0 is shared by the whole fan: 0 1 2, then 0 2 3.
            for (uint32_t i = 0; i < count; ++i) {
                *out++ = 0;
                *out++ = i + 1;
                *out++ = i + 2;
            }
            break;
    }
    b.drawIndexCounts.push_back(static_cast<GLsizei>(indexCount));
    // A byte offset within the batch for now; Flush adds where the batch lands in the index
    // buffer.
    b.drawIndexStarts.push_back(reinterpret_cast<const void*>(indexAt * sizeof(uint32_t)));
    b.drawFirstVertices.push_back(static_cast<GLint>(b.vertexCount));
    b.vertexCount += vertexCount;
}

// Writes data behind what the buffer already holds and returns the place in *at. The target's
// buffer must be bound, and the alignment must not be zero.
void GxGlRenderer::Upload(GLenum target, size_t* capacity, size_t* offset, size_t alignment, const void* data,
                          size_t size, size_t* at) {
    // Rounds up to a multiple of the alignment, which need not be a power of two: offset 100 with
    // a stride of 24 gives 120.
    size_t start = (*offset + alignment - 1) / alignment * alignment;
    if (start + size > *capacity) {
        // Orphaning: the driver hands out fresh storage, and draws already sent
        // keep reading the old one.
        *capacity = std::max(*capacity, size);
        glBufferData(target, static_cast<GLsizeiptr>(*capacity), nullptr, GL_STREAM_DRAW);
        start = 0;
    }
    glBufferSubData(target, static_cast<GLintptr>(start), static_cast<GLsizeiptr>(size), data);
    *offset = start + size;
    *at = start;
}

// Sends the kept draws with whatever program, targets and vertex array are bound, and so must run
// before any of them change. An empty batch costs nothing, which lets callers flush freely.
void GxGlRenderer::Flush() {
    Batch& b = m_Batch;
    if (b.indices.empty()) return;
    size_t vertexAt = 0;
    size_t indexAt = 0;
    // Aligned to the stride so that the batch begins on a whole vertex: byte 120 at stride 24 is
    // vertex 5, and the division below is exact.
    Upload(GL_ARRAY_BUFFER, &m_VertexCapacity, &m_VertexOffset, b.stride, b.vertices.data(),
           b.vertices.size(), &vertexAt);
    Upload(GL_ELEMENT_ARRAY_BUFFER, &m_IndexCapacity, &m_IndexOffset, sizeof(uint32_t), b.indices.data(),
           b.indices.size() * sizeof(uint32_t), &indexAt);
    // One call, and still one draw per kept draw (see gl_renderer.h).
    const auto firstVertex = static_cast<GLint>(vertexAt / b.stride);
    const size_t drawCount = b.drawIndexCounts.size();
    // Turns places within the batch into places within the buffers. With the batch at vertex 5 and
    // index byte 4096, a draw kept at vertex 4 and byte 24 becomes vertex 9 and byte 4120.
    for (size_t k = 0; k < drawCount; ++k) {
        b.drawIndexStarts[k] = static_cast<const uint8_t*>(b.drawIndexStarts[k]) + indexAt;
        b.drawFirstVertices[k] += firstVertex;
    }
    glMultiDrawElementsBaseVertex(b.mode, b.drawIndexCounts.data(), GL_UNSIGNED_INT, b.drawIndexStarts.data(),
                                  static_cast<GLsizei>(drawCount), b.drawFirstVertices.data());
    // The write offsets of the two buffers are not reset, so the next batch lands behind this one
    // and does not overwrite data still being drawn.
    b.vertices.clear();
    b.indices.clear();
    b.drawIndexCounts.clear();
    b.drawIndexStarts.clear();
    b.drawFirstVertices.clear();
    b.vertexCount = 0;
}
