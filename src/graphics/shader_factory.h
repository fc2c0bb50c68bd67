// Shader services around GxShaderEffect: start-up and shut-down with the
// shared effect pool, the default shader name, scene-parameter lookup, and
// GxShaderFactory, which shares effects by name.
#pragma once

#include <memory>

#include "graphics/shader_effect.h"
#include "graphics/texture_factory.h"

class GxShaderFactory : public GxResourceFactory<GxShaderEffect> {
public:
    GxShaderFactory() : GxResourceFactory(u"GxShaderFactory", u"shader") {}

    // The listed effect of the name with one more reference, or a new one
    // loaded; null (nothing listed) when the load fails.
    virtual GxShaderEffect* Create(const GxWString& name);
    virtual GxShaderEffect* Create(const std::string& name);
    using GxResourceFactory::Find;
    GxShaderEffect* Find(const std::string& name);
    using GxResourceFactory::Release;
    void Release(const std::string& name);
    // Reload of every listed effect; true only when all succeeded.
    virtual bool ReloadAll();
};

// Creates the effect pool, sets the default shader name "gx_default" and
// prefers compiled effect files.
GxGpuResult GxShaderInit();
// Reports effects still listed, clears the factory and drops the pool.
void GxShaderTerm();
std::shared_ptr<GxGpuEffectPool> GxGetShaderEffectPool();
// The shared pool's textures let go (GxGpuEffectPool::ReleaseTextures); the
// main scene's change calls it, when the leaving scene's textures go.
void GxShaderReleasePoolTextures();
bool GxShaderPreferCompiled();
// The user's choice at set-up: compiled effect files (".fxbin") first, or the sources (".fx").
void GxShaderSetPreferCompiled(bool prefer);
const GxWString& GxGetDefaultShaderName();
void GxSetDefaultShaderName(const GxWString& name);
// 0 to 21 for the scene parameter names (ASCII case ignored), 22 for others.
int32_t GxFindShaderSceneParam(const GxWString& name);
GxShaderFactory& GxGetShaderFactory();
