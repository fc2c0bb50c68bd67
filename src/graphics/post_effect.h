// Post effects: a texture (as a rule a whole rendered frame) drawn as one
// screen-space quad through a shader effect.
//   GxPostEffect         - an effect from the shader factory, typed parameter
//                          setters and the plain quad
//   GxPostEffect_Bicubic - the 16-tap bicubic resampling quad (80-byte vertices
//                          with eight coordinate pairs)
// Every setter and the draw do nothing and return false while no effect is
// held. The caller binds the source texture and its sampler states first.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "graphics/shader_effect.h"

class GxTextureBase;

class GxPostEffect {
public:
    GxPostEffect() = default;
    virtual ~GxPostEffect();
    GxPostEffect(const GxPostEffect&) = delete;
    GxPostEffect& operator=(const GxPostEffect&) = delete;

    // Keeps the name's file title; true when the shader factory has the effect.
    virtual bool Load(const GxWString& name);
    virtual void Release();
    virtual GxShaderEffect* GetShaderEffect() { return m_Effect; }
    bool IsLoaded() const { return m_Effect && m_Effect->IsLoaded(); }
    const GxWString& GetName() const { return m_Name; }

    virtual bool SetWorldMatrix(const GxMatrix& m);
    virtual bool SetInvWorldMatrix(const GxMatrix& m);
    virtual bool SetViewProjMatrix(const GxMatrix& m);
    virtual bool SetWorldViewProjMatrix(const GxMatrix& m);
    virtual bool SetLocalTime(float t);
    virtual bool SetGlobalTime(float t);
    virtual bool SetFloat(const GxWString& name, float value);
    virtual bool SetFloatArray(const GxWString& name, const float* values, uint32_t count);
    virtual bool SetInt(const GxWString& name, int32_t value);
    virtual bool SetIntArray(const GxWString& name, const int32_t* values, uint32_t count);
    virtual bool SetMatrix(const GxWString& name, const GxMatrix& m);
    virtual bool SetMatrixTranspose(const GxWString& name, const GxMatrix& m);
    virtual bool SetVector(const GxWString& name, const GxVector4& v);
    virtual bool SetVectorArray(const GxWString& name, const GxVector4* vectors, uint32_t count);
    virtual bool SetBool(const GxWString& name, bool value);
    virtual bool SetTexture(const GxWString& name, GxTextureBase* texture);
    virtual bool SetTechnique(int32_t index);
    virtual bool SetTechniqueByName(const GxWString& name);
    // textureWidth/Height: the source texture's allocated size; source in
    // texels (a right-to-left rectangle mirrors); the quad's top-left at (x, y)
    // with the per-axis scale.
    virtual bool Draw(uint32_t textureWidth, uint32_t textureHeight, const GxFRect& source, int32_t ignored,
                      float x, float y, float scaleX, float scaleY);

protected:
    // Runs the current technique's pass 0 around the fan.
    bool DrawFan(const void* vertices, uint32_t stride, uint32_t fvf);

    GxWString m_Name;
    GxShaderEffect* m_Effect = nullptr;
};

class GxPostEffect_Bicubic : public GxPostEffect {
public:
    ~GxPostEffect_Bicubic() override;
    bool Draw(uint32_t textureWidth, uint32_t textureHeight, const GxFRect& source, int32_t ignored, float x,
              float y, float scaleX, float scaleY) override;
};

// The four corners of a post-effect quad (fan order: top-left, bottom-left,
// bottom-right, top-right) and their texture coordinates.
struct GxPostEffectQuad {
    float x[4];
    float y[4];
    float u[4];
    float v[4];
};
GxPostEffectQuad GxMakePostEffectQuad(uint32_t textureWidth, uint32_t textureHeight, const GxFRect& source,
                                      float x, float y, float scaleX, float scaleY);
