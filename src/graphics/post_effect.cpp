/*
 * Draws a texture as a screen-space quad through a shader effect borrowed from the shader factory.
 * Load fetches the effect, the setters forward values to it by fixed slot or by name, and Draw
 * turns a source rectangle into four corners and hands them to DrawFan, which runs the effect's
 * first pass around the draw call. The bicubic variant changes only the vertex layout and adds two
 * parameters of its own. Parameters must be set after Load, because loading again gives the old
 * effect back first.
 */
#include "graphics/post_effect.h"

#include <cmath>

#include "foundation/path_util.h"
#include "graphics/graphics_state.h"
#include "graphics/shader_factory.h"
#include "graphics/texture.h"
#include "platform/gpu/gpu_vertex_format.h"

// The texture sizes are divisors and must not be zero. For a 256 by 256 texture, source (0,
// 0)-(128, 64), position (10, 20) and scale (2, 1), x runs from 9.5 to 265.5, y from 19.5 to 83.5,
// u from 0 to 0.5 and v from 0 to 0.25.
GxPostEffectQuad GxMakePostEffectQuad(uint32_t textureWidth, uint32_t textureHeight, const GxFRect& s,
                                      float x, float y, float scaleX, float scaleY) {
    // The size is taken without its sign, so a source running from 64 to 0 still gives a quad 64
    // wide to the right of x. Only the texture coordinates keep the reversed order, and that
    // mirrors the image.
    const float w = std::fabs(s.right - s.left);
    const float h = std::fabs(s.bottom - s.top);
    const float tw = static_cast<float>(textureWidth);
    const float th = static_cast<float>(textureHeight);
    // The half pixel moves the corners so that texel centres fall on pixel centres, as Direct3D 9
    // style pretransformed vertices need. Without it an unscaled copy would be blurred under
    // linear filtering.
    const float right = x + w * scaleX - 0.5f;
    const float bottom = y + h * scaleY - 0.5f;
    return GxPostEffectQuad{{x - 0.5f, x - 0.5f, right, right},
                            {y - 0.5f, bottom, bottom, y - 0.5f},
                            {s.left / tw, s.left / tw, s.right / tw, s.right / tw},
                            {s.top / th, s.bottom / th, s.bottom / th, s.top / th}};
}

GxPostEffect::~GxPostEffect() {
    Release();
}

bool GxPostEffect::Load(const GxWString& name) {
    // The effect held so far goes back to the factory before the pointer is replaced. If Create
    // then fails, the object holds no effect but already has the new name.
    Release();
    m_Name = GxPathGetFileTitle(name);
    m_Effect = GxGetShaderFactory().Create(name);
    return m_Effect != nullptr;
}

void GxPostEffect::Release() {
    // The factory owns the effect, so it is handed back and not deleted. Clearing the pointer
    // makes a second call harmless, which the bicubic destructor relies on: it releases first and
    // the base destructor does so again.
    if (m_Effect) GxGetShaderFactory().Release(m_Effect);
    m_Effect = nullptr;
}

// These setters address the effect's scene parameters by a fixed index and need no name lookup.
// The indices are 0 to 3 for the matrices and 8 and 9 for the times.
#define GX_POST_SCENE_SETTER(Name, Index, Type, Setter)                                 \
    bool GxPostEffect::Name(Type value) {                                               \
        return m_Effect && m_Effect->Setter(m_Effect->GetSceneParameter(Index), value); \
    }
GX_POST_SCENE_SETTER(SetWorldMatrix, 0, const GxMatrix&, SetMatrix)
GX_POST_SCENE_SETTER(SetInvWorldMatrix, 1, const GxMatrix&, SetMatrix)
GX_POST_SCENE_SETTER(SetViewProjMatrix, 2, const GxMatrix&, SetMatrix)
GX_POST_SCENE_SETTER(SetWorldViewProjMatrix, 3, const GxMatrix&, SetMatrix)
GX_POST_SCENE_SETTER(SetLocalTime, 8, float, SetFloat)
GX_POST_SCENE_SETTER(SetGlobalTime, 9, float, SetFloat)
#undef GX_POST_SCENE_SETTER

bool GxPostEffect::SetFloat(const GxWString& name, float value) {
    // The test for a held effect comes first in each named setter, so the lookup never runs on a
    // null pointer. The name is looked up again on every call.
    return m_Effect && m_Effect->SetFloat(m_Effect->FindParameter(name), value);
}
bool GxPostEffect::SetFloatArray(const GxWString& name, const float* values, uint32_t count) {
    return m_Effect && m_Effect->SetFloatArray(m_Effect->FindParameter(name), values, count);
}
bool GxPostEffect::SetInt(const GxWString& name, int32_t value) {
    return m_Effect && m_Effect->SetInt(m_Effect->FindParameter(name), value);
}
bool GxPostEffect::SetIntArray(const GxWString& name, const int32_t* values, uint32_t count) {
    return m_Effect && m_Effect->SetIntArray(m_Effect->FindParameter(name), values, count);
}
bool GxPostEffect::SetMatrix(const GxWString& name, const GxMatrix& m) {
    return m_Effect && m_Effect->SetMatrix(m_Effect->FindParameter(name), m);
}
bool GxPostEffect::SetMatrixTranspose(const GxWString& name, const GxMatrix& m) {
    return m_Effect && m_Effect->SetMatrixTranspose(m_Effect->FindParameter(name), m);
}
bool GxPostEffect::SetVector(const GxWString& name, const GxVector4& v) {
    return m_Effect && m_Effect->SetVector(m_Effect->FindParameter(name), v);
}
bool GxPostEffect::SetVectorArray(const GxWString& name, const GxVector4* vectors, uint32_t count) {
    return m_Effect && m_Effect->SetVectorArray(m_Effect->FindParameter(name), vectors, count);
}
bool GxPostEffect::SetBool(const GxWString& name, bool value) {
    return m_Effect && m_Effect->SetBool(m_Effect->FindParameter(name), value);
}
bool GxPostEffect::SetTexture(const GxWString& name, GxTextureBase* texture) {
    // A null texture is passed on as a null device texture, not refused.
    return m_Effect &&
           m_Effect->SetTexture(m_Effect->FindParameter(name), texture ? texture->GetD3DTexture() : nullptr);
}
bool GxPostEffect::SetTechnique(int32_t index) {
    return m_Effect && m_Effect->SetTechnique(index);
}
bool GxPostEffect::SetTechniqueByName(const GxWString& name) {
    return m_Effect && m_Effect->SetTechnique(m_Effect->FindTechnique(name));
}

bool GxPostEffect::DrawFan(const void* vertices, uint32_t stride, uint32_t fvf) {
    GxGpuDevice* device = GxGraphics::Device();
    if (!m_Effect || !device) return false;
    // A negative index means that no technique has been chosen yet, so the first one is used. A
    // choice made earlier through SetTechnique is kept.
    if (m_Effect->GetEffect() && m_Effect->GetEffect()->GetCurrentTechnique() < 0) m_Effect->SetTechnique(0);
    // From here on End must follow on each path, while EndPass belongs only to a pass that did
    // begin.
    if (m_Effect->Begin() == 0) return false;
    bool drawn = false;
    if (m_Effect->BeginPass(0)) {
        device->SetFVF(fvf);
        // Two triangles in a fan use four vertices, so the caller's array must hold four of the
        // given stride.
        drawn = GxGpuSucceeded(device->DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, vertices, stride));
        m_Effect->EndPass();
    }
    m_Effect->End();
    return drawn;
}

bool GxPostEffect::Draw(uint32_t textureWidth, uint32_t textureHeight, const GxFRect& source, int32_t,
                        float x, float y, float scaleX, float scaleY) {
    if (!m_Effect) return false;
    struct Vertex {
        float x, y, z, rhw, u, v;
    };
    const GxPostEffectQuad q =
        GxMakePostEffectQuad(textureWidth, textureHeight, source, x, y, scaleX, scaleY);
    Vertex vertices[4];
    // With z at 0 and rhw at 1 the positions are taken as final screen pixels, and no transform is
    // applied to them.
    for (int i = 0; i < 4; ++i) vertices[i] = {q.x[i], q.y[i], 0.0f, 1.0f, q.u[i], q.v[i]};
    return DrawFan(vertices, sizeof(Vertex), kGxGpuFvfXyzRhw | kGxGpuFvfTex1);
}

GxPostEffect_Bicubic::~GxPostEffect_Bicubic() {
    Release();
}

bool GxPostEffect_Bicubic::Draw(uint32_t textureWidth, uint32_t textureHeight, const GxFRect& source, int32_t,
                                float x, float y, float scaleX, float scaleY) {
    if (!m_Effect) return false;
    const float tw = static_cast<float>(textureWidth);
    const float th = static_cast<float>(textureHeight);
    SetVector(u"ParamSourceTextureSize", GxVector4(tw, th, 0, 0));
    // Two texels in u. Added to the columns at -1.5 and -0.5 it gives those at 0.5 and 1.5, so
    // eight coordinate pairs can stand for all sixteen taps.
    SetVector(u"ParamD2U", GxVector4(2.0f / tw, 0, 0, 0));
    struct Vertex {
        float x, y, z, rhw;
        float uv[8][2];
    };
    // Four position floats take 16 bytes and eight pairs take 64. Padding would break the match
    // with the vertex format passed to DrawFan.
    static_assert(sizeof(Vertex) == 80, "the bicubic vertex is 80 bytes");
    const GxPostEffectQuad q =
        GxMakePostEffectQuad(textureWidth, textureHeight, source, x, y, scaleX, scaleY);
    const float du = 1.0f / tw;
    const float dv = 1.0f / th;
    const float offsets[4] = {-1.5f, -0.5f, 0.5f, 1.5f};
    Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].x = q.x[i];
        vertices[i].y = q.y[i];
        vertices[i].z = 0.0f;
        vertices[i].rhw = 1.0f;
        for (int k = 0; k < 8; ++k) {
            // The first four pairs form the column at -1.5 texels, the last four the one at -0.5,
            // each running down the four rows. Pair 5, for example, lies at -0.5 in u and -0.5 in
            // v.
            vertices[i].uv[k][0] = q.u[i] + (k < 4 ? -1.5f : -0.5f) * du;
            vertices[i].uv[k][1] = q.v[i] + offsets[k % 4] * dv;
        }
    }
    return DrawFan(vertices, sizeof(Vertex), kGxGpuFvfXyzRhw | kGxGpuFvfTex8);
}
