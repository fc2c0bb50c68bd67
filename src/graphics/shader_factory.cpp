/*
 * Keeps the state that shader effects share: the effect pool, the preference for compiled files
 * and the default name, next to the one factory that hands out effects by name. GxShaderInit has
 * to run before the pool is there, and GxShaderTerm empties the factory and drops the pool.
 */
#include "graphics/shader_factory.h"

#include "foundation/string_util.h"
#include "foundation/text_convert.h"

namespace {

struct ShaderGlobals {
    std::shared_ptr<GxGpuEffectPool> pool;
    bool preferCompiled = false;
    GxWString defaultName;
};

ShaderGlobals& Globals() {
    static ShaderGlobals globals;
    return globals;
}

}  // namespace

GxShaderEffect* GxShaderFactory::Create(const GxWString& name) {
    return FindOrAdd(name, [&]() -> std::unique_ptr<GxShaderEffect> {
        auto effect = std::make_unique<GxShaderEffect>();
        // On failure the unique_ptr deletes the effect, and null tells FindOrAdd to add nothing.
        return effect->Load(name) ? std::move(effect) : nullptr;
    });
}

GxShaderEffect* GxShaderFactory::Create(const std::string& name) {
    return Create(GxAnsiToWide(name));
}

GxShaderEffect* GxShaderFactory::Find(const std::string& name) {
    return Find(GxAnsiToWide(name));
}

void GxShaderFactory::Release(const std::string& name) {
    Release(GxAnsiToWide(name));
}

bool GxShaderFactory::ReloadAll() {
    bool all = true;
    // Reload stands before the && so that one failure does not keep the remaining effects from
    // reloading.
    ForEach([&](GxShaderEffect& effect) { all = effect.Reload() && all; });
    return all;
}

GxGpuResult GxShaderInit() {
    ShaderGlobals& g = Globals();
    g.defaultName = u"gx_default";
    g.pool = std::make_shared<GxGpuEffectPool>();
    g.preferCompiled = true;
    return kGxGpuOk;
}

void GxShaderTerm() {
    // Counted before Clear, which would leave nothing to report.
    if (const int32_t count = GxGetShaderFactory().GetCount(); count != 0)
        GxPrintSlightError(u"Warning/GxShaderFactory is not Released(count=%d)\n", count);
    GxGetShaderFactory().Clear();
    Globals().pool.reset();
}

std::shared_ptr<GxGpuEffectPool> GxGetShaderEffectPool() {
    return Globals().pool;
}

void GxShaderReleasePoolTextures() {
    // The pool is null before GxShaderInit and after GxShaderTerm.
    if (Globals().pool) Globals().pool->ReleaseTextures();
}

bool GxShaderPreferCompiled() {
    return Globals().preferCompiled;
}

void GxShaderSetPreferCompiled(bool prefer) {
    Globals().preferCompiled = prefer;
}

const GxWString& GxGetDefaultShaderName() {
    return Globals().defaultName;
}

void GxSetDefaultShaderName(const GxWString& name) {
    Globals().defaultName = name;
}

int32_t GxFindShaderSceneParam(const GxWString& name) {
    for (int32_t i = 0; i < kGxShaderSceneParamCount; ++i)
        if (GxStrCmpNoCaseW(name.c_str(), GxGetShaderSceneParamName(i)) == 0) return i;
    // The count doubles as the index for none.
    return kGxShaderSceneParamCount;
}

GxShaderFactory& GxGetShaderFactory() {
    static GxShaderFactory factory;
    return factory;
}
