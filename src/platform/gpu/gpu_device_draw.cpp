// The device's stored fixed-function state and its drawing from user memory.
// A stored value that really changes marks its group for the renderer, which
// turns the groups into OpenGL state before the next draw; setting a value it
// already holds costs nothing more than the comparison.
#include <string>

#include "platform/gpu/gl_renderer.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_frame_recorder.h"
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_message.h"

namespace {

// Direct3D's limit on primitives in one call, which also keeps every count
// below in 32 bits.
constexpr uint32_t kMaxPrimitives = 0x00FFFFFF;

}  // namespace

// ---------------------------------------------------------------------------
// Stored state

GxGpuResult GxGpuDevice::SetRenderState(uint32_t state, uint32_t value) {
    if (!CheckRenderThread("SetRenderState")) return kGxGpuErrInvalidCall;
    // The count goes up for each call on the render thread, including one that changes nothing or
    // names an unknown state.
    ++m_StateCallCount;
    uint32_t old = 0;
    // Reading the old value doubles as the range check: an unknown state number fails here, before
    // anything is stored or marked, so the result of the set below needs no test.
    if (!m_States.GetRenderState(state, &old)) return kGxGpuErrInvalidCall;
    if (old != value) {
        m_States.SetRenderState(state, value);
        MarkDirty(GxGlRenderStateGroups(state));
    }
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetRenderState(uint32_t state, uint32_t* value) const {
    if (!CheckRenderThread("GetRenderState")) return kGxGpuErrInvalidCall;
    return m_States.GetRenderState(state, value) ? kGxGpuOk : kGxGpuErrInvalidCall;
}

GxGpuResult GxGpuDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    if (!CheckRenderThread("SetTextureStageState")) return kGxGpuErrInvalidCall;
    ++m_StateCallCount;
    uint32_t old = 0;
    // A bad stage and a bad type both stop here, before the store or the dirty groups are touched.
    if (!m_States.GetTextureStageState(stage, type, &old)) return kGxGpuErrInvalidCall;
    if (old != value) {
        m_States.SetTextureStageState(stage, type, value);
        MarkDirty(GxGlStageStateGroups(type));
    }
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const {
    if (!CheckRenderThread("GetTextureStageState")) return kGxGpuErrInvalidCall;
    return m_States.GetTextureStageState(stage, type, value) ? kGxGpuOk : kGxGpuErrInvalidCall;
}

GxGpuResult GxGpuDevice::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
    if (!CheckRenderThread("SetSamplerState")) return kGxGpuErrInvalidCall;
    uint32_t old = 0;
    if (!m_States.GetSamplerState(sampler, type, &old)) return kGxGpuErrInvalidCall;
    if (old != value) {
        m_States.SetSamplerState(sampler, type, value);
        // A sampler change reaches the renderer as one sampler index rather than as a group
        // through MarkDirty. The serial goes up even while there is no renderer to tell.
        ++m_StateSerial;
        if (m_Renderer) m_Renderer->MarkSamplerDirty(sampler);
    }
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) const {
    if (!CheckRenderThread("GetSamplerState")) return kGxGpuErrInvalidCall;
    return m_States.GetSamplerState(sampler, type, value) ? kGxGpuOk : kGxGpuErrInvalidCall;
}

GxGpuResult GxGpuDevice::SetTransform(uint32_t index, const GxGpuMatrix& matrix) {
    if (!CheckRenderThread("SetTransform")) return kGxGpuErrInvalidCall;
    // Unlike the other setters this compares nothing: each accepted matrix marks its groups, even
    // one equal to the matrix already held.
    if (!m_States.SetTransform(index, matrix)) return kGxGpuErrInvalidCall;
    MarkDirty(GxGlTransformGroups(index));
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetTransform(uint32_t index, GxGpuMatrix* matrix) const {
    if (!CheckRenderThread("GetTransform")) return kGxGpuErrInvalidCall;
    return m_States.GetTransform(index, matrix) ? kGxGpuOk : kGxGpuErrInvalidCall;
}

GxGpuResult GxGpuDevice::SetTexture(uint32_t stage, GxGpuTexture* texture) {
    if (!CheckRenderThread("SetTexture") || stage >= kGxGpuSamplerCount) return kGxGpuErrInvalidCall;
    // Only pools the GPU can sample from may be bound. Null passes this test and unbinds the
    // stage.
    if (texture && (texture->GetPool() == GxGpuPool::SystemMem || texture->GetPool() == GxGpuPool::Scratch)) {
        return kGxGpuErrInvalidCall;
    }
    if (m_Textures[stage].Get() == texture) return kGxGpuOk;
    // The stage holds a reference of its own, so a bound texture outlives the caller's release.
    // Replacing it drops the old reference, which may free the old texture.
    m_Textures[stage] = GxGpuRef<GxGpuTexture>(texture);
    MarkDirty(kGxGlDirtyTextures);
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetTexture(uint32_t stage, GxGpuTexture** texture) {
    // The output is nulled before the other checks, so a refused call and an empty stage both
    // leave null rather than a stale pointer.
    if (!texture) return kGxGpuErrInvalidCall;
    *texture = nullptr;
    if (!CheckRenderThread("GetTexture") || stage >= kGxGpuSamplerCount) return kGxGpuErrInvalidCall;
    if (m_Textures[stage]) {
        // The caller gets a reference of its own and has to release it.
        m_Textures[stage]->AddRef();
        *texture = m_Textures[stage].Get();
    }
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::SetSoftwareVertexProcessing(bool software) {
    if (!CheckRenderThread("SetSoftwareVertexProcessing")) return kGxGpuErrInvalidCall;
    m_SoftwareVertexProcessing = software;
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::SetProgram(GxGpuProgram* program) {
    if (!CheckRenderThread("SetProgram")) return kGxGpuErrInvalidCall;
    if (program != m_Program) {
        m_Program = program;
        // A new program marks the textures along with itself, so both groups are gone over before
        // the next draw.
        MarkDirty(kGxGlDirtyProgram | kGxGlDirtyTextures);
    }
    return kGxGpuOk;
}

// ---------------------------------------------------------------------------
// Drawing

GxGpuResult GxGpuDevice::SetFVF(uint32_t fvf) {
    if (!CheckRenderThread("SetFVF")) return kGxGpuErrInvalidCall;
    // The shortcut holds only without a declaration: while one is set, even the same format must
    // go on, to drop it.
    if (fvf == m_Fvf && !m_Declaration) return kGxGpuOk;
    GxGpuVertexLayout layout;
    // Zero skips the parser and is stored with an empty layout; DrawPrimitiveUP then refuses to
    // draw. Parsing into a local leaves the old format, layout and declaration in force when the
    // new format is refused.
    if (fvf != 0 && !GxGpuParseFvf(fvf, &layout)) {
        GxGpuReport(GxGpuMessageLevel::Error,
                    "SetFVF: vertex format " + std::to_string(fvf) + " cannot be drawn");
        return kGxGpuErrInvalidCall;
    }
    // Format, layout and declaration change together, because DrawPrimitiveUP measures the
    // caller's stride against the layout of the current format.
    m_Declaration.Reset();
    m_Fvf = fvf;
    m_Layout = layout;
    MarkDirty(kGxGlDirtyVertexFormat);
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::GetFVF(uint32_t* fvf) const {
    if (!fvf || !CheckRenderThread("GetFVF")) return kGxGpuErrInvalidCall;
    *fvf = m_Fvf;
    return kGxGpuOk;
}

GxGpuResult GxGpuDevice::DrawPrimitiveUP(GxGpuPrimitiveType type, uint32_t primitiveCount,
                                         const void* vertices, uint32_t stride) {
    // Refused draws and draws on a lost device are counted too.
    ++m_DrawCallCount;
    if (!CheckRenderThread("DrawPrimitiveUP")) return kGxGpuErrInvalidCall;
    // A count over the limit becomes zero vertices, which the next test refuses, so the
    // multiplication cannot wrap. At the limit a triangle list needs 0x02FFFFFD vertices.
    const uint32_t vertexCount =
        primitiveCount <= kMaxPrimitives ? GxGpuPrimitiveVertexCount(type, primitiveCount) : 0;
    // A declaration's streams are not user memory: it draws only from buffers.
    if (!m_InScene || !vertices || vertexCount == 0 || m_Fvf == 0 || m_Declaration ||
        stride < m_Layout.stride || !m_RenderTargets[0]) {
        // A stride larger than the layout's is accepted, as vertices may carry extra bytes; a
        // smaller one ends here. These checks come before the one for a lost device, so a bad call
        // fails there as well.
        return kGxGpuErrInvalidCall;
    }
    // A lost device draws nothing and says nothing, as Direct3D's does.
    if (m_SimulatedLoss != GxGpuSimulatedLoss::None || m_NeedsReset) return kGxGpuOk;
    // Reached only by draws that go on to the recorder, so a refused or silently dropped draw
    // leaves what is known of the target's alpha as it was.
    NoteDrawAlpha();
    return m_Recorder->RecordDraw(type, primitiveCount, vertexCount, static_cast<const uint8_t*>(vertices),
                                  stride);
}
